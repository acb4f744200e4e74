#include "numtheory/detail/paired_sprp.h"

#include <bit>
#include <cstdint>

// Miller's test (G. L. Miller, 1976; M. O. Rabin, 1980) to base 2: with
// n - 1 = d 2^s, d odd, n passes when 2^d = +-1 or 2^(d 2^r) = -1 for some
// 0 < r < s. Here 2^(n-1) is built left to right over all the bits of n - 1,
// so both moduli take the same number of steps whatever their s: after the
// bit of weight 2^i the value is 2^floor((n-1) / 2^i), which is 2^d at
// i = s and 2^(d 2^(s-i)) below it, where each lane watches for +-1 or -1.

namespace {

struct Lane {
    const Montgomery& mont;
    std::uint64_t exponent;  // n - 1
    int s;                   // trailing zeros of n - 1
    std::uint64_t one;
    std::uint64_t minus_one;
    std::uint64_t x;
    bool passes = false;

    explicit Lane(const Montgomery& m)
        : mont(m),
          exponent(m.Modulus() - 1),
          s(std::countr_zero(m.Modulus() - 1)),
          one(m.One()),
          minus_one(m.Modulus() - m.One()),
          x(m.Add(m.One(), m.One()))
    {
    }

    // Squares (and doubles when bit i of n - 1 is set), then checks.
    void Step(int i)
    {
        x = mont.Square(x);
        const std::uint64_t doubled = mont.Add(x, x);
        x = ((exponent >> i) & 1) != 0 ? doubled : x;
        if (i == s) {
            passes = passes || x == one || x == minus_one;
        } else if (i < s && i > 0) {
            passes = passes || x == minus_one;
        }
    }
};

}  // namespace

void StrongProbablePrimeBase2Pair(const Montgomery& a, const Montgomery& b, bool* a_passes, bool* b_passes)
{
    Lane first(a);
    Lane second(b);
    // x starts at 2 = 2^(top bit); the top bit of n - 1 is that of n.
    const int top = static_cast<int>(std::bit_width(first.exponent)) - 1;
    for (int i = top - 1; i >= 0; --i) {
        first.Step(i);
        second.Step(i);
    }
    *a_passes = first.passes;
    *b_passes = second.passes;
}
