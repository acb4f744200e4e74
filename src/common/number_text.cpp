#include "common/number_text.h"

std::size_t FormatUnsigned(std::uint64_t value, unsigned base, char16_t* out)
{
    static constexpr char16_t digits[] = u"0123456789ABCDEF";
    char16_t reversed[NUMBER_TEXT_CAPACITY];
    std::size_t count = 0;
    do {
        reversed[count++] = digits[value % base];
        value /= base;
    } while (value != 0);
    for (std::size_t i = 0; i < count; ++i) out[i] = reversed[count - 1 - i];
    out[count] = 0;
    return count;
}
