#include "microecm_factorize.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "hurchalla/factoring/is_prime.h"

extern "C" std::uint64_t getfactor_uecm(std::uint64_t n, int isArbitrary, std::uint64_t* randomState);

// The wrapper: powers of two and the odd primes below TRIAL_LIMIT by trial
// division, then a stack of cofactors, each either prime (hurchalla's
// is_prime, or below TRIAL_LIMIT^2), a square, or split by micro-ECM; a call
// whose curves all fail is made again, its random state running on.

namespace {

constexpr std::uint64_t TRIAL_LIMIT = 1000;
constexpr std::uint64_t SEED = 0;
constexpr int MAX_ATTEMPTS = 100;

struct TrialPrime {
    std::uint64_t inverse;  // p^-1 mod 2^64
    std::uint64_t limit;    // (2^64 - 1) / p: n is divisible by p when n p^-1 <= limit
    std::uint64_t prime;
};

constexpr bool IsSmallPrime(std::uint64_t v)
{
    for (std::uint64_t d = 2; d * d <= v; ++d) {
        if (v % d == 0) {
            return false;
        }
    }
    return v >= 2;
}

constexpr int CountOddPrimes()
{
    int count = 0;
    for (std::uint64_t v = 3; v < TRIAL_LIMIT; v += 2) {
        count += IsSmallPrime(v) ? 1 : 0;
    }
    return count;
}

constexpr auto MakeTrialPrimes()
{
    std::array<TrialPrime, CountOddPrimes()> primes{};
    std::size_t i = 0;
    for (std::uint64_t v = 3; v < TRIAL_LIMIT; v += 2) {
        if (IsSmallPrime(v)) {
            std::uint64_t x = v;
            for (int k = 0; k < 5; ++k) {
                x *= 2 - v * x;
            }
            primes[i++] = {x, ~std::uint64_t{0} / v, v};
        }
    }
    return primes;
}

constexpr auto TRIAL_PRIMES = MakeTrialPrimes();

std::uint64_t SquareRootIfSquare(std::uint64_t n)
{
    auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(n)));
    while (root > 0 && (root > 0xFFFFFFFFull || root * root > n)) {
        --root;
    }
    while (root < 0xFFFFFFFFull && (root + 1) * (root + 1) <= n) {
        ++root;
    }
    return root * root == n ? root : 0;
}

}  // namespace

int MicroEcmFactorize(std::uint64_t n, std::uint64_t factors[MICROECM_MAX_FACTORS])
{
    int count = 0;
    const int twos = std::countr_zero(n);
    for (int i = 0; i < twos; ++i) {
        factors[count++] = 2;
    }
    n >>= twos;
    for (const TrialPrime& p : TRIAL_PRIMES) {
        while (n * p.inverse <= p.limit) {
            factors[count++] = p.prime;
            n *= p.inverse;  // the exact quotient
        }
    }
    std::uint64_t randomState = SEED;
    std::uint64_t pending[MICROECM_MAX_FACTORS];
    int pendingCount = 0;
    if (n > 1) {
        pending[pendingCount++] = n;
    }
    while (pendingCount > 0) {
        const std::uint64_t c = pending[--pendingCount];
        if (c < TRIAL_LIMIT * TRIAL_LIMIT || hurchalla::is_prime(c)) {
            factors[count++] = c;
            continue;
        }
        if (const std::uint64_t root = SquareRootIfSquare(c); root != 0) {
            pending[pendingCount++] = root;
            pending[pendingCount++] = root;
            continue;
        }
        std::uint64_t f = 1;
        for (int attempt = 0; f <= 1 || f >= c; ++attempt) {
            if (attempt == MAX_ATTEMPTS) {
                std::fprintf(stderr, "micro-ECM found no factor of %llu\n", static_cast<unsigned long long>(c));
                std::abort();
            }
            f = getfactor_uecm(c, 1, &randomState);
        }
        pending[pendingCount++] = f;
        pending[pendingCount++] = c / f;
    }
    return count;
}
