// The wide curves (ecm_wide.h): the scalar curves' formulas, stage 1 and
// baby and giant steps (ecm_curves.h, ecm_stage1.h, ecm_stage2.h), run on
// WideMontgomery, whose residue is a vector of eight.
//
// This file alone is built for AVX-512 IFMA, and the driver calls it only
// when the processor has it. So that no other code ever runs instructions
// of this build, nothing here may emit a function that other files share:
// everything of its own is in an unnamed namespace, the shared templates are
// instantiated only for the wide residue type, and the scalar arithmetic is
// reached through InvertWideForms, defined elsewhere. The test
// `wide_isolation` reads this file's object and holds it to that.
#include "numtheory/detail/ecm_wide.h"

#include <bit>

#include "numtheory/detail/ecm_bounds.h"
#include "numtheory/detail/ecm_curves.h"
#include "numtheory/detail/ecm_stage1.h"
#include "numtheory/detail/ecm_stage2.h"
#include "numtheory/detail/wide_montgomery.h"

namespace {

using WidePoints = CurvePointsOf<WideValue>;

// The vectors' residues as one array of WIDE_CURVES, lane by lane.
void StoreAll(const WideMontgomery& arith, std::uint64_t n, const WideValue (&v)[LANES],
              std::uint64_t (&out)[WIDE_CURVES])
{
#pragma GCC unroll LANES
    for (int l = 0; l < LANES; ++l) {
        arith.StoreReduced(v[l], n, out + l * WIDE_LANE_RESIDUES);
    }
}

// Brings the points to Z = 1 as the scalar stage 2 does (one inversion for
// all), but the products of the simultaneous inversion run on the vectors:
// for each vector, two chains over the halves of the points, in lockstep
// (a chain of dependent products runs at their latency), and only the
// sixteen totals go to the scalar inverse. z is replaced by 1/z.
template <int POINTS>
std::uint64_t InvertPoints(const WideMontgomery& arith, const WideModulus& modulus, WideValue (&z)[LANES][POINTS])
{
    constexpr int HALF = POINTS / 2;  // chains [0, HALF) and [HALF, POINTS)
    static_assert(HALF >= 1 && POINTS - HALF <= HALF + 1);
    WideValue prefix[LANES][POINTS];
#pragma GCC unroll LANES
    for (int l = 0; l < LANES; ++l) {
        prefix[l][0] = z[l][0];
        prefix[l][HALF] = z[l][HALF];
    }
    for (int i = 1; i < POINTS - HALF; ++i) {
#pragma GCC unroll LANES
        for (int l = 0; l < LANES; ++l) {
            if (i < HALF) {
                prefix[l][i] = arith.Mul(prefix[l][i - 1], z[l][i]);
            }
            prefix[l][HALF + i] = arith.Mul(prefix[l][HALF + i - 1], z[l][HALF + i]);
        }
    }
    WideValue totals[LANES];
#pragma GCC unroll LANES
    for (int l = 0; l < LANES; ++l) {
        totals[l] = arith.Mul(prefix[l][HALF - 1], prefix[l][POINTS - 1]);
    }
    std::uint64_t inverses[WIDE_CURVES];
    StoreAll(arith, modulus.n, totals, inverses);
    if (const std::uint64_t g = InvertWideForms(modulus, inverses, WIDE_CURVES); g != 1) {
        return g;
    }
    // (z_0 ... z_i)^-1 of each chain, from its last point down.
    WideValue first[LANES];
    WideValue second[LANES];
#pragma GCC unroll LANES
    for (int l = 0; l < LANES; ++l) {
        const WideValue both = arith.Load(inverses + l * WIDE_LANE_RESIDUES);
        first[l] = arith.Mul(both, prefix[l][POINTS - 1]);
        second[l] = arith.Mul(both, prefix[l][HALF - 1]);
    }
    for (int i = POINTS - HALF - 1; i > 0; --i) {
#pragma GCC unroll LANES
        for (int l = 0; l < LANES; ++l) {
            const WideValue value = z[l][HALF + i];
            z[l][HALF + i] = arith.Mul(second[l], prefix[l][HALF + i - 1]);
            second[l] = arith.Mul(second[l], value);
            if (i < HALF) {
                const WideValue firstValue = z[l][i];
                z[l][i] = arith.Mul(first[l], prefix[l][i - 1]);
                first[l] = arith.Mul(first[l], firstValue);
            }
        }
    }
#pragma GCC unroll LANES
    for (int l = 0; l < LANES; ++l) {
        z[l][0] = first[l];
        z[l][HALF] = second[l];
    }
    return 1;
}

// Stage 2's planned pairs (ecm_stage2.h) as one list, giant step by giant
// step.
struct PlannedPair {
    unsigned char giant;
    unsigned char baby;
};

template <int B1, int B2>
struct PairList {
    static constexpr int COUNT = [] {
        int count = 0;
        for (const BabyMask mask : Stage2Tables<B1, B2>::PLAN.masks) {
            count += std::popcount(mask);
        }
        return count;
    }();
    PlannedPair pair[COUNT];
};

template <int B1, int B2>
constexpr PairList<B1, B2> MakePairList()
{
    using Plan = Stage2Plan<B1, B2>;
    static_assert(Plan::GIANTS <= 256 && MAX_BABIES <= 256, "indices fit a byte");
    PairList<B1, B2> list{};
    int k = 0;
    for (int m = 1; m < Plan::GIANTS; ++m) {
        for (int i = 0; i < Plan::BABY_COUNT; ++i) {
            if ((Stage2Tables<B1, B2>::PLAN.masks[m] >> i) & 1) {
                list.pair[k++] = {static_cast<unsigned char>(m), static_cast<unsigned char>(i)};
            }
        }
    }
    return list;
}

template <int B1, int B2>
constexpr PairList<B1, B2> PAIR_LISTS = MakePairList<B1, B2>();

// Stage 2 as in the scalar RunStage2 (ecm_stage2.h), leaving each curve's
// product of x(G(m)) - x([j]Q) times stage 1's Z in result.stage2.
template <int B1, int B2>
std::uint64_t RunWideStage2(const CurvePair<WideMontgomery>& curves, const WideModulus& modulus, const WidePoints& q,
                            WideBatchResult& result)
{
    using Plan = Stage2Plan<B1, B2>;
    constexpr int D = Plan::D;
    constexpr int BABY_COUNT = Plan::BABY_COUNT;
    constexpr int GIANTS = Plan::GIANTS;
    constexpr int POINTS = BABY_COUNT + GIANTS - 1;
    const WideMontgomery& arith = curves.Arithmetic();

    WidePoints odd[D / 4 + 1];
    WidePoints q2;
    MakeBabySteps<D>(curves, q, odd, q2);
    WidePoints giant[GIANTS];
    MakeGiantSteps<D, GIANTS>(curves, odd, q2, giant);

    WideValue z[LANES][POINTS];
#pragma GCC unroll LANES
    for (int l = 0; l < LANES; ++l) {
        for (int i = 0; i < BABY_COUNT; ++i) {
            z[l][i] = odd[Plan::BABY.j[i] / 2].z[l];
        }
        for (int m = 1; m < GIANTS; ++m) {
            z[l][BABY_COUNT + m - 1] = giant[m].z[l];
        }
    }
    if (const std::uint64_t g = InvertPoints<POINTS>(arith, modulus, z); g != 1) {
        return g;
    }
    // Each point's x / z over its 1 / z, in place: x[l][i] for the baby steps,
    // x[l][BABY_COUNT + m - 1] for G(m) (a stack frame of over 100 KB
    // already, so no second array).
    WideValue(&x)[LANES][POINTS] = z;
#pragma GCC unroll LANES
    for (int l = 0; l < LANES; ++l) {
        for (int i = 0; i < BABY_COUNT; ++i) {
            x[l][i] = arith.Mul(odd[Plan::BABY.j[i] / 2].x[l], z[l][i]);
        }
        for (int m = 1; m < GIANTS; ++m) {
            x[l][BABY_COUNT + m - 1] = arith.Mul(giant[m].x[l], z[l][BABY_COUNT + m - 1]);
        }
    }

    // The pairs in one flat list, four running products per vector: each
    // product's chain waits on the one before, and eight chains keep the
    // multipliers busy where the scalar loop's two per curve would not.
    using Pairs = PairList<B1, B2>;
    constexpr int RUNNING = 4;
    WideValue product[LANES][RUNNING];
#pragma GCC unroll LANES
    for (int l = 0; l < LANES; ++l) {
        product[l][0] = q.z[l];
        for (int r = 1; r < RUNNING; ++r) {
            product[l][r] = arith.One();
        }
    }
    int p = 0;
    for (; p + RUNNING <= Pairs::COUNT; p += RUNNING) {
#pragma GCC unroll RUNNING
        for (int r = 0; r < RUNNING; ++r) {
            const PlannedPair pair = PAIR_LISTS<B1, B2>.pair[p + r];
#pragma GCC unroll LANES
            for (int l = 0; l < LANES; ++l) {
                product[l][r] = arith.Mul(product[l][r], arith.Sub(x[l][BABY_COUNT + pair.giant - 1], x[l][pair.baby]));
            }
        }
    }
    for (; p < Pairs::COUNT; ++p) {
        const PlannedPair pair = PAIR_LISTS<B1, B2>.pair[p];
#pragma GCC unroll LANES
        for (int l = 0; l < LANES; ++l) {
            product[l][0] = arith.Mul(product[l][0], arith.Sub(x[l][BABY_COUNT + pair.giant - 1], x[l][pair.baby]));
        }
    }
    WideValue total[LANES];
#pragma GCC unroll LANES
    for (int l = 0; l < LANES; ++l) {
        total[l] = product[l][0];
        for (int r = 1; r < RUNNING; ++r) {
            total[l] = arith.Mul(total[l], product[l][r]);
        }
    }
    StoreAll(arith, modulus.n, total, result.stage2);
    return 1;
}

template <SizeClass SIZE>
std::uint64_t RunBatch(const WideModulus& modulus, const std::uint64_t (&x)[WIDE_CURVES],
                       const std::uint64_t (&a24)[WIDE_CURVES], WideBatchResult& result)
{
    const WideMontgomery arith(modulus);
    WideValue start[LANES];
    WideValue constants[LANES];
#pragma GCC unroll LANES
    for (int l = 0; l < LANES; ++l) {
        start[l] = arith.Load(x + l * WIDE_LANE_RESIDUES);
        constants[l] = arith.Load(a24 + l * WIDE_LANE_RESIDUES);
    }
    const CurvePair<WideMontgomery> curves(arith, constants);
    const WidePoints q = Ladder(curves, start, Stage1Multiplier<1, SIZE.wide.b1>::K);
    StoreAll(arith, modulus.n, q.z, result.stage1Z);
    return RunWideStage2<SIZE.wide.b1, SIZE.wide.b2>(curves, modulus, q, result);
}

template <int I>
std::uint64_t RunForClass(const WideModulus& modulus, int sizeClass, const std::uint64_t (&x)[WIDE_CURVES],
                          const std::uint64_t (&a24)[WIDE_CURVES], WideBatchResult& result)
{
    if constexpr (I + 1 < SIZE_CLASS_COUNT) {
        if (sizeClass != I) {
            return RunForClass<I + 1>(modulus, sizeClass, x, a24, result);
        }
    }
    if constexpr (SIZE_CLASSES[I].wide.b1 != 0) {
        return RunBatch<SIZE_CLASSES[I]>(modulus, x, a24, result);
    } else {
        return modulus.n;  // not a wide class: the driver never asks
    }
}

}  // namespace

std::uint64_t RunWideCurves(const WideModulus& modulus, int sizeClass, const std::uint64_t (&x)[WIDE_CURVES],
                            const std::uint64_t (&a24)[WIDE_CURVES], WideBatchResult& result)
{
    return RunForClass<0>(modulus, sizeClass, x, a24, result);
}
