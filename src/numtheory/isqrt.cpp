#include "numtheory/isqrt.h"

#include <cmath>

// The double-precision root is within one of the true root for every 64-bit
// value (the conversion to double rounds, so the estimate can be one too high
// or, near 2^64, land on 2^32); one clamp and two integer corrections make it
// exact. This replaces Newton's iteration from a power of two, whose result
// it matches for every input.
std::uint64_t ISqrt64(std::uint64_t value)
{
    if (value < 2) {
        return value;
    }
    constexpr std::uint64_t MAX_ROOT = 0xFFFFFFFFull;  // floor(sqrt(2^64 - 1))
    auto root = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(value)));
    if (root > MAX_ROOT) {
        root = MAX_ROOT;
    }
    while (root * root > value) {
        --root;
    }
    while (root < MAX_ROOT && (root + 1) * (root + 1) <= value) {
        ++root;
    }
    return root;
}
