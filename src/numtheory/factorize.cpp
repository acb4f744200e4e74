#include <bit>

#include "numtheory/ecm.h"
#include "numtheory/factor_list.h"
#include "numtheory/isqrt.h"
#include "numtheory/pollard_brent.h"
#include "numtheory/probable_prime.h"
#include "numtheory/small_primes.h"

// Trial division removes the small primes, then every cofactor is either
// proved prime or split until only primes remain: by the elliptic-curve
// method above 2^34 (ecm.cpp), by Pollard-Brent rho below it and in the
// (so far unseen) case that every curve fails. The
// resulting list is what plain trial division up to the square root gives:
// the distinct primes ascending, with their exponents.

namespace {

// Odd primes tried by division (one multiplication each); rho takes over
// for what remains. 60, 170 and 300 primes timed alike on random values.
constexpr int TRIAL_PRIME_COUNT = 170;  // 3 .. 1019
static_assert(TRIAL_PRIME_COUNT < SMALL_PRIME_COUNT);
// A small cofactor is divided by the rest of the primes below 4096 too: up
// to 393 multiplications cost less than starting rho (on products of two
// 12-bit primes 0.98 us fell to 0.49 us; extending it to cofactors up to
// 2^28 or 2^32 made 28- and 32-bit products slower). Below 4099^2 that
// settles the cofactor.
constexpr std::uint64_t EXTENDED_TRIAL_LIMIT = std::uint64_t{1} << 24;
// A cofactor free of trial primes and below the next prime's square is prime.
constexpr std::uint64_t TRIAL_PRIME_LIMIT = SMALL_PRIMES[TRIAL_PRIME_COUNT].prime;
static_assert(TRIAL_PRIME_LIMIT > 61);

struct Factors {
    std::uint64_t primes[MAX_FACTORS];
    std::uint32_t exponents[MAX_FACTORS];
    int count = 0;

    void Append(std::uint64_t p, std::uint32_t e)
    {
        primes[count] = p;
        exponents[count] = e;
        ++count;
    }
};

// Pollard-Brent below 2^34, the elliptic-curve method above: on products of
// two equal-sized primes rho took 3.0, 5.3 and 7.5 us at 32, 36 and 40 bits
// against 3.8, 4.2 and 4.6 us for the curves (a pair of curves has a fixed
// cost, which rho beats on smaller values). On random values rho up to 2^38
// instead took 0.4% more instructions (and 36-bit products 40% more time).
constexpr std::uint64_t ECM_THRESHOLD = std::uint64_t{1} << 34;

// A cofactor without prime factors below `limit` is prime when it is below
// limit^2; above that, BPSW decides.
bool IsPrimeCofactor(std::uint64_t m, std::uint64_t limit)
{
    return m < limit * limit || IsPrimeOddAbove61(m);
}

// A composite cofactor is divided by the rest of the primes below 4096
// before any curve: a quarter of the composite cofactors of random values
// have a factor of 11 or 12 bits, which 393 multiplications find for a
// fraction of the cost of the first curves, and the rest come out of it
// with a larger bound on their prime factors. Prime cofactors (proved by
// BPSW first) never pay for it.
constexpr std::uint64_t FULL_TRIAL_LIMIT = SMALL_PRIME_BOUND;  // no odd prime factor below it is left
static_assert(FULL_TRIAL_LIMIT * FULL_TRIAL_LIMIT == EXTENDED_TRIAL_LIMIT);

// Splits m (odd, no prime factor below `limit`, not prime) into primes and
// appends them, ascending and merged, to out.
void FactorLargeCofactor(std::uint64_t m, std::uint64_t limit, Factors& out)
{
    // Every prime factor exceeds 1019 > 2^9, so there are at most 7 of them
    // with multiplicity; the pending stack never holds more than that.
    std::uint64_t found[8];
    int found_count = 0;
    std::uint64_t pending[8];
    int pending_count = 0;
    pending[pending_count++] = m;
    bool known_composite = true;  // m itself was tested by the caller
    while (pending_count > 0) {
        const std::uint64_t x = pending[--pending_count];
        if (!known_composite && IsPrimeCofactor(x, limit)) {
            found[found_count++] = x;
            continue;
        }
        known_composite = false;
        // Squares (a prime squared is rho's slowest case) cost one root.
        const std::uint64_t root = ISqrt64(x);
        if (root * root == x) {
            pending[pending_count++] = root;
            pending[pending_count++] = root;
            continue;
        }
        std::uint64_t d = x >= ECM_THRESHOLD ? FindFactorEcm(x) : 0;
        if (d == 0) {
            d = FindFactorPollardBrent(x);
        }
        pending[pending_count++] = d;
        pending[pending_count++] = x / d;
    }
    // Insertion sort of at most 7 entries, then merge equal neighbours.
    for (int i = 1; i < found_count; ++i) {
        const std::uint64_t v = found[i];
        int j = i;
        for (; j > 0 && found[j - 1] > v; --j) {
            found[j] = found[j - 1];
        }
        found[j] = v;
    }
    for (int i = 0; i < found_count;) {
        int j = i + 1;
        while (j < found_count && found[j] == found[i]) {
            ++j;
        }
        out.Append(found[i], static_cast<std::uint32_t>(j - i));
        i = j;
    }
}

}  // namespace

namespace {

// Divides every power of sp out of m and records it; true when sp divided.
bool RemovePrime(const SmallPrime& sp, std::uint64_t& m, Factors& out)
{
    if (!sp.Divides(m)) {
        return false;
    }
    std::uint32_t e = 0;
    do {
        m = sp.DivideExact(m);
        ++e;
    } while (sp.Divides(m));
    out.Append(sp.prime, e);
    return true;
}

}  // namespace

std::int32_t Factorize(std::uint64_t value, FactorList* list)
{
    if (value < 2) {
        return -1;
    }
    Factors result;
    std::uint64_t m = value;
    if (const int twos = std::countr_zero(m); twos > 0) {
        m >>= twos;
        result.Append(2, static_cast<std::uint32_t>(twos));
    }
    bool below_square = false;  // m has no prime factor below its root
    for (int i = 0; i < SMALL_PRIME_COUNT; ++i) {
        if (i >= TRIAL_PRIME_COUNT && m >= EXTENDED_TRIAL_LIMIT) {
            break;
        }
        const SmallPrime& sp = SMALL_PRIMES[static_cast<std::size_t>(i)];
        if (sp.prime * sp.prime > m) {
            below_square = true;
            break;
        }
        RemovePrime(sp, m, result);
    }
    if (m > 1) {
        if (below_square || IsPrimeCofactor(m, TRIAL_PRIME_LIMIT)) {
            result.Append(m, 1);
        } else {
            // m is composite, at least 2^24 (smaller values were divided by
            // every prime below 4096 above), free of primes below 1021.
            bool divided = false;
            bool settled = false;  // m is 1 or prime
            for (int i = TRIAL_PRIME_COUNT; i < SMALL_PRIME_COUNT; ++i) {
                const SmallPrime& sp = SMALL_PRIMES[static_cast<std::size_t>(i)];
                if (RemovePrime(sp, m, result)) {
                    divided = true;
                    if (m < sp.prime * sp.prime) {
                        settled = true;  // no factor up to sp.prime is left
                        break;
                    }
                }
            }
            if (m > 1) {
                // Below the square of the next prime tried, m is prime; a
                // cofactor that lost no factor is still known composite.
                if (settled || m < FULL_TRIAL_LIMIT * FULL_TRIAL_LIMIT || (divided && IsPrimeOddAbove61(m))) {
                    result.Append(m, 1);
                } else {
                    FactorLargeCofactor(m, FULL_TRIAL_LIMIT, result);
                }
            }
        }
    }
    // Only slots below count are written; the rest keep their contents.
    for (int k = 0; k < result.count; ++k) {
        list->factors[k] = result.primes[k];
        list->exponents[k] = result.exponents[k];
    }
    list->count = result.count;
    return result.count;
}
