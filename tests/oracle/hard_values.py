#!/usr/bin/env python3
"""The hard families of 64-bit values, as regression inputs for the oracle.

Writes `FAMILY VALUE` lines, a fixed number per family, drawn from a fixed
seed, so that the same file comes out on every machine:

    hard_values.py [--per-family N] [--seed S] [--out FILE]

The families are the inputs on which a factoring or primality method is
most likely to go wrong:

- spsp2: composites that pass the strong base-2 test, p q with
  q = k (p - 1) + 1 and 2^(p-1) = 1 mod q (then 2^(n-1) = 1 mod n), kept
  only when they pass the strong test itself;
- carmichael: Chernick's (6k + 1)(12k + 1)(18k + 1) with all three prime;
- limb: products of two primes next to the boundaries the arithmetic and
  the method's size classes care about (2^52, the residue limb; 2^46, 2^50,
  2^58, 2^62, 2^64, the size classes), just below and just above, and with
  the low 52 bits near 0 or near 2^52;
- three: products of three primes, balanced and unbalanced;
- balanced: products of two primes of equal size, for every size of n from
  40 to 64 bits.

`oracle.py --values FILE` factors each value and tests its primality
through the module, against GNU factor.
"""

import argparse
import random
import sys

from oracle import MAX64, is_prime, next_prime, previous_prime, strong_probable_prime


def prime_of_bits(rng, bits):
    while True:
        p = next_prime(rng.getrandbits(bits) | (1 << (bits - 1)))
        if p.bit_length() == bits:
            return p


def strong_pseudoprimes(rng, count):
    found = set()
    while len(found) < count:
        p = prime_of_bits(rng, rng.randint(8, 31))
        for k in range(2, 12):
            q = k * (p - 1) + 1
            n = p * q
            if n > MAX64:
                break
            if is_prime(q) and pow(2, p - 1, q) == 1 and strong_probable_prime(n, (2,)):
                found.add(n)
    return sorted(found)[:count] if len(found) <= count else rng.sample(sorted(found), count)


def carmichael_numbers(rng, count):
    found = []
    k = 1
    while (6 * k + 1) * (12 * k + 1) * (18 * k + 1) <= MAX64:
        if is_prime(6 * k + 1) and is_prime(12 * k + 1) and is_prime(18 * k + 1):
            found.append((6 * k + 1) * (12 * k + 1) * (18 * k + 1))
        k += 1
    return sorted(rng.sample(found, min(count, len(found))))


def semiprime_near(rng, target, bits_of_p):
    """p q with p of bits_of_p bits and q the prime next to target / p."""
    p = prime_of_bits(rng, bits_of_p)
    q = previous_prime(target // p) if rng.random() < 0.5 else next_prime(target // p + 1)
    return p * q if p * q <= MAX64 else p * previous_prime(MAX64 // p)


def limb_boundaries(rng, count):
    values = set()
    targets = [1 << b for b in (46, 50, 52, 58, 62)] + [MAX64]
    while len(values) < count:
        r = rng.random()
        if r < 0.6:
            target = rng.choice(targets)
            half = target.bit_length() // 2
            values.add(semiprime_near(rng, target - rng.randrange(1 << 8), rng.randint(half - 3, half)))
        else:
            # Low limb near 0 or near 2^52: q next to (m 2^52 + e) / p.
            m = rng.randrange(1, 1 << 12)
            e = rng.randrange(-(1 << 10), 1 << 10)
            target = (m << 52) + e
            half = target.bit_length() // 2
            values.add(semiprime_near(rng, target, rng.randint(max(2, half - 4), half)))
    return sorted(values)


def three_primes(rng, count):
    values = set()
    while len(values) < count:
        if rng.random() < 0.6:
            sizes = [rng.randint(18, 21)] * 3
        else:
            sizes = [rng.randint(2, 16), rng.randint(14, 24)]
            sizes.append(min(62 - sum(sizes), rng.randint(20, 40)))
        n = 1
        for bits in sizes:
            n *= prime_of_bits(rng, max(2, bits))
        if n <= MAX64:
            values.add(n)
    return sorted(values)


def balanced_semiprimes(rng, count):
    values = []
    for i in range(count):
        bits = 40 + i % 25
        while True:
            n = prime_of_bits(rng, (bits + 1) // 2) * prime_of_bits(rng, bits // 2)
            if n.bit_length() == bits:
                values.append(n)
                break
    return values


FAMILIES = [
    ("spsp2", strong_pseudoprimes),
    ("carmichael", carmichael_numbers),
    ("limb", limb_boundaries),
    ("three", three_primes),
    ("balanced", balanced_semiprimes),
]


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--per-family", type=int, default=400, help="values per family (default 400)")
    parser.add_argument("--seed", type=int, default=20261213, help="random seed (default 20261213)")
    parser.add_argument("--out", help="output file (default: standard output)")
    args = parser.parse_args()
    rng = random.Random(args.seed)
    lines = []
    for name, make in FAMILIES:
        lines += ["%s %d" % (name, v) for v in make(rng, args.per_family)]
    text = "\n".join(lines) + "\n"
    if args.out:
        with open(args.out, "w", encoding="ascii") as handle:
            handle.write(text)
    else:
        sys.stdout.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
