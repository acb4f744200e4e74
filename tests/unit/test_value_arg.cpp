// Reading literals and radix suffixes, trimming, and writing results.
#include <gtest/gtest.h>

#include <string>

#include "args/result_writer.h"
#include "args/value_arg.h"
#include "common/limits.h"

namespace {

std::u16string Trimmed(std::u16string text)
{
    text.push_back(0);
    TrimWhitespace(text.data());
    return std::u16string(text.c_str());
}

TEST(TrimWhitespace, RemovesOnlyTheEnds)
{
    struct Case {
        std::u16string input, expected;
    } cases[] = {
        {u"", u""},           {u"   ", u""},         {u"\t 42 \r\n", u"42"},
        {u"a b", u"a b"},     {u"  a  b  ", u"a  b"}, {u"x", u"x"},
        {u"\u00a0x", u"\u00a0x"},  // only ASCII white space is white space
    };
    for (const auto& c : cases) EXPECT_EQ(Trimmed(c.input), c.expected);
}

TEST(IsPlainNumber, AcceptsWholeDecimalOrHexLiteralsOnly)
{
    struct Case {
        const char16_t* text;
        bool plain;
    } cases[] = {
        {u"0", true},      {u"017", true},   {u"18446744073709551616", true}, {u"0x1f", true},
        {u"0X1F", true},   {u"0x", false},   {u"0xg", false},                 {u"", false},
        {u"12 ", false},   {u"+5", false},   {u"2*3", false},                 {u"0x0x1F", false},
        {u"\uff11", false},  // full-width digit one
    };
    for (const auto& c : cases) EXPECT_EQ(IsPlainNumber(c.text), c.plain) << std::u16string(c.text).size();
}

TEST(ParseUInt64, FollowsTheLibraryConversionRules)
{
    struct Case {
        const char16_t* text;
        std::int32_t status;
        std::uint64_t value;
    } cases[] = {
        {u"0", 0, 0},
        {u"017", 0, 17},  // no octal
        {u"18446744073709551615", 0, UINT64_MAX},
        {u"0xFFFFFFFFFFFFFFFF", 0, UINT64_MAX},
        {u"0x1f", 0, 31},
        {u"0x0x1F", 0, 31},  // the base-16 conversion takes one more "0x"
        {u"0x0X1f", 0, 31},
        {u"18446744073709551616", VALUE_OUT_OF_RANGE, 0},
        {u"99999999999999999999999", VALUE_OUT_OF_RANGE, 0},
        {u"0x10000000000000000", VALUE_OUT_OF_RANGE, 0},
        {u"99999999999999999999x", VALUE_OUT_OF_RANGE, 0},  // range is checked before the stop
        {u"0x", -1, 0},
        {u"0x0x", -1, 0},
        {u"12 ", -1, 0},
        {u"+5", -1, 0},
        {u"-5", -1, 0},
        {u" 5", -1, 0},
        {u"2.5", -1, 0},
        {u"", -1, 0},
    };
    for (const auto& c : cases) {
        std::uint64_t value = 12345;
        EXPECT_EQ(ParseUInt64(c.text, &value), c.status) << std::u16string(c.text).size();
        EXPECT_EQ(value, c.status == 0 ? c.value : 12345u);  // stored only on success
    }
    std::uint64_t value = 0;
    EXPECT_EQ(ParseUInt64(nullptr, &value), -1);
    EXPECT_EQ(ParseUInt64(u"5", nullptr), -1);
}

TEST(StripRadixSuffix, TakesTheSuffixOnlyAtTheVeryEnd)
{
    struct Case {
        std::u16string input, remaining;
        OutputRadix radix;
    } cases[] = {
        {u"12,15 =h  ", u"12,15 ", OutputRadix::BareHex},
        {u"12,15  ", u"12,15", OutputRadix::Decimal},
        {u"12,18=X", u"12,18", OutputRadix::PrefixedHex},
        {u"12=X,18", u"12=X,18", OutputRadix::Decimal},
        {u"=x", u"", OutputRadix::PrefixedHex},
        {u"  =H", u"  ", OutputRadix::BareHex},
        {u"X", u"X", OutputRadix::Decimal},
        {u"5=Y", u"5=Y", OutputRadix::Decimal},
        {u"", u"", OutputRadix::Decimal},
    };
    for (auto c : cases) {
        c.input.push_back(0);
        EXPECT_EQ(StripRadixSuffix(c.input.data()), c.radix);
        EXPECT_EQ(std::u16string(c.input.c_str()), c.remaining);
    }
    EXPECT_EQ(StripRadixSuffix(nullptr), OutputRadix::Decimal);
}

TEST(WriteResult, WritesEachNotation)
{
    struct Case {
        std::uint64_t value;
        OutputRadix radix;
        std::u16string expected;
    } cases[] = {
        {0, OutputRadix::Decimal, u"0"},
        {0, OutputRadix::PrefixedHex, u"0x0"},
        {0, OutputRadix::BareHex, u"0"},
        {UINT64_MAX, OutputRadix::Decimal, u"18446744073709551615"},
        {UINT64_MAX, OutputRadix::PrefixedHex, u"0xFFFFFFFFFFFFFFFF"},
        {UINT64_MAX, OutputRadix::BareHex, u"FFFFFFFFFFFFFFFF"},
        {1000003, OutputRadix::PrefixedHex, u"0xF4243"},
        {42, static_cast<OutputRadix>(7), u"42"},  // unknown notations write decimal
    };
    for (const auto& c : cases) {
        std::u16string buffer(MAX_ARG_LEN, u'#');
        WriteResult(buffer.data(), c.value, c.radix);
        EXPECT_EQ(std::u16string(buffer.c_str()), c.expected);
    }
}

}  // namespace
