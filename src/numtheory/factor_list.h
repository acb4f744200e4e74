#pragma once

#include <cstdint>

// No 64-bit value has more distinct prime factors: 2*3*5*...*47 < 2^64,
// while the product of the first 16 primes exceeds it.
constexpr int MAX_FACTORS = 15;

// A prime factorization: distinct primes ascending, each with its exponent
// (1 to 63). Slots at and beyond count are not meaningful.
struct FactorList {
    std::int32_t count;
    std::uint64_t factors[MAX_FACTORS];
    std::uint32_t exponents[MAX_FACTORS];
};

// Factors value >= 2 into list and returns the number of entries (1..15),
// also stored in count. For 0 and 1 returns -1 and leaves list untouched.
// Slots past count are never written. Pure, reentrant, allocation-free.
std::int32_t Factorize(std::uint64_t value, FactorList* list);
