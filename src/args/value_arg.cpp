// GetValueArg and its fast reader, in one file so that the usual argument,
// a plain literal, is read without a call: whatever the fast reader declines
// goes to the general reader (general_value.cpp).
#include "args/value_arg.h"

#include <bit>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "args/value_readers.h"
#include "common/limits.h"
#include "common/text.h"

namespace {

// Four UTF-16 units in one 64-bit word, the first unit in the low bits. A
// lane holds a decimal digit when its unit is 0x30..0x39: the bits above the
// low nibble read 0x003, and the nibble plus 6 does not carry into bit 4.
constexpr std::uint64_t LANE_HIGH_BITS = 0xFFF0FFF0FFF0FFF0ull;
constexpr std::uint64_t LANE_ZEROS = 0x0030003000300030ull;
constexpr std::uint64_t LANE_NIBBLES = 0x000F000F000F000Full;
constexpr std::uint64_t LANE_SIX = 0x0006000600060006ull;
constexpr std::uint64_t LANE_CARRY = 0x0010001000100010ull;

// Non-zero bits exactly in the lanes that hold no decimal digit.
std::uint64_t NonDigitLanes(std::uint64_t units)
{
    return ((units & LANE_HIGH_BITS) ^ LANE_ZEROS) | (((units & LANE_NIBBLES) + LANE_SIX) & LANE_CARRY);
}

// How many of the four units, from the first, are decimal digits (0..4).
unsigned LeadingDigitLanes(std::uint64_t units)
{
    return static_cast<unsigned>(std::countr_zero(NonDigitLanes(units))) / 16;
}

// The value of four decimal digits d0 d1 d2 d3 (d0 first in the text):
// one multiply-add pairs them as d0*10+d1 and d2*10+d3, a second joins the pairs.
std::uint64_t FourDigitValue(std::uint64_t units)
{
    const std::uint64_t digits = units & LANE_NIBBLES;
    const std::uint64_t pairs = (digits * 10 + (digits >> 16)) & 0x0000FFFF0000FFFFull;
    return ((pairs * (1 + (100ull << 32))) >> 32) & 0xFFFFFFFFull;
}

std::uint64_t LoadFourUnits(const char16_t* at)
{
    std::uint64_t units = 0;
    std::memcpy(&units, at, sizeof units);
    return units;
}

constexpr std::uint64_t POWERS_OF_TEN[] = {1, 10, 100, 1000, 10000};

#if defined(__SSE2__)
// Every x86-64 processor has SSE2, eight units per register: a 64-bit
// value's 16 to 20 significant digits are found, checked and converted with
// three loads and no loop.
constexpr int SSE_UNITS = 24;

// Per count of digits after the first 16: the weights of the next four
// units (0 for units past the digits, which may hold anything).
alignas(16) constexpr std::int16_t TAIL_WEIGHTS[5][8] = {
    {0, 0, 0, 0}, {1, 0, 0, 0}, {10, 1, 0, 0}, {100, 10, 1, 0}, {1000, 100, 10, 1},
};

// Unit i of the text, less '0', in lane i; digits are exactly the lanes
// with at most 9 (unsigned), where subtracting 9 with saturation leaves 0.
__m128i LoadEightDigits(const char16_t* at)
{
    return _mm_sub_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), _mm_set1_epi16(u'0'));
}
unsigned DigitLaneBits(__m128i lanes)
{
    const __m128i excess = _mm_subs_epu16(lanes, _mm_set1_epi16(9));
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi16(excess, _mm_setzero_si128())));
}

// For a run of 16 or more significant digits (no leading zero) within
// SSE_UNITS units of at: true, with *end after the digits and *value set,
// or *end null when the value exceeds 2^64 - 1. False for a shorter run.
[[gnu::always_inline]] inline bool ReadLongDecimalRun(const char16_t* at, std::uint64_t* value, const char16_t** end)
{
    const __m128i first = LoadEightDigits(at);
    const __m128i second = LoadEightDigits(at + 8);
    const __m128i third = LoadEightDigits(at + 16);
    // Two mask bits per unit; the run's length is the count of leading ones.
    const std::uint64_t digitBits =
        DigitLaneBits(first) | (DigitLaneBits(second) << 16) | (std::uint64_t{DigitLaneBits(third)} << 32);
    const int length = std::countr_one(digitBits) / 2;
    if (length < 16) return false;
    if (length > 20) {  // 21 significant digits are always too many
        *end = nullptr;
        return true;
    }
    // Signed 16-bit multiply-adds join digits into pairs (at most 99), pairs
    // into groups of four (at most 9999) and groups into halves of eight
    // digits (below 2^31).
    const __m128i pairWeights = _mm_set1_epi32(0x0001000A);  // 10, 1
    const __m128i pairs = _mm_packs_epi32(_mm_madd_epi16(first, pairWeights), _mm_madd_epi16(second, pairWeights));
    const __m128i fours = _mm_madd_epi16(pairs, _mm_set1_epi32(0x00010064));                           // 100, 1
    const __m128i halves = _mm_madd_epi16(_mm_packs_epi32(fours, fours), _mm_set1_epi32(0x00012710));  // 10000, 1
    const std::uint64_t sixteen = std::uint64_t{static_cast<std::uint32_t>(_mm_cvtsi128_si32(halves))} * 100000000 +
                                  static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(halves, 4)));
    const int tailCount = length - 16;
    const __m128i tailSums =
        _mm_madd_epi16(third, _mm_load_si128(reinterpret_cast<const __m128i*>(TAIL_WEIGHTS[tailCount])));
    const auto tail =
        static_cast<std::uint64_t>(_mm_cvtsi128_si32(_mm_add_epi32(tailSums, _mm_srli_si128(tailSums, 4))));
    std::uint64_t result = 0;
    if (__builtin_mul_overflow(sixteen, POWERS_OF_TEN[tailCount], &result) ||
        __builtin_add_overflow(result, tail, &result)) {
        *end = nullptr;
        return true;
    }
    *value = result;
    *end = at + length;
    return true;
}
#endif

// The digits of a plain literal, read without a division or an overflow test
// per digit: leading zeros never change the value, and fewer significant
// digits than a 64-bit value can have (19 decimal, 16 hexadecimal) cannot
// overflow, so only a 20th decimal digit needs checking. Units before
// wideReadEnd may be read several at a time (the caller knows the buffer's
// size); beyond it only units up to the terminator are read. Returns the
// position after the digits, or null when the value exceeds 2^64 - 1.
const char16_t* ReadDecimalDigits(const char16_t* at, const char16_t* wideReadEnd, std::uint64_t* value)
{
    while (*at == u'0') ++at;
#if defined(__SSE2__)
    // Most 64-bit values have 16 to 20 digits.
    if (wideReadEnd - at >= SSE_UNITS) {
        const char16_t* end = nullptr;
        if (ReadLongDecimalRun(at, value, &end)) return end;
    }
#endif
    std::uint64_t result = 0;
    const char16_t* const first = at;
    // Whole groups of four digits, the first 16 at most.
    while (at - first <= 12 && wideReadEnd - at >= 4) {
        const std::uint64_t units = LoadFourUnits(at);
        if (NonDigitLanes(units) != 0) break;
        result = result * 10000 + FourDigitValue(units);
        at += 4;
    }
    if (wideReadEnd - at >= 4) {
        // The last 0 to 4 digits as one group, moved to its low end: the lanes
        // shifted in are zeros, and zeros in front add nothing.
        const std::uint64_t units = LoadFourUnits(at);
        const unsigned count = LeadingDigitLanes(units);
        const std::uint64_t tail = count == 0 ? 0 : FourDigitValue(units << (16 * (4 - count)));
        const std::ptrdiff_t digits = (at - first) + count;
        if (digits < 20) {
            result = result * POWERS_OF_TEN[count] + tail;
        } else {  // exactly 20: 16 in groups and 4 here; a 21st is always too many
            if (__builtin_mul_overflow(result, POWERS_OF_TEN[count], &result)) return nullptr;
            if (__builtin_add_overflow(result, tail, &result)) return nullptr;
            if (static_cast<unsigned>(at[count]) - u'0' <= 9) return nullptr;
        }
        *value = result;
        return at + count;
    }
    // Near the buffer's end, or with no size known: two digits a step, up to
    // 18. Reading at[1] is safe once at[0] is a digit: the text goes on at
    // least to its terminator.
    for (const char16_t* const pairsEnd = first + 18; at < pairsEnd; at += 2) {
        const unsigned high = static_cast<unsigned>(at[0]) - u'0';
        if (high > 9) break;
        const unsigned low = static_cast<unsigned>(at[1]) - u'0';
        if (low > 9) {
            result = result * 10 + high;
            ++at;
            break;
        }
        result = result * 100 + high * 10 + low;
    }
    // After 18 digits (below 10^18) a 19th cannot overflow, a 20th can, a
    // 21st always does.
    unsigned digit = 0;
    if (at - first == 18 && (digit = static_cast<unsigned>(*at) - u'0') <= 9) {
        result = result * 10 + digit;
        ++at;
        if ((digit = static_cast<unsigned>(*at) - u'0') <= 9) {
            if (__builtin_mul_overflow(result, std::uint64_t{10}, &result)) return nullptr;
            if (__builtin_add_overflow(result, std::uint64_t{digit}, &result)) return nullptr;
            ++at;
            if (static_cast<unsigned>(*at) - u'0' <= 9) return nullptr;
        }
    }
    *value = result;
    return at;
}

const char16_t* ReadHexDigits(const char16_t* at, std::uint64_t* value)
{
    while (*at == u'0') ++at;
    std::uint64_t result = 0;
    const char16_t* const first = at;
    for (unsigned digit = 0; (digit = HexDigitValue(*at)) < 16; ++at) {
        if (at - first == 16) return nullptr;  // a 17th significant digit
        result = (result << 4) | digit;
    }
    *value = result;
    return at;
}

// What may follow a plain literal's digits, which end at `at`: blanks, an
// optional "=X"/"=H" when radix is wanted, blanks. True, with the literal
// stored, when the text ends there; false, having changed nothing, otherwise.
bool FinishPlainLiteral(const char16_t* text, const char16_t* at, std::uint64_t literal, std::uint64_t* value,
                        OutputRadix* radix)
{
    while (IsWhiteSpace(*at)) ++at;
    OutputRadix suffix = OutputRadix::Decimal;
    bool hasSuffix = false;
    if (*at == u'=' && radix != nullptr) {
        if (!RadixOfSuffixLetter(at[1], &suffix)) return false;
        hasSuffix = true;
        at += 2;
        while (IsWhiteSpace(*at)) ++at;
    }
    if (*at != 0 || at - text >= MAX_ARG_LEN - 1) return false;

    *value = literal;
    if (hasSuffix) *radix = suffix;
    return true;
}

// Blanks, a plain literal the long-run check below did not take, and what
// FinishPlainLiteral accepts after it. Out of line, so that the usual
// argument's path saves no registers for it.
[[gnu::noinline]] PlainLiteral ReadOtherPlainLiteral(const char16_t* text, std::size_t capacity, std::uint64_t* value,
                                                     OutputRadix* radix)
{
    const char16_t* at = text;
    while (IsWhiteSpace(*at)) ++at;

    std::uint64_t literal = 0;
    if (HasHexPrefix(at)) {
        at = ReadHexDigits(at + 2, &literal);
    } else if (IsDecimalDigit(*at)) {
        at = ReadDecimalDigits(at, text + capacity, &literal);
    } else {
        return PlainLiteral::Declined;
    }
    return at != nullptr && FinishPlainLiteral(text, at, literal, value, radix) ? PlainLiteral::Read
                                                                                : PlainLiteral::Declined;
}

// The usual argument, a bare literal of 16 to 20 digits, needs none of the
// checks in front of the digits, and usually none after them: once the run
// is read, only what follows it is left to decide.
[[gnu::always_inline]] inline PlainLiteral ReadPlainLiteralInline(const char16_t* text, std::size_t capacity,
                                                                  std::uint64_t* value, OutputRadix* radix)
{
#if defined(__SSE2__)
    if (capacity >= SSE_UNITS && static_cast<unsigned>(text[0]) - u'1' <= 8) {
        std::uint64_t literal = 0;
        const char16_t* end = nullptr;
        if (ReadLongDecimalRun(text, &literal, &end)) {
            if (end != nullptr && *end == 0) {
                *value = literal;
                return PlainLiteral::Read;
            }
            return end != nullptr && FinishPlainLiteral(text, end, literal, value, radix) ? PlainLiteral::Read
                                                                                          : PlainLiteral::Declined;
        }
    }
#endif
    return ReadOtherPlainLiteral(text, capacity, value, radix);
}

}  // namespace

PlainLiteral ReadPlainLiteral(const char16_t* text, std::size_t capacity, std::uint64_t* value, OutputRadix* radix)
{
    return ReadPlainLiteralInline(text, capacity, value, radix);
}

std::int32_t GetValueArg(const char16_t* text, std::uint64_t* value, OutputRadix* radix)
{
    return GetValueArg(text, 0, value, radix);
}

std::int32_t GetValueArg(const char16_t* text, std::size_t capacity, std::uint64_t* value, OutputRadix* radix)
{
    if (text == nullptr || value == nullptr) return 1;
    if (ReadPlainLiteralInline(text, capacity, value, radix) == PlainLiteral::Read) return 0;
    return ReadGeneralValue(text, value, radix);
}
