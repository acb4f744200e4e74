#include "numtheory/numtheory.h"

#include <bit>

#include "numtheory/detail/montgomery.h"
#include "numtheory/detail/paired_sprp.h"
#include "numtheory/detail/probable_prime.h"
#include "numtheory/detail/trial_division.h"

// Both searches step through odd candidates as plain IsPrime64 searches do,
// so they return the same primes; they only reject composites more cheaply.
// Each candidate is tried against the odd primes below 256 by one
// multiplication per prime before any exponentiation. A window sieve would
// need one 64-bit division per prime to place its first multiple, which near
// 2^64 (gaps average about 44, so some 22 odd candidates per search) costs
// more than these early-exiting tests.

namespace {

// Candidates at or below this may equal a trial prime; IsPrime64 takes them.
constexpr std::uint64_t SMALL_CANDIDATE_LIMIT = 256;

// Candidates from here on are searched in pairs (all above the trial primes).
constexpr std::uint64_t PAIRED_SEARCH_FROM = std::uint64_t{1} << 32;

// Odd candidates above SMALL_CANDIDATE_LIMIT only.
bool IsFreeOfTrialPrimes(std::uint64_t odd) { return IsFreeOfSmallPrimes(odd, SEARCH_TRIAL_PRIMES); }

bool IsPrimeCandidate(std::uint64_t odd)
{
    if (odd < SMALL_CANDIDATE_LIMIT) {
        return IsPrime64(odd) != 0;
    }
    return IsFreeOfTrialPrimes(odd) && IsPrimeOddAbove61(odd);
}

// The first odd candidate >= odd that no prime below 256 divides; at most
// LARGEST_PRIME_64 when odd is (that prime has no such divisor).
std::uint64_t NextSurvivor(std::uint64_t odd)
{
    while (!IsFreeOfTrialPrimes(odd)) {
        odd += 2;
    }
    return odd;
}

}  // namespace

// Above 2^32 the candidates that survive trial division are tested two at a
// time: their strong base-2 tests run in lockstep (paired_sprp.cpp), which
// costs about as much as one, and the rest of the test (the strong Lucas
// test) follows for whichever passed, the smaller candidate first. Most
// survivors are composites that fail at base 2, which now cost about half
// as much: 1.9 us fell to 1.65 us per search from random 64-bit values.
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
    if (candidate < PAIRED_SEARCH_FROM) {
        while (!IsPrimeCandidate(candidate)) {
            candidate += 2;
        }
        return candidate;
    }
    for (;;) {
        const std::uint64_t first = NextSurvivor(candidate);
        if (first == LARGEST_PRIME_64) {
            return first;
        }
        const std::uint64_t second = NextSurvivor(first + 2);  // at most LARGEST_PRIME_64
        const Montgomery first_mont(first);
        if (std::bit_width(first) != std::bit_width(second)) {  // across a power of two
            if (IsStrongProbablePrimeBase2(first_mont) && IsPrimeOddAbove61AfterBase2(first_mont)) {
                return first;
            }
            candidate = first + 2;
            continue;
        }
        const Montgomery second_mont(second);
        bool first_passes = false;
        bool second_passes = false;
        StrongProbablePrimeBase2Pair(first_mont, second_mont, &first_passes, &second_passes);
        if (first_passes && IsPrimeOddAbove61AfterBase2(first_mont)) {
            return first;
        }
        if (second_passes && IsPrimeOddAbove61AfterBase2(second_mont)) {
            return second;
        }
        candidate = second + 2;
    }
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
