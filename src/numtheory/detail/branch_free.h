// Selects and carries as conditional moves. GCC compiles a plain condition
// on a value to a branch wherever it judges it predictable, and on the bits
// of a modulus or of a gcd's operands it is not: a mispredicted branch costs
// more than the whole step it guards. Written out on x86-64; elsewhere the
// bit operations stand in, at two more steps each.
#pragma once

#include <cstdint>

namespace tovrin::numtheory::detail {

#if defined(__x86_64__)
// sum + addend mod 2^64, or replacement when that addition carries.
inline std::uint64_t AddOrOnCarry(std::uint64_t sum, std::uint64_t addend, std::uint64_t replacement)
{
    __asm__("add %1, %0\n\tcmovc %2, %0" : "+r"(sum) : "r"(addend), "r"(replacement) : "cc");
    return sum;
}

// a when cond is nonzero, else b.
inline std::uint64_t Select(std::uint64_t cond, std::uint64_t a, std::uint64_t b)
{
    __asm__("test %1, %1\n\tcmovnz %2, %0" : "+r"(b) : "r"(cond), "r"(a) : "cc");
    return b;
}

// a when x >= y, else b.
inline std::uint64_t SelectIfAtLeast(std::uint64_t x, std::uint64_t y, std::uint64_t a, std::uint64_t b)
{
    __asm__("cmp %2, %3\n\tcmovae %1, %0" : "+r"(b) : "r"(a), "r"(y), "r"(x) : "cc");
    return b;
}
#else
inline std::uint64_t AddOrOnCarry(std::uint64_t sum, std::uint64_t addend, std::uint64_t replacement)
{
    const std::uint64_t total = sum + addend;
    const std::uint64_t mask = 0 - static_cast<std::uint64_t>(total < addend);
    return total ^ ((replacement ^ total) & mask);
}

inline std::uint64_t Select(std::uint64_t cond, std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t mask = 0 - static_cast<std::uint64_t>(cond != 0);
    return b ^ ((a ^ b) & mask);
}

inline std::uint64_t SelectIfAtLeast(std::uint64_t x, std::uint64_t y, std::uint64_t a, std::uint64_t b)
{
    const std::uint64_t mask = 0 - static_cast<std::uint64_t>(x >= y);
    return b ^ ((a ^ b) & mask);
}
#endif

}  // namespace tovrin::numtheory::detail
