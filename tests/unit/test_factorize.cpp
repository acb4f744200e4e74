#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "numtheory/factor_list.h"
#include "support/reference_models.h"

namespace {

using Entries = std::vector<std::pair<std::uint64_t, std::uint32_t>>;

// Factorizes value into a record whose every slot starts as a marker, checks
// that count matches the result and that no slot past count was written.
Entries FactorizeChecked(std::uint64_t value)
{
    constexpr std::uint64_t MARK_FACTOR = 0xDEADBEEFDEADBEEFull;
    constexpr std::uint32_t MARK_EXPONENT = 0xCAFEu;
    FactorList list;
    list.count = -7;
    for (int i = 0; i < MAX_FACTORS; ++i) {
        list.factors[i] = MARK_FACTOR;
        list.exponents[i] = MARK_EXPONENT;
    }
    const std::int32_t n = Factorize(value, &list);
    Entries entries;
    EXPECT_EQ(n, list.count) << value;
    EXPECT_GE(n, 1) << value;
    for (int i = 0; i < n && i < MAX_FACTORS; ++i) {
        entries.emplace_back(list.factors[i], list.exponents[i]);
    }
    for (int i = n < 0 ? 0 : n; i < MAX_FACTORS; ++i) {
        EXPECT_EQ(list.factors[i], MARK_FACTOR) << value << " slot " << i;
        EXPECT_EQ(list.exponents[i], MARK_EXPONENT) << value << " slot " << i;
    }
    return entries;
}

TEST(Factorize, ZeroAndOneLeaveTheRecordUntouched)
{
    for (const std::uint64_t value : {0ull, 1ull}) {
        FactorList list;
        list.count = 5;
        for (int i = 0; i < MAX_FACTORS; ++i) {
            list.factors[i] = 100 + static_cast<std::uint64_t>(i);
            list.exponents[i] = 200 + static_cast<std::uint32_t>(i);
        }
        EXPECT_EQ(Factorize(value, &list), -1);
        EXPECT_EQ(list.count, 5);
        for (int i = 0; i < MAX_FACTORS; ++i) {
            EXPECT_EQ(list.factors[i], 100 + static_cast<std::uint64_t>(i));
            EXPECT_EQ(list.exponents[i], 200 + static_cast<std::uint32_t>(i));
        }
    }
}

TEST(Factorize, DocumentedAndHardValues)
{
    const struct {
        std::uint64_t value;
        Entries expected;
    } cases[] = {
        {2, {{2, 1}}},
        {3, {{3, 1}}},
        {4, {{2, 2}}},
        {6, {{2, 1}, {3, 1}}},
        {25, {{5, 2}}},
        {49, {{7, 2}}},
        {35, {{5, 1}, {7, 1}}},
        {55, {{5, 1}, {11, 1}}},
        {9223372036854775808ull, {{2, 63}}},
        {12157665459056928801ull, {{3, 40}}},  // largest power of 3
        {18446744073709551615ull,
         {{3, 1}, {5, 1}, {17, 1}, {257, 1}, {641, 1}, {65537, 1}, {6700417, 1}}},
        {614889782588491410ull,
         {{2, 1}, {3, 1}, {5, 1}, {7, 1}, {11, 1}, {13, 1}, {17, 1}, {19, 1},
          {23, 1}, {29, 1}, {31, 1}, {37, 1}, {41, 1}, {43, 1}, {47, 1}}},
        {18446744073709551557ull, {{18446744073709551557ull, 1}}},
        {18446744030759878681ull, {{4294967291ull, 2}}},  // largest prime square
        {18446744073709551566ull, {{2, 1}, {9223372036854775783ull, 1}}},
        {1000006000009ull, {{1000003, 2}}},
        {999985999949ull, {{999983, 1}, {1000003, 1}}},
        {18446743979220271189ull, {{4294967279ull, 1}, {4294967291ull, 1}}},
        {1009ull * 1009 * 1009 * 1013 * 1013 * 1019, {{1009, 3}, {1013, 2}, {1019, 1}}},
        {1021ull * 1021 * 1031 * 1031 * 1033 * 1033, {{1021, 2}, {1031, 2}, {1033, 2}}},
        {2147483647ull * 2147483647ull * 3, {{3, 1}, {2147483647ull, 2}}},
        {4611686014132420609ull, {{2147483647ull, 2}}},
        {3825123056546413051ull, {{149491, 1}, {747451, 1}, {34233211, 1}}},
        {7156857700403137441ull,
         {{11, 1}, {13, 1}, {17, 1}, {19, 1}, {29, 1}, {37, 1}, {41, 1}, {43, 1},
          {61, 1}, {97, 1}, {109, 1}, {127, 1}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FactorizeChecked(c.value), c.expected) << c.value;
    }
}

TEST(Factorize, PrimePowersAndProductsOfLargePrimes)
{
    // Every power of 2 and 3, and cubes and squares of primes near their
    // largest size, where rho has the least to work with.
    for (std::uint32_t e = 1; e <= 63; ++e) {
        EXPECT_EQ(FactorizeChecked(std::uint64_t{1} << e), (Entries{{2, e}}));
    }
    std::uint64_t power = 1;
    for (std::uint32_t e = 1; e <= 40; ++e) {
        power *= 3;
        EXPECT_EQ(FactorizeChecked(power), (Entries{{3, e}}));
    }
    for (const std::uint64_t p : {2642239ull, 2642231ull, 1048573ull}) {  // largest prime cubes, a 2^60 one
        EXPECT_EQ(FactorizeChecked(p * p * p), (Entries{{p, 3}})) << p;
    }
    const std::uint64_t near_2_32[] = {4294967291ull, 4294967279ull, 4294967231ull, 4294967197ull};
    for (std::size_t i = 0; i < std::size(near_2_32); ++i) {
        for (std::size_t j = i; j < std::size(near_2_32); ++j) {
            const std::uint64_t p = near_2_32[j];
            const std::uint64_t q = near_2_32[i];
            const Entries expected = i == j ? Entries{{p, 2}} : Entries{{p, 1}, {q, 1}};
            EXPECT_EQ(FactorizeChecked(p * q), expected) << p << " * " << q;
        }
    }
}

TEST(Factorize, MatchesTrialDivisionBelow2To40)
{
    std::mt19937_64 random(3);
    for (int bits = 2; bits <= 40; ++bits) {
        const std::uint64_t top = std::uint64_t{1} << (bits - 1);
        for (int i = 0; i < 40; ++i) {
            const std::uint64_t v = top | (random() & (top - 1));
            ASSERT_EQ(FactorizeChecked(v), reference::Factorize(v)) << v;
        }
    }
}

// Above 2^40 the independent oracle is coreutils' factor, run once over a
// file of values of every bit size from 41 to 64.
TEST(Factorize, MatchesCoreutilsFactorAbove2To40)
{
    std::vector<std::uint64_t> values;
    std::mt19937_64 random(5);
    for (int bits = 41; bits <= 64; ++bits) {
        const std::uint64_t top = std::uint64_t{1} << (bits - 1);
        for (int i = 0; i < 125; ++i) {
            values.push_back(top | (random() & (top - 1)));
        }
    }
    char path[] = "/tmp/tovrin_factor_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    FILE* input = fdopen(fd, "w");
    ASSERT_NE(input, nullptr);
    for (const std::uint64_t v : values) {
        std::fprintf(input, "%llu\n", static_cast<unsigned long long>(v));
    }
    std::fclose(input);
    const std::string command = std::string("factor < ") + path;
    FILE* output = popen(command.c_str(), "r");
    ASSERT_NE(output, nullptr);
    std::string text;
    char buffer[4096];
    while (std::fgets(buffer, sizeof buffer, output) != nullptr) {
        text += buffer;
    }
    const int status = pclose(output);
    std::remove(path);
    ASSERT_EQ(status, 0) << "coreutils factor failed";

    std::istringstream lines(text);
    std::string line;
    std::size_t index = 0;
    while (std::getline(lines, line)) {
        ASSERT_LT(index, values.size());
        std::istringstream fields(line);
        std::string head;
        fields >> head;
        ASSERT_EQ(head, std::to_string(values[index]) + ":");
        Entries expected;
        std::uint64_t p = 0;
        while (fields >> p) {
            if (!expected.empty() && expected.back().first == p) {
                ++expected.back().second;
            } else {
                expected.emplace_back(p, 1);
            }
        }
        ASSERT_EQ(FactorizeChecked(values[index]), expected) << values[index];
        ++index;
    }
    EXPECT_EQ(index, values.size());
}

}  // namespace
