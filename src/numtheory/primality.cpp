#include "numtheory/numtheory.h"

#include "numtheory/detail/probable_prime.h"
#include "numtheory/detail/trial_division.h"

namespace {
// Bit i set when i < 64 is prime.
constexpr std::uint64_t PRIMES_BELOW_64 = 0x28208a20a08a28acull;
}  // namespace

int IsPrime64(std::uint64_t value)
{
    if (value < 64) {
        return static_cast<int>((PRIMES_BELOW_64 >> value) & 1);
    }
    if ((value & 1) == 0 || !IsFreeOfSmallPrimes(value, PRIMALITY_TRIAL_PRIMES)) {
        return 0;
    }
    if (value < TrialPrimeSquare(PRIMALITY_TRIAL_PRIMES)) {
        return 1;
    }
    return IsPrimeOddAbove61(value) ? 1 : 0;
}
