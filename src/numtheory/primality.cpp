#include "numtheory/primality.h"

#include "numtheory/probable_prime.h"
#include "numtheory/small_primes.h"

namespace {
// Bit i set when i < 64 is prime.
constexpr std::uint64_t PRIMES_BELOW_64 = 0x28208a20a08a28acull;

// Trial division by the odd primes up to 53 settles most composites before
// any exponentiation; further primes cost more than they save on average.
constexpr int TRIAL_PRIME_COUNT = 15;  // 3 .. 53
static_assert(SMALL_PRIMES[TRIAL_PRIME_COUNT - 1].prime == 53);
}  // namespace

int IsPrime64(std::uint64_t value)
{
    if (value < 64) {
        return static_cast<int>((PRIMES_BELOW_64 >> value) & 1);
    }
    if ((value & 1) == 0) {
        return 0;
    }
    for (int i = 0; i < TRIAL_PRIME_COUNT; ++i) {
        if (SMALL_PRIMES[static_cast<std::size_t>(i)].Divides(value)) {
            return 0;
        }
    }
    if (value < 59 * 59) {
        return 1;
    }
    return IsPrimeOddAbove61(value) ? 1 : 0;
}
