#pragma once

#include <cstdint>

// Largest power of prime p dividing every value (values nonzero, p >= 2);
// 1 as soon as one value is not divisible by p.
std::uint64_t PrimePowerInAll(const std::uint64_t* values, std::uint32_t count, std::uint64_t p);
