#include "numtheory/detail/ecm.h"

#include <bit>

#include "numtheory/detail/ecm_curves.h"
#include "numtheory/detail/ecm_stage1.h"
#include "numtheory/detail/ecm_stage2.h"
#include "numtheory/detail/montgomery.h"
#include "numtheory/detail/montgomery_lazy.h"

// The driver of the elliptic-curve method (H. W. Lenstra, 1987): curves in
// pairs (LANES), each through stage 1 to B1 and stage 2 to B2, until one
// splits n. The bounds depend on n's size, since its smaller prime factor
// has at most half its bits; the bounds for each size are in SIZE_CLASSES.

namespace {

struct Bounds {
    int b1;
    int b2;
};

// Per size of n: the bounds of the first pair of curves' short first level
// and those of every curve. The first level is a cheap look for the
// factors of 11 to 22 bits that a random value's cofactor often has; when
// it finds nothing only its stage 2 is lost, since stage 1 is continued to
// the full B1. Each row's bounds are those with the fewest processor
// instructions per split (curves needed times instructions per curve) on
// products of two primes of half its size, and the first level's on random
// values; near the optimum the cost is flat, within a few percent over a
// wide range of B1 and B2. The measurements are in bench/README.md.
struct SizeClass {
    int maxBits;  // for n up to this many bits
    Bounds first;
    Bounds every;
};
constexpr SizeClass SIZE_CLASSES[] = {
    // Factors up to 23 and 25 bits: below 50 bits a shorter first level
    // pays for itself.
    {46, {20, 600}, {35, 2000}},
    {50, {20, 600}, {50, 3000}},
    // Factors up to 29 bits. Random values' cofactors of this size, mostly
    // with one small and one large prime, favour these over larger bounds.
    {58, {25, 1000}, {85, 6000}},
    // Factors up to 31 bits: at these bounds a curve succeeds often enough
    // that the 200 curves practically never all fail on a product of two
    // such primes (it would then fall to rho, many times slower).
    {62, {25, 1000}, {125, 8000}},
    // Factors up to 32 bits: about 6.9 curves per product of two of them.
    {64, {25, 1000}, {150, 10000}},
};
constexpr int SIZE_CLASS_COUNT = sizeof(SIZE_CLASSES) / sizeof(SIZE_CLASSES[0]);

// Suyama's parameter of the first curve: sigma = 0 makes v vanish and 1, 3
// and 5 give singular curves (A = 2 or -2), so the sequence starts above
// every degenerate value.
constexpr std::uint64_t FIRST_SIGMA = 6;

// 200 curves: for a product of two primes of equal size, far more than the
// expected 7 or so; when all fail, Pollard-Brent (which always ends) takes
// over.
constexpr int GROUPS = 100;

// A divisor found on this group of curves, or 0.
std::uint64_t Found(const std::uint64_t (&g)[LANES], std::uint64_t n)
{
    for (int l = 0; l < LANES; ++l) {
        if (g[l] != 1 && g[l] != n) {
            return g[l];
        }
    }
    return 0;
}

// Takes the first group of curves to FIRST's bounds, then continues stage 1
// to B1. Returns a divisor, 0 when none was found, or n when the group's
// points degenerated; q then holds the point after stage 1 to B1.
template <Bounds FIRST, int B1, typename Arith>
std::uint64_t StartFirstGroup(const Montgomery& mont, const CurvePair<Arith>& curves, const std::uint64_t (&x)[LANES],
                              CurvePoints& q)
{
    q = Ladder(curves, x, Stage1Multiplier<1, FIRST.b1>::K);
    std::uint64_t g[LANES];
    RunStage2<FIRST.b1, FIRST.b2>(mont, curves, q, g);
    if (const std::uint64_t d = Found(g, mont.Modulus()); d != 0) {
        return d;
    }
    if (const std::uint64_t d = ContinueStage1<FIRST.b1, B1>(mont, curves, q); d != 1) {
        return d;
    }
    return 0;
}

// Returns a proper divisor of n or 0, and the number of curves run in
// *curvesRun.
template <SizeClass SIZE, typename Arith>
std::uint64_t TryCurvesWith(const Montgomery& mont, const Arith& arith, int* curvesRun)
{
    constexpr int B1 = SIZE.every.b1;
    constexpr int B2 = SIZE.every.b2;
    const std::uint64_t n = mont.Modulus();
    std::uint64_t firstSigma = FIRST_SIGMA;
    for (int c = 0; c < GROUPS; ++c, firstSigma += LANES) {
        *curvesRun = (c + 1) * LANES;
        std::uint64_t sigma[LANES];
        for (int l = 0; l < LANES; ++l) {
            sigma[l] = firstSigma + static_cast<std::uint64_t>(l);
        }
        std::uint64_t x[LANES];
        std::uint64_t a24[LANES];
        if (const std::uint64_t d = SetUpSuyamaCurves(mont, sigma, x, a24); d != 1) {
            if (d != n) {
                return d;
            }
            continue;  // a degenerate curve among these
        }
        const CurvePair<Arith> curves(arith, a24);
        CurvePoints q;
        if (c == 0) {
            if (const std::uint64_t d = StartFirstGroup<SIZE.first, B1>(mont, curves, x, q); d != 0) {
                if (d != n) {
                    return d;
                }
                continue;
            }
        } else {
            q = Ladder(curves, x, Stage1Multiplier<1, B1>::K);
        }
        std::uint64_t g[LANES];
        RunStage2<B1, B2>(mont, curves, q, g);
        if (const std::uint64_t d = Found(g, n); d != 0) {
            return d;
        }
    }
    return 0;
}

// The cheapest arithmetic n allows: fully lazy below 2^60, partly lazy
// below 2^62, reduced above.
template <SizeClass SIZE>
std::uint64_t TryCurves(const Montgomery& mont, int* curvesRun)
{
    if (mont.Modulus() < LazyMontgomery::MODULUS_LIMIT) {
        const LazyMontgomery lazy(mont);
        return TryCurvesWith<SIZE>(mont, lazy, curvesRun);
    }
    if (mont.Modulus() < PartlyLazyMontgomery::MODULUS_LIMIT) {
        const PartlyLazyMontgomery partlyLazy(mont);
        return TryCurvesWith<SIZE>(mont, partlyLazy, curvesRun);
    }
    return TryCurvesWith<SIZE>(mont, mont, curvesRun);
}

template <int I>
std::uint64_t TryCurvesForSize(const Montgomery& mont, int bits, int* curvesRun)
{
    if constexpr (I + 1 < SIZE_CLASS_COUNT) {
        if (bits > SIZE_CLASSES[I].maxBits) {
            return TryCurvesForSize<I + 1>(mont, bits, curvesRun);
        }
    }
    return TryCurves<SIZE_CLASSES[I]>(mont, curvesRun);
}

}  // namespace

std::uint64_t FindFactorEcm(std::uint64_t n, int* curvesRun)
{
    int unused = 0;
    const Montgomery mont(n);
    return TryCurvesForSize<0>(mont, static_cast<int>(std::bit_width(n)), curvesRun != nullptr ? curvesRun : &unused);
}
