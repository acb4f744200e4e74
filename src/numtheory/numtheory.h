// The number-theory kernels on unsigned 64-bit integers. Every routine is
// exact for every 64-bit input, pure, reentrant and allocation-free.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tovrin::numtheory {

// ---- primes -----------------------------------------------------------------

// 1 when value has exactly two divisors (so 0 and 1 are not prime), else 0.
int IsPrime64(std::uint64_t value);

// The largest prime below 2^64: 2^64 - 59.
constexpr std::uint64_t LARGEST_PRIME_64 = 18446744073709551557ull;

// Smallest prime >= value, or 0 when there is none below 2^64
// (value > LARGEST_PRIME_64).
std::uint64_t NextPrimeFrom(std::uint64_t value);

// Largest prime <= value, or 0 when value < 2.
std::uint64_t PreviousPrimeFrom(std::uint64_t value);

// ---- roots ------------------------------------------------------------------

// Floor of the square root; values below 2 are their own root.
// ISqrt64(18446744073709551615) == 4294967295. Integer arithmetic only, so
// the result and the absence of floating-point exceptions do not depend on
// the caller's floating-point control word.
std::uint64_t ISqrt64(std::uint64_t value);

// ---- factorization ----------------------------------------------------------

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
// Slots past count are never written. Allocation-free.
std::int32_t Factorize(std::uint64_t value, FactorList* list);

// ---- common factor and multiple ---------------------------------------------

// Greatest common factor of count nonzero values; 0 for an empty list (and
// for a list holding 0).
std::uint64_t GcfOfList(const std::uint64_t* values, std::uint32_t count);

// Status codes of LcmOfList (the Windows system error numbers, which the
// caller reports as they are). The kernel allocates nothing, so it never
// returns LCM_NOT_ENOUGH_MEMORY; the code stays part of what its callers
// report, should a kernel that allocates ever return it.
constexpr std::int32_t LCM_NOT_ENOUGH_MEMORY = 8;
constexpr std::int32_t LCM_ARITHMETIC_OVERFLOW = 534;

// Least common multiple of count values; values below 2 contribute nothing.
// Returns 0 and stores the result, LCM_ARITHMETIC_OVERFLOW when the multiple
// exceeds 2^64 - 1, -1 when count is 0 or result is null. result is written
// only on 0. Allocation-free.
std::int32_t LcmOfList(const std::uint64_t* values, std::uint32_t count, std::uint64_t* result);

}  // namespace tovrin::numtheory
