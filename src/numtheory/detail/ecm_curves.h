// Curve arithmetic for the elliptic-curve method: Montgomery curves
// B y^2 = x^3 + A x^2 + x in (X : Z) coordinates (P. L. Montgomery,
// "Speeding the Pollard and elliptic curve methods of factorization",
// Math. Comp. 48, 1987), on LANES curves modulo the same n at once.
//
// Contract: every routine works on residues in the forms of Arith (the
// Montgomery class or one of its lazy variants, montgomery_lazy.h) and only
// ever feeds sums and differences of products' results to products, as the
// lazy variants require. Nothing here decides bounds or gcds.
#pragma once

#include <cstdint>
#include <type_traits>
#include <utility>

#include "numtheory/detail/modular_inverse.h"
#include "numtheory/detail/montgomery.h"

// One curve's ladder step is a chain of three dependent Montgomery products,
// so a single curve leaves the multiplier idle most of the time. Two curves
// (same n, different parameters) advanced in lockstep interleave their
// instructions, and the pair costs little more than one.
constexpr int LANES = 2;

// The residue type of an arithmetic: a 64-bit word for the scalar classes,
// or a vector of residues for one that works on several curves per lane.
template <typename Arith>
using ValueOf = std::remove_cvref_t<decltype(std::declval<const Arith&>().One())>;

// One point on each of the LANES curves; only x/z matters (P and -P share it).
template <typename Value>
struct CurvePointsOf {
    Value x[LANES];
    Value z[LANES];
};
using CurvePoints = CurvePointsOf<std::uint64_t>;

template <typename Arith>
class CurvePair {
public:
    using Value = ValueOf<Arith>;
    using Points = CurvePointsOf<Value>;

    // a24[l] = (A_l + 2) / 4, the only curve constant the formulas use.
    CurvePair(const Arith& arith, const Value (&a24)[LANES]) : m_(arith)
    {
#pragma GCC unroll LANES
        for (int l = 0; l < LANES; ++l) {
            a24_[l] = a24[l];
        }
    }

    const Arith& Arithmetic() const { return m_; }

    // 2P: X = (X + Z)^2 (X - Z)^2, Z = 4XZ ((X - Z)^2 + a24 4XZ), with
    // 4XZ = (X + Z)^2 - (X - Z)^2; 2 squarings and 3 multiplications.
    Points Double(const Points& p) const
    {
        Points r;
#pragma GCC unroll LANES
        for (int l = 0; l < LANES; ++l) {
            const Value s = m_.Square(m_.Add(p.x[l], p.z[l]));
            const Value d = m_.Square(m_.Sub(p.x[l], p.z[l]));
            const Value t = m_.Sub(s, d);
            r.x[l] = m_.Mul(s, d);
            r.z[l] = m_.Mul(t, m_.Add(d, m_.Mul(a24_[l], t)));
        }
        return r;
    }

    // P + Q from D = P - Q ("differential addition"):
    // X = Z_D (U + V)^2, Z = X_D (U - V)^2 with U = (X_P - Z_P)(X_Q + Z_Q),
    // V = (X_P + Z_P)(X_Q - Z_Q); 4 multiplications and 2 squarings.
    Points Add(const Points& p, const Points& q, const Points& diff) const
    {
        Points r;
#pragma GCC unroll LANES
        for (int l = 0; l < LANES; ++l) {
            const Value u = m_.Mul(m_.Sub(p.x[l], p.z[l]), m_.Add(q.x[l], q.z[l]));
            const Value v = m_.Mul(m_.Add(p.x[l], p.z[l]), m_.Sub(q.x[l], q.z[l]));
            r.x[l] = m_.Mul(diff.z[l], m_.Square(m_.Add(u, v)));
            r.z[l] = m_.Mul(diff.x[l], m_.Square(m_.Sub(u, v)));
        }
        return r;
    }

    // The same when D = (x : 1): Z_D = 1 saves a multiplication.
    Points AddUnitDifference(const Points& p, const Points& q, const Value (&x)[LANES]) const
    {
        Points r;
#pragma GCC unroll LANES
        for (int l = 0; l < LANES; ++l) {
            const Value u = m_.Mul(m_.Sub(p.x[l], p.z[l]), m_.Add(q.x[l], q.z[l]));
            const Value v = m_.Mul(m_.Add(p.x[l], p.z[l]), m_.Sub(q.x[l], q.z[l]));
            r.x[l] = m_.Square(m_.Add(u, v));
            r.z[l] = m_.Mul(x[l], m_.Square(m_.Sub(u, v)));
        }
        return r;
    }

private:
    const Arith& m_;
    Value a24_[LANES];
};

// Inverts values[0 .. count) in place (Montgomery forms) with one modular
// inverse and 3 (count - 1) products (Montgomery's simultaneous inversion,
// in the 1987 paper). Returns 1 on success; otherwise gcd(product, n) > 1,
// a divisor of n or n itself, and leaves values unspecified.
//
// The products form two chains, over the first and the second half of the
// values, taken in lockstep: each product of a single chain waits on the one
// before, so two independent chains take little more time than one of half
// the length. The two halves' totals are then inverted together.
inline std::uint64_t InvertAll(const Montgomery& mont, std::uint64_t* values, std::uint64_t* prefix, int count)
{
    const int half = count / 2;  // the first chain is [0, half), the second [half, count)
    prefix[0] = values[0];
    prefix[half] = values[half];
    for (int i = 1; i < half; ++i) {
        prefix[i] = mont.Mul(prefix[i - 1], values[i]);
        prefix[half + i] = mont.Mul(prefix[half + i - 1], values[half + i]);
    }
    if (count > 1 && count % 2 != 0) {  // the odd one out, last of the second chain
        prefix[count - 1] = mont.Mul(prefix[count - 2], values[count - 1]);
    }
    const bool twoChains = half > 0;
    const std::uint64_t firstTotal = twoChains ? prefix[half - 1] : mont.One();
    const std::uint64_t secondTotal = prefix[count - 1];
    const std::uint64_t plain = mont.FromForm(mont.Mul(firstTotal, secondTotal));
    std::uint64_t g = mont.Modulus();
    const std::uint64_t inversePlain = plain == 0 ? 0 : InverseModN(plain, mont.Modulus(), &g);
    if (inversePlain == 0) {
        return g;
    }
    const std::uint64_t inverseOfBoth = mont.ToForm(inversePlain);
    // (v_0 ... v_i)^-1 of each chain, from the last value of the chain down.
    std::uint64_t firstInverse = mont.Mul(inverseOfBoth, secondTotal);
    std::uint64_t secondInverse = mont.Mul(inverseOfBoth, firstTotal);
    if (count > 1 && count % 2 != 0) {
        const std::uint64_t value = values[count - 1];
        values[count - 1] = mont.Mul(secondInverse, prefix[count - 2]);
        secondInverse = mont.Mul(secondInverse, value);
    }
    for (int i = half - 1; i > 0; --i) {
        const std::uint64_t first = values[i];
        const std::uint64_t second = values[half + i];
        values[i] = mont.Mul(firstInverse, prefix[i - 1]);
        values[half + i] = mont.Mul(secondInverse, prefix[half + i - 1]);
        firstInverse = mont.Mul(firstInverse, first);
        secondInverse = mont.Mul(secondInverse, second);
    }
    if (twoChains) {
        values[0] = firstInverse;
    }
    values[half] = secondInverse;
    return 1;
}

// Suyama's curves, one per parameter sigma[l] (H. Suyama,
// 1985; R. P. Brent, "Some integer factorization algorithms using elliptic
// curves", 1986): u = sigma^2 - 5, v = 4 sigma, starting point x = u^3 / v^3,
// (A + 2) / 4 = (v - u)^3 (3u + v) / (16 u^3 v). Their group orders are
// divisible by 12, which makes them likelier to be smooth than a random
// number of their size. One inverse of 16 u^3 v^4 serves both fractions of a
// curve, and one inversion all the curves. Returns 1 with x and a24 set
// (Montgomery forms), or a divisor g > 1 of n (possibly n) when some
// denominator shares a factor with n.
template <int COUNT>
std::uint64_t SetUpSuyamaCurves(const Montgomery& mont, const std::uint64_t (&sigma)[COUNT], std::uint64_t (&x)[COUNT],
                                std::uint64_t (&a24)[COUNT])
{
    std::uint64_t u3[COUNT];
    std::uint64_t v3[COUNT];
    std::uint64_t sixteenU3V[COUNT];
    std::uint64_t numerator[COUNT];
    std::uint64_t denominator[COUNT];
    std::uint64_t prefix[COUNT];
    const std::uint64_t five = mont.ToForm(5);
    const std::uint64_t sixteen = mont.ToForm(16);
    for (int l = 0; l < COUNT; ++l) {
        const std::uint64_t s = mont.ToForm(sigma[l]);
        const std::uint64_t u = mont.Sub(mont.Square(s), five);
        const std::uint64_t v = mont.Add(mont.Add(s, s), mont.Add(s, s));
        u3[l] = mont.Mul(mont.Square(u), u);
        v3[l] = mont.Mul(mont.Square(v), v);
        sixteenU3V[l] = mont.Mul(sixteen, mont.Mul(u3[l], v));
        denominator[l] = mont.Mul(sixteenU3V[l], v3[l]);
        const std::uint64_t vMinusU = mont.Sub(v, u);
        const std::uint64_t threeUPlusV = mont.Add(mont.Add(mont.Add(u, u), u), v);
        numerator[l] = mont.Mul(mont.Mul(mont.Square(vMinusU), vMinusU), threeUPlusV);
    }
    if (const std::uint64_t g = InvertAll(mont, denominator, prefix, COUNT); g != 1) {
        return g;
    }
    for (int l = 0; l < COUNT; ++l) {
        x[l] = mont.Mul(mont.Mul(u3[l], sixteenU3V[l]), denominator[l]);
        a24[l] = mont.Mul(numerator[l], mont.Mul(v3[l], denominator[l]));
    }
    return 1;
}
