#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "numtheory/detail/prime_power.h"
#include "numtheory/numtheory.h"
#include "support/failing_heap.h"
#include "support/reference_models.h"

namespace {

using Values = std::vector<std::uint64_t>;

TEST(PrimePowerInAll, SmallestPowerOrOne)
{
    const struct {
        Values values;
        std::uint64_t p;
        std::uint64_t expected;
    } cases[] = {
        {{12, 18, 24}, 2, 2},
        {{12, 18, 24}, 3, 3},
        {{8, 16, 32}, 2, 8},
        {{9, 10}, 3, 1},  // stops at the first value p does not divide
        {{10, 9}, 3, 1},
        {{9223372036854775808ull, 13835058055282163712ull}, 2, 4611686018427387904ull},
        {{18446744073709551615ull, 6700417}, 6700417, 6700417},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PrimePowerInAll(c.values.data(), static_cast<std::uint32_t>(c.values.size()), c.p), c.expected);
    }
}

TEST(GcfOfList, DocumentedValues)
{
    const struct {
        Values values;
        std::uint64_t expected;
    } cases[] = {
        {{}, 0},
        {{42}, 42},
        {{6, 6}, 6},
        {{1, 6}, 1},
        {{4, 8, 12}, 4},
        {{12, 18, 24}, 6},
        {{6, 35}, 1},
        {{18446744073709551615ull, 6700417}, 6700417},
        {{9223372036854775808ull, 13835058055282163712ull}, 4611686018427387904ull},
        {{18446743979220271189ull, 4294967291ull * 3}, 4294967291ull},
        {{18446744073709551557ull, 18446744073709551533ull}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GcfOfList(c.values.data(), static_cast<std::uint32_t>(c.values.size())), c.expected);
    }
}

TEST(GcfOfList, MatchesEuclidOnRandomLists)
{
    std::mt19937_64 random(17);
    for (int i = 0; i < 300; ++i) {
        // A shared factor of random size times random cofactors.
        const std::uint64_t common = (random() >> (i % 60)) | 1;
        Values values(1 + i % 8);
        std::uint64_t expected = 0;
        for (auto& v : values) {
            const std::uint64_t cofactor = (random() % (~std::uint64_t{0} / common)) + 1;
            v = common * cofactor;
            expected = reference::Gcd(expected, v);
        }
        ASSERT_EQ(GcfOfList(values.data(), static_cast<std::uint32_t>(values.size())), expected);
    }
}

TEST(LcmOfList, ValuesAndOverflow)
{
    constexpr std::int32_t OVERFLOW_STATUS = 534;
    const struct {
        Values values;
        std::int32_t status;
        std::uint64_t expected;
    } cases[] = {
        {{7}, 0, 7},
        {{1}, 0, 1},
        {{0, 6}, 0, 6},
        {{0, 0}, 0, 1},
        {{6, 0, 10}, 0, 30},
        {{1, 6}, 0, 6},
        {{6, 1}, 0, 6},
        {{1, 1}, 0, 1},
        {{12, 18, 24}, 0, 72},
        {{9223372036854775808ull, 2}, 0, 9223372036854775808ull},
        {{18446744073709551615ull, 3}, 0, 18446744073709551615ull},
        {{4294967296ull, 4294967295ull}, 0, 18446744069414584320ull},
        {{4294967291ull, 4294967279ull}, 0, 18446743979220271189ull},
        {{3, 5, 17, 257, 641, 65537, 6700417}, 0, 18446744073709551615ull},  // exactly 2^64 - 1
        {{9223372036854775808ull, 3}, OVERFLOW_STATUS, 0},
        {{4294967296ull, 4294967297ull}, OVERFLOW_STATUS, 0},
        {{4294967297ull, 4294967296ull}, OVERFLOW_STATUS, 0},
        {{2, 9223372036854775808ull, 3}, OVERFLOW_STATUS, 0},
        {{3, 5, 17, 257, 641, 65537, 6700417, 2}, OVERFLOW_STATUS, 0},
        {{18446744073709551557ull, 18446744073709551533ull}, OVERFLOW_STATUS, 0},
        {{0, 1, 9223372036854775808ull, 1, 0, 3}, OVERFLOW_STATUS, 0},
        // Overflow seen only at the last value, and a multiple that fits
        // after several values that share most of their primes.
        {{4294967291ull, 4294967291ull * 3, 4294967291ull * 5, 4294967279ull}, OVERFLOW_STATUS, 0},
        {{2147483647ull * 3, 2147483629ull * 3, 2147483647ull * 2147483629}, 0, 13835057926433144889ull},
    };
    constexpr std::uint64_t UNTOUCHED = 0x5555AAAA5555AAAAull;
    for (const auto& c : cases) {
        std::uint64_t result = UNTOUCHED;
        EXPECT_EQ(LcmOfList(c.values.data(), static_cast<std::uint32_t>(c.values.size()), &result), c.status);
        EXPECT_EQ(result, c.status == 0 ? c.expected : UNTOUCHED) << c.values[0];
    }
}

TEST(LcmOfList, MalformedCallsWriteNothing)
{
    const std::uint64_t values[] = {6, 10};
    std::uint64_t result = 99;
    EXPECT_EQ(LcmOfList(values, 0, &result), -1);
    EXPECT_EQ(result, 99u);
    EXPECT_EQ(LcmOfList(values, 2, nullptr), -1);
}

// Overflow is decided on the multiple, not on the order of the values.
TEST(LcmOfList, OrderDoesNotMatter)
{
    std::mt19937_64 random(23);
    for (int i = 0; i < 100; ++i) {
        Values values(2 + i % 5);
        for (auto& v : values) {
            v = (random() >> (20 + random() % 44)) + 1;
        }
        std::uint64_t first = 0;
        const std::int32_t status = LcmOfList(values.data(), static_cast<std::uint32_t>(values.size()), &first);
        std::reverse(values.begin(), values.end());
        std::uint64_t second = 0;
        ASSERT_EQ(LcmOfList(values.data(), static_cast<std::uint32_t>(values.size()), &second), status);
        ASSERT_EQ(first, second);
    }
}

TEST(LcmOfList, AllocationFailureAtEachBlockFreesTheOthers)
{
    const LcmHeap heap{&failing_heap::Allocate, &failing_heap::Release};
    const Values lists[] = {{12, 18, 24}, {1, 1}};  // the second has no prime at all
    for (const auto& values : lists) {
        for (int refuse = 0; refuse < 3; ++refuse) {
            failing_heap::Reset(refuse);
            std::uint64_t result = 77;
            EXPECT_EQ(LcmOfList(values.data(), static_cast<std::uint32_t>(values.size()), &result, heap), 8)
                << "refused request " << refuse;
            EXPECT_EQ(failing_heap::Requests(), refuse + 1);
            EXPECT_TRUE(failing_heap::Balanced()) << "refused request " << refuse;
            EXPECT_EQ(result, 77u);
        }
        // Without a refusal: exactly three blocks, all returned.
        failing_heap::Reset(failing_heap::REFUSE_NONE);
        std::uint64_t result = 0;
        EXPECT_EQ(LcmOfList(values.data(), static_cast<std::uint32_t>(values.size()), &result, heap), 0);
        EXPECT_EQ(failing_heap::Requests(), 3);
        EXPECT_TRUE(failing_heap::Balanced());
    }
    // Overflow also returns every block.
    failing_heap::Reset(failing_heap::REFUSE_NONE);
    const std::uint64_t overflowing[] = {9223372036854775808ull, 3};
    std::uint64_t result = 5;
    EXPECT_EQ(LcmOfList(overflowing, 2, &result, heap), 534);
    EXPECT_TRUE(failing_heap::Balanced());
    EXPECT_EQ(result, 5u);
}

}  // namespace
