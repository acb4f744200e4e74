#pragma once

#include <cstdint>

// The largest prime below 2^64: 2^64 - 59.
constexpr std::uint64_t LARGEST_PRIME_64 = 18446744073709551557ull;

// Smallest prime >= value, or 0 when there is none below 2^64
// (value > LARGEST_PRIME_64).
std::uint64_t NextPrimeFrom(std::uint64_t value);

// Largest prime <= value, or 0 when value < 2.
std::uint64_t PreviousPrimeFrom(std::uint64_t value);
