#include "numtheory/numtheory.h"

#include <bit>

#include "numtheory/detail/montgomery.h"
#include "numtheory/detail/paired_sprp.h"
#include "numtheory/detail/probable_prime.h"
#include "numtheory/detail/trial_division.h"
#include "numtheory/detail/window_sieve.h"

// Both searches step through odd candidates as plain IsPrime64 searches do,
// so they return the same primes; they only reject composites more cheaply.
// From 2^32 on the candidates come from a window sieve (window_sieve.cpp):
// 64 odd candidates at a time lose those with a factor below 550 for a few
// products per prime, instead of a test per candidate and prime. Near 2^64
// gaps average about 44, so one window usually holds the answer; about one
// odd candidate in six survives. The survivors are tested two at a time:
// their strong base-2 tests run in lockstep (paired_sprp.cpp), which costs
// about as much as one, and the rest of the test (the strong Lucas test)
// follows for whichever passed, the earlier candidate first.

namespace {

// Candidates below this may equal a trial prime; IsPrime64 takes them.
constexpr std::uint64_t SMALL_CANDIDATE_LIMIT = SMALL_PRIMES[SEARCH_TRIAL_PRIMES - 1].prime + 1;

// Candidates from here on are sieved by window and searched in pairs (all
// far above the sieving primes).
constexpr std::uint64_t PAIRED_SEARCH_FROM = std::uint64_t{1} << 32;

// One candidate at a time, below PAIRED_SEARCH_FROM.
bool IsPrimeCandidate(std::uint64_t odd)
{
    if (odd < SMALL_CANDIDATE_LIMIT) {
        return IsPrime64(odd) != 0;
    }
    return IsFreeOfSmallPrimes(odd, SEARCH_TRIAL_PRIMES) && IsPrimeOddAbove61(odd);
}

// The odd candidates without a factor among the trial primes, in search order, from an
// odd start >= PAIRED_SEARCH_FROM: ascending (UP) up to LARGEST_PRIME_64,
// which is itself a survivor and ends every ascending search; descending
// down to PAIRED_SEARCH_FROM, after which Next returns 0.
template <bool UP>
class SurvivorStream {
public:
    explicit SurvivorStream(std::uint64_t start) : start_(start), survivors_(Survivors(start)) {}

    std::uint64_t Next()
    {
        while (survivors_ == 0) {
            if (!UP && start_ - PAIRED_SEARCH_FROM < 2 * SIEVE_WINDOW) {
                return 0;
            }
            start_ = UP ? start_ + 2 * SIEVE_WINDOW : start_ - 2 * SIEVE_WINDOW;
            survivors_ = Survivors(start_);
        }
        const auto offset = static_cast<std::uint64_t>(2 * std::countr_zero(survivors_));
        survivors_ &= survivors_ - 1;
        return UP ? start_ + offset : start_ - offset;
    }

private:
    // Survivors of the window at start that lie in the search's range.
    static std::uint64_t Survivors(std::uint64_t start)
    {
        const std::uint64_t room = UP ? LARGEST_PRIME_64 - start : start - PAIRED_SEARCH_FROM;
        const std::uint64_t inRange =
            room / 2 >= SIEVE_WINDOW - 1 ? ~std::uint64_t{0} : (std::uint64_t{2} << (room / 2)) - 1;
        return ~(UP ? SieveWindowUp(start) : SieveWindowDown(start)) & inRange;
    }

    std::uint64_t start_;
    std::uint64_t survivors_;
};

// The first prime among a stream's survivors (0 when a descending stream
// runs out). Pairs of the same bit length share their base-2 tests; a
// survivor whose successor has another length is tested alone.
template <bool UP>
std::uint64_t FirstPrimeSurvivor(SurvivorStream<UP>& stream)
{
    std::uint64_t first = stream.Next();
    for (;;) {
        if (first == 0 || (UP && first == LARGEST_PRIME_64)) {
            return first;
        }
        const std::uint64_t second = stream.Next();
        if (second == 0 || std::bit_width(first) != std::bit_width(second)) {
            if (IsPrimeOddAbove61(first)) {
                return first;
            }
            first = second;
            continue;
        }
        const Montgomery firstMont(first);
        const Montgomery secondMont(second);
        bool firstPasses = false;
        bool secondPasses = false;
        StrongProbablePrimeBase2Pair(firstMont, secondMont, &firstPasses, &secondPasses);
        if (firstPasses && IsPrimeOddAbove61AfterBase2(firstMont)) {
            return first;
        }
        if (secondPasses && IsPrimeOddAbove61AfterBase2(secondMont)) {
            return second;
        }
        first = stream.Next();
    }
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
    if (candidate < PAIRED_SEARCH_FROM) {
        while (!IsPrimeCandidate(candidate)) {
            candidate += 2;
        }
        return candidate;
    }
    if (candidate == LARGEST_PRIME_64) {
        return candidate;  // known prime: no window to sieve
    }
    SurvivorStream<true> stream(candidate);
    return FirstPrimeSurvivor(stream);
}

std::uint64_t PreviousPrimeFrom(std::uint64_t value)
{
    if (value < 2) {
        return 0;
    }
    if (value == 2) {
        return 2;
    }
    std::uint64_t candidate = (value & 1) != 0 ? value : value - 1;
    if (candidate > PAIRED_SEARCH_FROM) {
        SurvivorStream<false> stream(candidate);
        const std::uint64_t prime = FirstPrimeSurvivor(stream);
        if (prime != 0) {
            return prime;
        }
        candidate = PAIRED_SEARCH_FROM - 1;
    }
    // 3 is prime, so the candidate never falls below it.
    while (!IsPrimeCandidate(candidate)) {
        candidate -= 2;
    }
    return candidate;
}
