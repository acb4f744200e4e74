#include "functions/format_factors.h"

#include "args/result_writer.h"
#include "common/limits.h"
#include "common/text.h"
#include "numtheory/numtheory.h"

namespace {

constexpr char16_t DEFAULT_MULTIPLY_SYMBOL[] = u" \u00D7 ";

// Appends to a terminated text and remembers whether anything failed to fit,
// so the caller checks once at the end.
struct BoundedText {
    char16_t* text;
    std::size_t length;
    bool overflowed;

    void Append(const char16_t* piece)
    {
        if (overflowed) return;
        std::size_t pieceLength = TextLength(piece);
        if (length + pieceLength + 1 > static_cast<std::size_t>(MAX_ARG_LEN)) {
            overflowed = true;
            return;
        }
        for (std::size_t i = 0; i <= pieceLength; ++i) text[length + i] = piece[i];
        length += pieceLength;
    }
};

}  // namespace

// The pieces are joined by the symbol rather than each ending in it and the
// last one trimmed afterwards: the same text, but a piece never has to be
// formatted into a buffer of its own, so no symbol length can cut one short.
std::int32_t FormatFactors(const FactorList& factors, const char16_t* multiplySymbol, const char16_t* powerSymbol,
                           OutputRadix radix, char16_t* out)
{
    const char16_t* joiner =
        (multiplySymbol != nullptr && multiplySymbol[0] != 0) ? multiplySymbol : DEFAULT_MULTIPLY_SYMBOL;
    out[0] = 0;

    BoundedText result{out, 0, false};
    char16_t number[VALUE_TEXT_CAPACITY];
    bool first = true;
    for (std::int32_t i = 0; i < factors.count; ++i) {
        FormatValue(factors.factors[i], radix, number);
        std::uint32_t exponent = factors.exponents[i];
        bool withPower = powerSymbol != nullptr && exponent > 1;
        std::uint32_t repetitions = withPower ? 1 : exponent;
        for (std::uint32_t r = 0; r < repetitions; ++r) {
            if (!first) result.Append(joiner);
            first = false;
            result.Append(number);
            if (withPower) {
                char16_t exponentText[VALUE_TEXT_CAPACITY];
                FormatValue(exponent, radix, exponentText);
                result.Append(powerSymbol);
                result.Append(exponentText);
            }
        }
    }
    if (result.overflowed) {
        out[0] = 0;
        return FORMAT_RESULT_TOO_LONG;
    }
    return 0;
}
