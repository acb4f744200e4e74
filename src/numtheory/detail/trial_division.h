// Trial division by the first odd primes: the cheap filter in front of
// every exponentiation. Each caller divides to its own depth, because what a
// division saves differs: a whole primality test, a candidate of a prime
// search, or a factor that the curves would otherwise have to find.
#pragma once

#include <cstddef>
#include <cstdint>

#include "numtheory/detail/small_primes.h"

// A single primality test: the odd primes up to 53 reject 73% of odd
// values before any exponentiation. Every prime pays for each division,
// while only the composites a further prime would catch gain from it, so
// the depth is set by timing random values and primes (bench/kernel_bench).
constexpr int PRIMALITY_TRIAL_PRIMES = 15;  // 3 .. 53
static_assert(SMALL_PRIMES[PRIMALITY_TRIAL_PRIMES - 1].prime == 53);

// A prime search: about 22 odd candidates per search near 2^64 and only one
// of them prime, so the divisions are paid almost only by composites; the
// odd primes below 256 reject 80% of odd candidates before their base-2
// test.
constexpr int SEARCH_TRIAL_PRIMES = 53;  // 3 .. 251
static_assert(SMALL_PRIMES[SEARCH_TRIAL_PRIMES - 1].prime == 251);

// A factorization: every factor removed here is one the elliptic curves or
// rho would find at a much higher cost, and what is left has no prime
// factor below 1021, so a cofactor below 1021^2 is prime without a test.
constexpr int FACTOR_TRIAL_PRIMES = 170;  // 3 .. 1019
static_assert(SMALL_PRIMES[FACTOR_TRIAL_PRIMES - 1].prime == 1019);

// True when none of the first `count` odd primes divides n.
constexpr bool IsFreeOfSmallPrimes(std::uint64_t n, int count)
{
    for (int i = 0; i < count; ++i) {
        if (SMALL_PRIMES[static_cast<std::size_t>(i)].Divides(n)) {
            return false;
        }
    }
    return true;
}

// An odd value that none of the first `count` odd primes divides is 1 or
// prime when it is below this: its least prime factor would otherwise be at
// most its root, so among the primes tried.
constexpr std::uint64_t TrialPrimeSquare(int count)
{
    const std::uint64_t next = SMALL_PRIMES[static_cast<std::size_t>(count)].prime;
    return next * next;
}
