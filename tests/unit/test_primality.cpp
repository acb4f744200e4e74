#include <gtest/gtest.h>

#include <cstdint>
#include <bit>
#include <random>
#include <vector>

#include "numtheory/detail/paired_sprp.h"
#include "numtheory/numtheory.h"
#include "numtheory/detail/probable_prime.h"
#include "support/reference_models.h"

namespace {

TEST(IsPrime64, DocumentedValues)
{
    const struct {
        std::uint64_t value;
        int expected;
    } cases[] = {
        {0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 0}, {5, 1}, {25, 0}, {49, 0},
        {18446744073709551557ull, 1}, {18446744073709551615ull, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsPrime64(c.value), c.expected) << c.value;
    }
}

TEST(IsPrime64, MatchesTrialDivisionOnRanges)
{
    const struct {
        std::uint64_t first;
        std::uint64_t count;
    } ranges[] = {
        {0, 200000},                   // every small value, all trial primes
        {4294967296ull - 3000, 6000},  // across the switch of test at 2^32
        {(std::uint64_t{1} << 40) - 500, 1000},
    };
    for (const auto& r : ranges) {
        for (std::uint64_t v = r.first; v < r.first + r.count; ++v) {
            ASSERT_EQ(IsPrime64(v) != 0, reference::IsPrime(v)) << v;
        }
    }
}

TEST(IsPrime64, MatchesTrialDivisionOnRandomValuesUpTo2To42)
{
    std::mt19937_64 random(7);
    for (int bits = 2; bits <= 42; ++bits) {
        const std::uint64_t top = std::uint64_t{1} << (bits - 1);
        for (int i = 0; i < 30; ++i) {
            const std::uint64_t v = top | (random() & (top - 1));
            ASSERT_EQ(IsPrime64(v) != 0, reference::IsPrime(v)) << v;
        }
    }
}

// Composites that fool weaker tests: strong pseudoprimes to many bases
// (most also Carmichael numbers), Carmichael numbers with many small
// factors, squares of primes, and products of two primes near 2^32.
TEST(IsPrime64, RejectsHardComposites)
{
    const std::uint64_t composites[] = {
        2047, 3277, 4033, 4681, 8321,                       // strong pseudoprimes to base 2
        3215031751ull,                                      // to bases 2, 3, 5, 7
        4759123141ull,                                      // to bases 2, 7, 61
        2152302898747ull, 3474749660383ull,                 // to bases 2 .. 11, 2 .. 13
        341550071728321ull,                                 // to bases 2 .. 19
        3825123056546413051ull,                             // to bases 2 .. 37
        561, 41041, 825265, 321197185, 5394826801ull,       // Carmichael numbers
        232250619601ull, 9746347772161ull, 1436697831295441ull,
        60977817398996785ull, 7156857700403137441ull,
        5459, 5777, 10877, 16109, 18971,                    // strong Lucas pseudoprimes
        4294967291ull * 4294967291ull, 65521ull * 65521ull,  // squares of primes
        4294967291ull * 4294967279ull, 4294967311ull * 3,
        18446744073709551615ull, 18446744073709551613ull,
    };
    for (const std::uint64_t v : composites) {
        EXPECT_EQ(IsPrime64(v), 0) << v;
    }
}

TEST(IsPrime64, AcceptsLargePrimes)
{
    const std::uint64_t primes[] = {
        18446744073709551557ull, 18446744073709551533ull, 18446744073709551521ull,
        9223372036854775783ull, 4294967311ull, 4294967291ull, 4294967279ull, 65521, 4093, 61, 59,
    };
    for (const std::uint64_t v : primes) {
        EXPECT_EQ(IsPrime64(v), 1) << v;
    }
}

// The building blocks must also fail where the theory says they fail: a
// test that accepted too little would still pass the checks above.
TEST(ProbablePrimeTests, KnownPseudoprimesPassTheirTest)
{
    for (const std::uint64_t n : {2047ull, 3277ull, 4033ull, 4681ull, 8321ull, 3215031751ull, 4759123141ull,
                                  2152302898747ull, 3474749660383ull, 341550071728321ull, 3825123056546413051ull}) {
        EXPECT_TRUE(IsStrongProbablePrimeBase2(Montgomery(n))) << n;
    }
    for (const std::uint64_t n : {5459ull, 5777ull, 10877ull, 16109ull, 18971ull, 22499ull, 97439ull}) {
        EXPECT_TRUE(IsStrongLucasProbablePrime(Montgomery(n))) << n;
        EXPECT_FALSE(IsStrongProbablePrimeBase2(Montgomery(n))) << n;
    }
    EXPECT_TRUE(IsStrongProbablePrime(Montgomery(4759123141ull), 61));
    EXPECT_FALSE(IsStrongLucasProbablePrime(Montgomery(3825123056546413051ull)));
    EXPECT_FALSE(IsStrongLucasProbablePrime(Montgomery(4294967291ull * 4294967291ull)));
}

// The base-2 test (lazy reduction below 2^60) answers as the general strong
// test with base 2, on odd values of every size and on both sides of 2^60.
TEST(ProbablePrimeTests, Base2TestMatchesGeneralStrongTest)
{
    std::vector<std::uint64_t> moduli = {
        (std::uint64_t{1} << 60) - 93, (std::uint64_t{1} << 60) - 1, (std::uint64_t{1} << 60) + 1,
        (std::uint64_t{1} << 60) + 33, 1152921504606846883ull, 1152921504606847009ull,
        3825123056546413051ull, 341550071728321ull, 18446744073709551557ull,
    };
    std::mt19937_64 random(41);
    for (int i = 0; i < 4000; ++i) {
        moduli.push_back((random() | 1) >> (i % 40));
        moduli.push_back(((std::uint64_t{1} << 60) - 2001 + 2 * (static_cast<std::uint64_t>(i) % 2000)) | 1);
    }
    for (const std::uint64_t n : moduli) {
        if (n < 5) {
            continue;
        }
        const Montgomery mont(n);
        EXPECT_EQ(IsStrongProbablePrimeBase2(mont), IsStrongProbablePrime(mont, 2)) << n;
    }
}

// The Lucas ladder leaves its differences unreduced below 2^62: primes on
// both sides of 2^62 and of 2^60 pass, products of two primes there fail.
TEST(ProbablePrimeTests, LucasTestAroundItsLazyLimit)
{
    for (const std::uint64_t p : {4611686018427387817ull, 4611686018427387847ull, 4611686018427388039ull,
                                  4611686018427388073ull, 1152921504606846883ull, 1152921504606847009ull}) {
        EXPECT_TRUE(IsStrongLucasProbablePrime(Montgomery(p))) << p;
        EXPECT_EQ(IsPrime64(p), 1) << p;
    }
    for (const std::uint64_t c : {2147483647ull * 2147483629ull, 2147483647ull * 2147483659ull,
                                  1073741789ull * 1073741827ull}) {
        EXPECT_FALSE(IsStrongLucasProbablePrime(Montgomery(c))) << c;
        EXPECT_EQ(IsPrime64(c), 0) << c;
    }
}

// The paired base-2 test answers as the single one on each modulus, for
// primes, strong pseudoprimes and plain composites, whatever the two
// moduli's trailing zeros of n - 1.
TEST(ProbablePrimeTests, PairedBase2TestMatchesSingleTests)
{
    std::vector<std::uint64_t> moduli = {
        3825123056546413051ull, 3825123056546413053ull, 3825123056546413057ull,  // a pseudoprime, neighbours
        18446744073709551557ull, 18446744073709551533ull, 18446744073709551615ull,
        4294967311ull, 4294967297ull, 4759123141ull, 4294967291ull * 4294967279ull,
        9223372036854775783ull, 9223372036854775809ull,  // 2^63 + 1
    };
    std::mt19937_64 random(13);
    for (int i = 0; i < 3000; ++i) {
        moduli.push_back((random() | 1) >> (i % 31));
    }
    for (std::size_t i = 0; i + 1 < moduli.size(); ++i) {
        for (std::size_t j = i + 1; j < moduli.size() && j < i + 4; ++j) {
            const std::uint64_t a = moduli[i];
            const std::uint64_t b = moduli[j];
            if (std::bit_width(a) != std::bit_width(b) || a < 5 || b < 5) {
                continue;
            }
            bool a_passes = false;
            bool b_passes = false;
            StrongProbablePrimeBase2Pair(Montgomery(a), Montgomery(b), &a_passes, &b_passes);
            EXPECT_EQ(a_passes, IsStrongProbablePrimeBase2(Montgomery(a))) << a;
            EXPECT_EQ(b_passes, IsStrongProbablePrimeBase2(Montgomery(b))) << b;
        }
    }
}

TEST(PrimeSearch, DocumentedValues)
{
    const struct {
        std::uint64_t value;
        std::uint64_t next;
        std::uint64_t previous;
    } cases[] = {
        {0, 2, 0}, {1, 2, 0}, {2, 2, 2}, {3, 3, 3}, {4, 5, 3}, {8, 11, 7},
        {1000000, 1000003, 999983},
        {18446744073709551557ull, 18446744073709551557ull, 18446744073709551557ull},
        {18446744073709551556ull, 18446744073709551557ull, 18446744073709551533ull},
        {18446744073709551558ull, 0, 18446744073709551557ull},
        {18446744073709551615ull, 0, 18446744073709551557ull},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NextPrimeFrom(c.value), c.next) << c.value;
        EXPECT_EQ(PreviousPrimeFrom(c.value), c.previous) << c.value;
    }
}

// Against searches that step through IsPrime64 one candidate at a time.
TEST(PrimeSearch, MatchesCandidateByCandidateSearch)
{
    auto slow_next = [](std::uint64_t v) {
        while (!reference::IsPrime(v)) {
            ++v;
        }
        return v;
    };
    auto slow_previous = [](std::uint64_t v) {
        while (!IsPrime64(v)) {
            --v;
        }
        return v;
    };
    for (std::uint64_t v = 2; v < 5000; ++v) {
        ASSERT_EQ(NextPrimeFrom(v), slow_next(v)) << v;
        ASSERT_EQ(PreviousPrimeFrom(v), slow_previous(v)) << v;
    }
    // The paired search starts at 2^32 and falls back across powers of two.
    const std::uint64_t starts[] = {4294967291ull, 4294967296ull, 4294967297ull, (std::uint64_t{1} << 40) - 100,
                                    (std::uint64_t{1} << 63) - 300, 18446744073709551500ull};
    for (const std::uint64_t v : starts) {
        std::uint64_t next = v;
        while (!reference::IsPrime(next) && next < (std::uint64_t{1} << 41)) {
            ++next;
        }
        if (next < (std::uint64_t{1} << 41)) {
            ASSERT_EQ(NextPrimeFrom(v), next) << v;
        }
        std::uint64_t walk = v;
        while (!IsPrime64(walk)) {
            ++walk;
        }
        ASSERT_EQ(NextPrimeFrom(v), walk) << v;
    }
    std::mt19937_64 random(11);
    for (int i = 0; i < 300; ++i) {
        const std::uint64_t v = random() >> (i % 64);
        if (v < 2 || v > LARGEST_PRIME_64) {
            continue;
        }
        std::uint64_t next = v;
        while (!IsPrime64(next)) {
            ++next;
        }
        ASSERT_EQ(NextPrimeFrom(v), next) << v;
        ASSERT_EQ(PreviousPrimeFrom(v), slow_previous(v)) << v;
    }
}

}  // namespace
