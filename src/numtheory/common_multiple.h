#pragma once

#include <cstdint>

#include "common/block_allocator.h"

// Status codes of LcmOfList (the Windows system error numbers).
constexpr std::int32_t LCM_NOT_ENOUGH_MEMORY = 8;
constexpr std::int32_t LCM_ARITHMETIC_OVERFLOW = 534;

// Largest power of prime p dividing every value (values nonzero, p >= 2);
// 1 as soon as one value is not divisible by p.
std::uint64_t PrimePowerInAll(const std::uint64_t* values, std::uint32_t count, std::uint64_t p);

// Greatest common factor of count nonzero values; 0 for an empty list.
std::uint64_t GcfOfList(const std::uint64_t* values, std::uint32_t count);

// Least common multiple of count values. Returns 0 and stores the result,
// 8 when an allocation fails, 534 when the multiple exceeds 2^64 - 1,
// -1 when count is 0 or result is null. result is written only on 0.
std::int32_t LcmOfList(const std::uint64_t* values, std::uint32_t count, std::uint64_t* result);

// The same with an explicit heap, so tests can make allocations fail.
std::int32_t LcmOfList(const std::uint64_t* values, std::uint32_t count, std::uint64_t* result,
                       const BlockAllocator& heap);
