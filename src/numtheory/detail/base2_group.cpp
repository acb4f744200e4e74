#include "numtheory/detail/base2_group.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "numtheory/detail/montgomery_branch_free.h"

namespace tovrin::numtheory::detail {

// Miller's test (G. L. Miller, 1976; M. O. Rabin, 1980) to base 2: with
// n - 1 = d 2^s, d odd, n passes when 2^d = +-1 or 2^(d 2^r) = -1 for some
// 0 < r < s. Here 2^(n-1) is built left to right over all the bits of n - 1,
// so every modulus of a group takes the same number of steps whatever its s: after the
// bit of weight 2^i the value is 2^floor((n-1) / 2^i), which is 2^d at
// i = s and 2^(d 2^(s-i)) below it, where each chain watches for +-1 or -1.
// Each test is one chain of dependent squarings, so a few chains side by
// side take little longer than one.

namespace {

struct Base2Chain {
    BranchFreeMontgomery mont;
    std::uint64_t exponent;  // n - 1
    int s;                   // trailing zeros of n - 1
    std::uint64_t one;
    std::uint64_t minusOne;
    std::uint64_t x;
    bool passes = false;

    explicit Base2Chain(const Montgomery& m)
        : mont(m),
          exponent(m.Modulus() - 1),
          s(std::countr_zero(m.Modulus() - 1)),
          one(m.One()),
          minusOne(m.Modulus() - m.One()),
          x(m.Add(m.One(), m.One()))
    {
    }

    // Squares, and doubles when bit i of n - 1 is set.
    void Step(int i) { x = mont.Mul(x, mont.DoubledIfSet(x, 0 - ((exponent >> i) & 1))); }

    // Steps, then checks.
    void StepAndLook(int i)
    {
        Step(i);
        if (i == s) {
            passes = passes || x == one || x == minusOne;
        } else if (i < s && i > 0) {
            passes = passes || x == minusOne;
        }
    }
};

}  // namespace

namespace {

template <int COUNT>
void StrongProbablePrimeBase2Lockstep(const Montgomery* moduli, bool* passes)
{
    // x starts at 2 = 2^(top bit); the top bit of n - 1 is that of n, the
    // same for every modulus of the group.
    auto chains = [moduli]<std::size_t... K>(std::index_sequence<K...>) {
        return std::array<Base2Chain, COUNT>{Base2Chain(moduli[K])...};
    }(std::make_index_sequence<COUNT>());
    const int top = static_cast<int>(std::bit_width(chains[0].exponent)) - 1;
    int firstLook = 0;
    for (const Base2Chain& chain : chains) {
        firstLook = std::max(firstLook, chain.s);
    }
    // No chain looks above its s: the bulk of the bits run without the looks.
    int i = top - 1;
    for (; i > firstLook; --i) {
#pragma GCC unroll 3
        for (Base2Chain& chain : chains) {
            chain.Step(i);
        }
    }
    for (; i >= 0; --i) {
#pragma GCC unroll 3
        for (Base2Chain& chain : chains) {
            chain.StepAndLook(i);
        }
    }
    for (int k = 0; k < COUNT; ++k) {
        passes[k] = chains[static_cast<std::size_t>(k)].passes;
    }
}

}  // namespace

void StrongProbablePrimeBase2Group(const Montgomery* moduli, int count, bool* passes)
{
    if (count == 2) {
        StrongProbablePrimeBase2Lockstep<2>(moduli, passes);
    } else {
        StrongProbablePrimeBase2Lockstep<3>(moduli, passes);
    }
}

}  // namespace tovrin::numtheory::detail
