#include "args/value_arg.h"

#include <algorithm>

#include "args/error_report.h"
#include "args/messages.h"
#include "common/limits.h"
#include "common/text.h"
#include "platform/platform.h"

namespace {

bool HasHexPrefix(const char16_t* text)
{
    return text[0] == u'0' && ToUpperChar(text[1]) == u'X' && IsHexDigit(text[2]);
}

unsigned DigitValue(char16_t c)
{
    if (IsDecimalDigit(c)) return static_cast<unsigned>(c - u'0');
    return static_cast<unsigned>(ToUpperChar(c) - u'A') + 10;
}

bool IsDigitOfBase(char16_t c, unsigned base) { return base == 16 ? IsHexDigit(c) : IsDecimalDigit(c); }

bool AllDigitsOfBase(const char16_t* text, unsigned base)
{
    for (; *text != 0; ++text) {
        if (!IsDigitOfBase(*text, base)) return false;
    }
    return true;
}

// A final "=X" or "=H" (either case) of a text of the given length: cut off
// at the "=", with the notation it chose stored. False, text untouched,
// when there is none.
bool CutRadixSuffix(char16_t* text, std::size_t length, OutputRadix* radix)
{
    if (length < 2 || text[length - 2] != u'=') return false;
    char16_t letter = ToUpperChar(text[length - 1]);
    if (letter != u'X' && letter != u'H') return false;
    text[length - 2] = 0;
    *radix = letter == u'H' ? OutputRadix::BareHex : OutputRadix::PrefixedHex;
    return true;
}

// Digits of one base, accumulated with an exact overflow test (no division):
// the literal is out of range exactly when its value exceeds 2^64 - 1.
struct DigitRun {
    std::uint64_t value = 0;
    bool overflow = false;

    void Add(unsigned digit, unsigned base)
    {
        std::uint64_t shifted = 0;
        overflow |= __builtin_mul_overflow(value, std::uint64_t{base}, &shifted);
        overflow |= __builtin_add_overflow(shifted, std::uint64_t{digit}, &value);
    }
};

// The C library's text-to-unsigned conversion as far as our callers can reach
// it: the text starts with a digit of the base; in base 16 one more "0x" is
// accepted in front of the digits. Digits past an overflow are still consumed.
const char16_t* ConvertDigits(const char16_t* text, unsigned base, std::uint64_t* value, bool* overflow)
{
    if (base == 16 && HasHexPrefix(text)) text += 2;
    DigitRun run;
    for (; IsDigitOfBase(*text, base); ++text) run.Add(DigitValue(*text), base);
    *value = run.value;
    *overflow = run.overflow;
    return text;
}

}  // namespace

void TrimWhitespace(char16_t* text)
{
    if (text[0] == 0) return;
    std::size_t length = TextLength(text);
    std::size_t first = 0;
    while (first < length && IsWhiteSpace(text[first])) ++first;
    if (first == length) {
        text[0] = 0;
        return;
    }
    std::size_t last = length - 1;
    while (IsWhiteSpace(text[last])) --last;
    text[last + 1] = 0;
    if (first > 0) {
        for (std::size_t i = first; i <= last + 1; ++i) text[i - first] = text[i];
    }
}

bool IsPlainNumber(const char16_t* text)
{
    if (HasHexPrefix(text)) return AllDigitsOfBase(text + 2, 16);
    return IsDecimalDigit(text[0]) && AllDigitsOfBase(text, 10);
}

std::int32_t ParseUInt64(const char16_t* text, std::uint64_t* value)
{
    if (text == nullptr || value == nullptr) return -1;
    unsigned base;
    const char16_t* digits;
    if (HasHexPrefix(text)) {
        base = 16;
        digits = text + 2;
    } else if (IsDecimalDigit(text[0])) {
        base = 10;
        digits = text;
    } else {
        return -1;
    }
    std::uint64_t converted;
    bool overflow;
    const char16_t* end = ConvertDigits(digits, base, &converted, &overflow);
    if (overflow) return VALUE_OUT_OF_RANGE;
    if (*end != 0) return -1;
    *value = converted;
    return 0;
}

namespace {

// The common case in one pass over the text: blanks, a plain decimal or
// "0x" literal, blanks, an optional "=X"/"=H" when radix is wanted, blanks.
// Returns false, having changed nothing, for anything else (an expression,
// a literal out of range, an empty text, a text of MAX_ARG_LEN units or
// more); the general path then decides, and reports, exactly as before.
bool ReadPlainLiteral(const char16_t* text, std::uint64_t* value, OutputRadix* radix)
{
    std::size_t at = 0;
    while (IsWhiteSpace(text[at])) ++at;

    unsigned base = 10;
    if (HasHexPrefix(text + at)) {
        base = 16;
        at += 2;
    } else if (!IsDecimalDigit(text[at])) {
        return false;
    }
    DigitRun run;
    for (; IsDigitOfBase(text[at], base); ++at) run.Add(DigitValue(text[at]), base);
    if (run.overflow) return false;

    // After the digits only blanks, one suffix and blanks may follow.
    while (IsWhiteSpace(text[at])) ++at;
    OutputRadix suffix = OutputRadix::Decimal;
    bool hasSuffix = false;
    if (text[at] == u'=' && radix != nullptr) {
        const char16_t letter = ToUpperChar(text[at + 1]);
        if (letter != u'X' && letter != u'H') return false;
        suffix = letter == u'H' ? OutputRadix::BareHex : OutputRadix::PrefixedHex;
        hasSuffix = true;
        at += 2;
        while (IsWhiteSpace(text[at])) ++at;
    }
    if (text[at] != 0 || at >= static_cast<std::size_t>(MAX_ARG_LEN - 1)) return false;

    *value = run.value;
    if (hasSuffix) *radix = suffix;
    return true;
}

}  // namespace

std::int32_t GetValueArg(const char16_t* text, std::uint64_t* value, OutputRadix* radix)
{
    if (text == nullptr || value == nullptr) return 1;
    if (ReadPlainLiteral(text, value, radix)) return 0;

    // Only the evaluator ever sees past the terminator, so the zero fill
    // beyond the text is done just before the copy goes to it.
    char16_t work[MAX_ARG_LEN];
    CopyText(work, MAX_ARG_LEN, text);
    TrimWhitespace(work);

    if (radix != nullptr && CutRadixSuffix(work, TextLength(work), radix)) TrimWhitespace(work);

    if (work[0] == 0) {
        ReportError(MSG_MISSING_ARGUMENT);
        return -1;
    }
    if (!IsPlainNumber(work)) {
        std::size_t length = TextLength(work);
        std::fill(work + length, work + MAX_ARG_LEN, u'\0');
        if (EvaluateQuietly(work) != 0) {
            UpperCaseInPlace(work);
            ReportError(MSG_BAD_EXPRESSION, ToHost(work));
            return -1;
        }
    }
    std::int32_t status = ParseUInt64(work, value);
    if (status == 0) return 0;

    UpperCaseInPlace(work);
    if (status == VALUE_OUT_OF_RANGE) {
        ReportError(MSG_VALUE_OUT_OF_RANGE, ToHost(work));
    } else {
        ReportError(MSG_BAD_VALUE, ToHost(work));
    }
    return -1;
}

OutputRadix StripRadixSuffix(char16_t* text)
{
    if (text == nullptr) return OutputRadix::Decimal;
    std::size_t length = TextLength(text);
    while (length > 0 && IsWhiteSpace(text[length - 1])) text[--length] = 0;
    OutputRadix radix = OutputRadix::Decimal;
    CutRadixSuffix(text, length, &radix);
    return radix;
}
