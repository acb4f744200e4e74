// GetValueArg and its fast reader, in one file so that the usual argument,
// a plain literal, is read without a call: whatever the fast reader declines
// goes to the general reader (general_value.cpp).
#include "args/value_arg.h"

#include <bit>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "args/value_readers.h"
#include "common/limits.h"
#include "common/text.h"

namespace {

#if defined(__SSE2__)
constexpr std::uint64_t POWERS_OF_TEN[] = {1, 10, 100, 1000, 10000};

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

// What ReadLongDecimalRun found at a text.
enum class LongRun {
    Shorter,     // fewer than 16 digits: nothing stored
    OutOfRange,  // 16 or more digits above 2^64 - 1: nothing stored
    Read,        // *value and *end, after the digits, stored
};

// A run of 16 or more significant digits (no leading zero) within
// SSE_UNITS units of at.
[[gnu::always_inline]] inline LongRun ReadLongDecimalRun(const char16_t* at, std::uint64_t* value, const char16_t** end)
{
    const __m128i first = LoadEightDigits(at);
    const __m128i second = LoadEightDigits(at + 8);
    const __m128i third = LoadEightDigits(at + 16);
    // Two mask bits per unit; the run's length is the count of leading ones.
    const std::uint64_t digitBits =
        DigitLaneBits(first) | (DigitLaneBits(second) << 16) | (std::uint64_t{DigitLaneBits(third)} << 32);
    const int length = std::countr_one(digitBits) / 2;
    if (length < 16) return LongRun::Shorter;
    if (length > 20) return LongRun::OutOfRange;  // 21 significant digits are always too many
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
        return LongRun::OutOfRange;
    }
    *value = result;
    *end = at + length;
    return LongRun::Read;
}
#endif

// The digits of a plain literal from *at. Leading zeros never change the
// value; a run of 16 to 20 significant digits that lies within the buffer
// goes to the SSE2 reader, any other digit by digit with an exact overflow
// test, never past the terminator. Moves *at past the digits and stores the
// value; false, with *at and the value unspecified, when the value exceeds
// 2^64 - 1.
bool ReadDecimalDigits(const char16_t** position, [[maybe_unused]] const char16_t* wideReadEnd, std::uint64_t* value)
{
    const char16_t* at = *position;
    while (*at == u'0') ++at;
#if defined(__SSE2__)
    if (wideReadEnd - at >= SSE_UNITS) {
        const char16_t* end = nullptr;
        const LongRun run = ReadLongDecimalRun(at, value, &end);
        if (run == LongRun::Read) {
            *position = end;
            return true;
        }
        if (run == LongRun::OutOfRange) return false;
    }
#endif
    std::uint64_t result = 0;
    for (unsigned digit = 0; (digit = static_cast<unsigned>(*at) - u'0') <= 9; ++at) {
        if (__builtin_mul_overflow(result, std::uint64_t{10}, &result) ||
            __builtin_add_overflow(result, std::uint64_t{digit}, &result)) {
            return false;
        }
    }
    *value = result;
    *position = at;
    return true;
}

// The hexadecimal digits after "0x", as ReadDecimalDigits.
bool ReadHexDigits(const char16_t** position, std::uint64_t* value)
{
    const char16_t* at = *position;
    while (*at == u'0') ++at;
    std::uint64_t result = 0;
    const char16_t* const first = at;
    for (unsigned digit = 0; (digit = HexDigitValue(*at)) < 16; ++at) {
        if (at - first == 16) return false;  // a 17th significant digit
        result = (result << 4) | digit;
    }
    *value = result;
    *position = at;
    return true;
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
    bool inRange = false;
    if (HasHexPrefix(at)) {
        at += 2;
        inRange = ReadHexDigits(&at, &literal);
    } else if (IsDecimalDigit(*at)) {
        inRange = ReadDecimalDigits(&at, text + capacity, &literal);
    } else {
        return PlainLiteral::Declined;
    }
    return inRange && FinishPlainLiteral(text, at, literal, value, radix) ? PlainLiteral::Read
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
        const LongRun run = ReadLongDecimalRun(text, &literal, &end);
        if (run == LongRun::Read && *end == 0) {
            *value = literal;
            return PlainLiteral::Read;
        }
        if (run != LongRun::Shorter) {
            return run == LongRun::Read && FinishPlainLiteral(text, end, literal, value, radix)
                       ? PlainLiteral::Read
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
