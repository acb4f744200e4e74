// Greatest common divisor by Stein's binary algorithm: shifts and
// subtractions only, which beats Euclid's 64-bit divisions on x86-64.
#pragma once

#include <bit>
#include <cstdint>

namespace tovrin::numtheory::detail {

inline std::uint64_t BinaryGcd(std::uint64_t a, std::uint64_t b)
{
    if (a == 0) {
        return b;
    }
    if (b == 0) {
        return a;
    }
    const int shift = std::countr_zero(a | b);
    a >>= std::countr_zero(a);
    do {
        b >>= std::countr_zero(b);
        if (a > b) {
            const std::uint64_t t = a;
            a = b;
            b = t;
        }
        b -= a;
    } while (b != 0);
    return a << shift;
}

}  // namespace tovrin::numtheory::detail
