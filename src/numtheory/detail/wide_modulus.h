// The constants of one odd modulus n in [2^34, 2^64) for the wide curves'
// arithmetic (wide_montgomery.h), worked out by the scalar side.
#pragma once

#include <cstdint>

struct WideModulus {
    std::uint64_t n;
    std::uint64_t negativeInverse52;  // -n^-1 mod 2^52
    std::uint64_t rModN;              // 2^104 mod n, the form of 1
};
