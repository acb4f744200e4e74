#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "numtheory/isqrt.h"
#include "support/reference_models.h"

namespace {

TEST(ISqrt64, DocumentedValues)
{
    const struct {
        std::uint64_t value;
        std::uint64_t root;
    } cases[] = {
        {0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {8, 2}, {9, 3},
        {18446744065119617024ull, 4294967294ull},  // (2^32 - 1)^2 - 1
        {18446744065119617025ull, 4294967295ull},  // (2^32 - 1)^2
        {18446744073709551615ull, 4294967295ull},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ISqrt64(c.value), c.root) << c.value;
    }
}

TEST(ISqrt64, MatchesNewtonOnEveryBitSize)
{
    std::mt19937_64 random(20240611);
    for (int bits = 1; bits <= 64; ++bits) {
        const std::uint64_t top = std::uint64_t{1} << (bits - 1);
        for (int i = 0; i < 200; ++i) {
            const std::uint64_t value = top | (random() & (top - 1));
            ASSERT_EQ(ISqrt64(value), reference::ISqrt(value)) << value;
        }
    }
}

// Where rounding to double matters most: every square near 2^64 and its
// neighbours, where the double estimate can be one too high.
TEST(ISqrt64, SquaresAndNeighboursNearTwoTo64)
{
    for (std::uint64_t r = 4294967295ull; r > 4294967295ull - 100000; --r) {
        const std::uint64_t square = r * r;
        ASSERT_EQ(ISqrt64(square), r);
        ASSERT_EQ(ISqrt64(square - 1), r - 1);
        ASSERT_EQ(ISqrt64(square + 1), r);
        ASSERT_EQ(ISqrt64(square + 2 * r), r) << "largest value with root r";
    }
    // Around every power of two, on both sides of each square there.
    for (int k = 2; k < 32; ++k) {
        const std::uint64_t r = std::uint64_t{1} << k;
        for (std::uint64_t s = r - 2; s <= r + 2; ++s) {
            ASSERT_EQ(ISqrt64(s * s), s);
            ASSERT_EQ(ISqrt64(s * s - 1), s - 1);
            ASSERT_EQ(ISqrt64(s * s + 2 * s), s);
        }
    }
}

}  // namespace
