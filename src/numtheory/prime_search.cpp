#include "numtheory/prime_search.h"

#include "numtheory/primality.h"
#include "numtheory/probable_prime.h"
#include "numtheory/small_primes.h"

// Both searches step through odd candidates as plain IsPrime64 searches do,
// so they return the same primes; they only reject composites more cheaply.
// Each candidate is tried against the odd primes below 256 by one
// multiplication per prime before any exponentiation. A window sieve would
// need one 64-bit division per prime to place its first multiple, which near
// 2^64 (gaps average about 44, so some 22 odd candidates per search) costs
// more than these early-exiting tests.

namespace {

constexpr int SEARCH_TRIAL_PRIME_COUNT = 53;  // 3 .. 251
static_assert(SMALL_PRIMES[SEARCH_TRIAL_PRIME_COUNT - 1].prime == 251);

// Candidates at or below this may equal a trial prime; IsPrime64 takes them.
constexpr std::uint64_t SMALL_CANDIDATE_LIMIT = 256;

bool IsPrimeCandidate(std::uint64_t odd)
{
    if (odd < SMALL_CANDIDATE_LIMIT) {
        return IsPrime64(odd) != 0;
    }
    for (int i = 0; i < SEARCH_TRIAL_PRIME_COUNT; ++i) {
        if (SMALL_PRIMES[static_cast<std::size_t>(i)].Divides(odd)) {
            return false;
        }
    }
    return IsPrimeOddAbove61(odd);
}

}  // namespace

std::uint64_t NextPrimeFrom(std::uint64_t value)
{
    if (value <= 2) {
        return 2;
    }
    if (value > LARGEST_PRIME_64) {
        return 0;
    }
    // LARGEST_PRIME_64 is odd and prime, so the candidate never passes it.
    std::uint64_t candidate = value | 1;
    while (!IsPrimeCandidate(candidate)) {
        candidate += 2;
    }
    return candidate;
}

std::uint64_t PreviousPrimeFrom(std::uint64_t value)
{
    if (value < 2) {
        return 0;
    }
    if (value == 2) {
        return 2;
    }
    // 3 is prime, so the candidate never falls below it.
    std::uint64_t candidate = (value & 1) != 0 ? value : value - 1;
    while (!IsPrimeCandidate(candidate)) {
        candidate -= 2;
    }
    return candidate;
}
