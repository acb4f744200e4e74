// Montgomery's product and sum (montgomery.h) with no branch on a value:
// every correction and every select is a conditional move. The chains of
// the primality tests need it: GCC turns a plain condition there (a
// product's correction, a select by a bit of n) into a branch, which is
// mispredicted half the time and throws away the work of every chain in
// flight. Written out on x86-64; elsewhere the bit operations stand in,
// at two more steps on each chain.
#pragma once

#include <cstdint>

#include "numtheory/detail/montgomery.h"
#include "numtheory/detail/wide_integers.h"

namespace tovrin::numtheory::detail {

#if defined(__x86_64__)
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

class BranchFreeMontgomery {
public:
    explicit BranchFreeMontgomery(const Montgomery& mont) : n_(mont.Modulus()), inverse_(mont.Inverse()) {}

    // a b / R + c mod n, for c < n; c joins the high half off the chain.
    std::uint64_t MulAdd(std::uint64_t a, std::uint64_t b, std::uint64_t c) const
    {
        const UInt128 t = static_cast<UInt128>(a) * b;
        const std::uint64_t m = static_cast<std::uint64_t>(t) * inverse_;
        const std::uint64_t highPlusC = Add(static_cast<std::uint64_t>(t >> 64), c);
        const auto mnHigh = static_cast<std::uint64_t>((static_cast<UInt128>(m) * n_) >> 64);
        const std::uint64_t difference = highPlusC - mnHigh;
        return SelectIfAtLeast(highPlusC, mnHigh, difference, difference + n_);
    }
    std::uint64_t Mul(std::uint64_t a, std::uint64_t b) const { return MulAdd(a, b, 0); }

    std::uint64_t Add(std::uint64_t a, std::uint64_t b) const
    {
        const std::uint64_t gap = n_ - b;  // compared against, as Montgomery::Add does
        return SelectIfAtLeast(a, gap, a - gap, a + b);
    }

private:
    std::uint64_t n_;
    std::uint64_t inverse_;
};

}  // namespace tovrin::numtheory::detail
