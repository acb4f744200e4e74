#pragma once

#include <cstdint>

// 1 when value has exactly two divisors (so 0 and 1 are not prime), else 0.
// Exact for every 64-bit value; pure, reentrant, allocation-free.
int IsPrime64(std::uint64_t value);
