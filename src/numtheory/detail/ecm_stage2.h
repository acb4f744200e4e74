// Stage 2 of the elliptic-curve method: after stage 1 left Q = kP, look for
// one more prime q in (B1, B2] of the group order, i.e. qQ the identity
// modulo a prime p of n (Montgomery's "standard continuation" with the
// baby-step giant-step pairing of his 1987 paper).
//
// Every prime q in (B1, B2] is written q = D m +- j with j coprime to the
// giant step D and j < D / 2. [D m]Q and [j]Q have the same x modulo p
// exactly when [D m -+ j]Q is the identity modulo p for one of the two
// signs, so one product per pair (m, j) covers both primes. All the points
// are first brought to Z = 1 with a single inversion, so a pair then costs
// one subtraction and one multiplication.
//
// Contract: RunStage2 takes Q on LANES curves (any Z) and stores in g[l]
// the gcd of n with what curve l accumulated: 1 when it found nothing, a
// proper divisor, or n when it found every factor at once (or stage 1
// already had, which it then reports as stage 1's gcd). The prime pairs
// are chosen at compile time for each pair of bounds.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#include "numtheory/detail/binary_gcd.h"
#include "numtheory/detail/ecm_curves.h"
#include "numtheory/detail/montgomery.h"
#include "numtheory/detail/small_primes.h"

// The giant step: 210 = 2 3 5 7 leaves 24 baby steps j (48 residues) per
// 210 values; 60 = 2^2 3 5 only 8 (16 per 60), so fewer points to set up
// when B2 is small.
constexpr int GiantStepFor(int b2) { return b2 <= 2500 ? 60 : 210; }
constexpr int BabyCountFor(int d) { return d == 60 ? 8 : 24; }  // phi(d) / 2
constexpr int MAX_BABIES = 24;
using BabyMask = std::uint32_t;
static_assert(MAX_BABIES <= 32, "one bit per baby step");

// The j < D / 2 coprime to D, ascending. Plain arrays here and in the plan,
// as in the stage 1 multiplier (ecm_stage1.h).
struct BabySteps {
    int j[MAX_BABIES]{};
};

constexpr BabySteps MakeBabies(int d)
{
    BabySteps b;
    int k = 0;
    for (int j = 1; j < d / 2; j += 2) {
        if (j % 3 != 0 && j % 5 != 0 && (d % 7 != 0 || j % 7 != 0)) {
            b.j[k++] = j;
        }
    }
    return b;
}

// For each giant step m = 1 .. GIANTS - 1: bit i set when D m - j_i or
// D m + j_i is a prime in (B1, B2].
template <int B1, int B2>
struct Stage2Plan {
    static constexpr int D = GiantStepFor(B2);
    static constexpr int BABY_COUNT = BabyCountFor(D);
    static constexpr BabySteps BABY = MakeBabies(D);
    static constexpr int GIANTS = (B2 + D / 2) / D + 1;
    BabyMask masks[GIANTS]{};
};

template <int B1, int B2>
constexpr Stage2Plan<B1, B2> MakeStage2Plan()
{
    using Plan = Stage2Plan<B1, B2>;
    Plan plan;
    for (int m = 1; m < Plan::GIANTS; ++m) {
        BabyMask mask = 0;
        for (int i = 0; i < Plan::BABY_COUNT; ++i) {
            const int j = Plan::BABY.j[i];
            for (const int q : {Plan::D * m - j, Plan::D * m + j}) {
                if (q > B1 && q <= B2 && IsPrimeByTrialDivision(static_cast<std::uint64_t>(q))) {
                    mask |= BabyMask{1} << i;
                }
            }
        }
        plan.masks[m] = mask;
    }
    return plan;
}

template <int B1, int B2>
struct Stage2Tables {
    static constexpr Stage2Plan<B1, B2> PLAN = MakeStage2Plan<B1, B2>();
};

// Baby steps: odd[i] = [2i + 1]Q for the odd 2i + 1 < D / 2 that are +-1
// mod 6 (the others share a factor 3 with D). Each is [j - 6]Q + [6]Q with
// difference [j - 12]Q (x([-1]Q) = x(Q)), a third fewer additions than
// walking every odd j by 2Q. Also returns [2]Q, which the giant steps need.
template <int D, typename Arith, typename Points = CurvePointsOf<ValueOf<Arith>>>
void MakeBabySteps(const CurvePair<Arith>& curves, const Points& q, Points (&odd)[D / 4 + 1], Points& q2)
{
    odd[0] = q;
    q2 = curves.Double(q);
    const Points q3 = curves.Add(q2, q, q);
    odd[2] = curves.Add(q3, q2, q);  // [5]Q
    const Points q6 = curves.Double(q3);
    odd[3] = curves.Add(q6, q, odd[2]);  // [7]Q
    for (int j = 11; j < D / 2; j += 2) {
        if (j % 3 != 0) {
            odd[j / 2] = curves.Add(odd[(j - 6) / 2], q6, odd[(j < 13 ? 1 : j - 12) / 2]);
        }
    }
}

// Giant steps G(m) = [D m]Q: G(1) = 2 [105]Q for D = 210 or 4 [15]Q for
// D = 60, where [D / 2]Q or [15]Q = [D / 2 - 2]Q + [2]Q with difference
// [D / 2 - 4]Q; G(2) = 2 G(1), G(3) = G(2) + G(1), G(4) = 2 G(2), and
// G(m) = G(m - 2) + G(2) with difference G(m - 4).
template <int D, int GIANTS, typename Arith, typename Points = CurvePointsOf<ValueOf<Arith>>>
void MakeGiantSteps(const CurvePair<Arith>& curves, const Points (&odd)[D / 4 + 1], const Points& q2,
                    Points (&giant)[GIANTS])
{
    static_assert(D == 210 || D == 60);
    constexpr int HALF = D == 210 ? 105 : 15;
    const Points half = curves.Add(odd[(HALF - 2) / 2], q2, odd[(HALF - 4) / 2]);
    giant[1] = D == 210 ? curves.Double(half) : curves.Double(curves.Double(half));
    static_assert(GIANTS >= 5);
    giant[2] = curves.Double(giant[1]);
    giant[3] = curves.Add(giant[2], giant[1], giant[1]);
    giant[4] = curves.Double(giant[2]);
    // Two chains, over the odd and the even m, each adding G(2): each step
    // waits on the one two before, so the chains' products interleave.
    for (int m = 5; m < GIANTS; ++m) {
        giant[m] = curves.Add(giant[m - 2], giant[2], giant[m - 4]);
    }
}

// Stage 2 from Q = kP on LANES curves, to the bounds B1 and B2.
template <int B1, int B2, typename Arith>
void RunStage2(const Montgomery& mont, const CurvePair<Arith>& curves, const CurvePoints& q, std::uint64_t (&g)[LANES])
{
    using Plan = Stage2Plan<B1, B2>;
    constexpr int D = Plan::D;
    constexpr int BABY_COUNT = Plan::BABY_COUNT;
    constexpr int GIANTS = Plan::GIANTS;
    const Arith& arith = curves.Arithmetic();
    const std::uint64_t n = mont.Modulus();

    CurvePoints odd[D / 4 + 1];  // filled for 2i + 1 = +-1 mod 6 only
    CurvePoints q2;
    MakeBabySteps<D>(curves, q, odd, q2);
    CurvePoints giant[GIANTS];  // giant[0] unused
    MakeGiantSteps<D, GIANTS>(curves, odd, q2, giant);

    // Every point to Z = 1 with one inversion. A failed inversion means some
    // point is the identity modulo a factor: its gcd d splits n, or (d = n)
    // each curve's stage 1 may have split it on its own.
    constexpr int POINTS = BABY_COUNT + GIANTS - 1;
    std::uint64_t z[LANES * POINTS];
    std::uint64_t prefix[LANES * POINTS];
    for (int l = 0; l < LANES; ++l) {
        for (int i = 0; i < BABY_COUNT; ++i) {
            z[l * POINTS + i] = odd[Plan::BABY.j[i] / 2].z[l];
        }
        for (int m = 1; m < GIANTS; ++m) {
            z[l * POINTS + BABY_COUNT + m - 1] = giant[m].z[l];
        }
    }
    if (const std::uint64_t d = InvertAll(mont, z, prefix, LANES * POINTS); d != 1) {
        for (int l = 0; l < LANES; ++l) {
            g[l] = d != n ? d : BinaryGcd(q.z[l], n);
        }
        return;
    }
    std::uint64_t babyX[LANES][BABY_COUNT];
    for (int l = 0; l < LANES; ++l) {
        for (int i = 0; i < BABY_COUNT; ++i) {
            babyX[l][i] = arith.Mul(odd[Plan::BABY.j[i] / 2].x[l], z[l * POINTS + i]);
        }
    }

    // The pairs: the product of x(G(m)) - x([j]Q) over the planned (m, j).
    // Two products per curve in turn, so that consecutive multiplications do
    // not wait on each other; stage 1's Z starts one of them, so that a
    // factor stage 1 found is not lost.
    std::uint64_t product[LANES][2];
    for (int l = 0; l < LANES; ++l) {
        product[l][0] = q.z[l];
        product[l][1] = arith.One();
    }
    for (int m = 1; m < GIANTS; ++m) {
        const BabyMask mask = Stage2Tables<B1, B2>::PLAN.masks[m];
        if (mask == 0) {
            continue;
        }
        std::uint64_t giantX[LANES];
        for (int l = 0; l < LANES; ++l) {
            giantX[l] = arith.Mul(giant[m].x[l], z[l * POINTS + BABY_COUNT + m - 1]);
        }
        // Only the set bits of the mask are visited: testing every bit costs
        // more than the products. Two set bits a round, one for each running
        // product: with the product chosen by a variable, the compiler kept
        // both in memory, and each multiplication waited on a store and a load.
        for (BabyMask bits = mask; bits != 0;) {
            const int i = std::countr_zero(bits);
            bits &= bits - 1;
            for (int l = 0; l < LANES; ++l) {
                product[l][0] = arith.Mul(product[l][0], arith.Sub(giantX[l], babyX[l][i]));
            }
            if (bits == 0) {
                break;
            }
            const int j = std::countr_zero(bits);
            bits &= bits - 1;
            for (int l = 0; l < LANES; ++l) {
                product[l][1] = arith.Mul(product[l][1], arith.Sub(giantX[l], babyX[l][j]));
            }
        }
    }

    // Usually no curve found anything: one gcd of all the lanes' products
    // (a prime of n divides it exactly when it divides one of them) shows it.
    std::uint64_t laneProduct[LANES];
    std::uint64_t all = arith.One();
    for (int l = 0; l < LANES; ++l) {
        laneProduct[l] = arith.Mul(product[l][0], product[l][1]);
        all = arith.Mul(all, laneProduct[l]);
    }
    if (BinaryGcd(all, n) == 1) {
        for (int l = 0; l < LANES; ++l) {
            g[l] = 1;
        }
        return;
    }
    for (int l = 0; l < LANES; ++l) {
        g[l] = BinaryGcd(laneProduct[l], n);
        if (g[l] == n) {
            g[l] = BinaryGcd(q.z[l], n);  // stage 2 overshot: did stage 1 split n?
        }
    }
}
