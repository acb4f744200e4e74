#include "numtheory/numtheory.h"

#include <array>
#include <cstddef>

#include "numtheory/detail/probable_prime.h"
#include "numtheory/detail/small_primes.h"
#include "numtheory/detail/trial_division.h"

namespace {

// Values below this are looked up: they include the trial primes, which
// trial division would take for composites (each divides itself).
constexpr std::uint64_t LOOKUP_LIMIT = 1024;
static_assert(SMALL_PRIMES[PRIMALITY_TRIAL_PRIMES - 1].prime < LOOKUP_LIMIT);

// Bit v % 64 of word v / 64 set when v < LOOKUP_LIMIT is prime.
constexpr std::array<std::uint64_t, LOOKUP_LIMIT / 64> MakePrimeBits()
{
    std::array<std::uint64_t, LOOKUP_LIMIT / 64> bits{};
    for (std::uint64_t v = 0; v < LOOKUP_LIMIT; ++v) {
        if (IsPrimeByTrialDivision(v)) {
            bits[v / 64] |= std::uint64_t{1} << (v % 64);
        }
    }
    return bits;
}

constexpr std::array<std::uint64_t, LOOKUP_LIMIT / 64> PRIME_BITS = MakePrimeBits();

}  // namespace

int IsPrime64(std::uint64_t value)
{
    if (value < LOOKUP_LIMIT) {
        return static_cast<int>((PRIME_BITS[static_cast<std::size_t>(value / 64)] >> (value % 64)) & 1);
    }
    if ((value & 1) == 0 || !IsFreeOfSmallPrimes(value, PRIMALITY_TRIAL_PRIMES)) {
        return 0;
    }
    if (value < TrialPrimeSquare(PRIMALITY_TRIAL_PRIMES)) {
        return 1;
    }
    return IsPrimeOddAbove61(value) ? 1 : 0;
}
