#include "numtheory/detail/ecm.h"

#include <array>
#include <bit>

#include "numtheory/detail/binary_gcd.h"
#include "numtheory/detail/modular_inverse.h"
#include "numtheory/detail/montgomery.h"
#include "numtheory/detail/montgomery_lazy.h"
#include "numtheory/detail/small_primes.h"

// Lenstra's elliptic-curve method (H. W. Lenstra, "Factoring integers with
// elliptic curves", Annals of Mathematics 126, 1987) on Montgomery curves
// B y^2 = x^3 + A x^2 + x with (X : Z) coordinates (P. L. Montgomery,
// "Speeding the Pollard and elliptic curve methods of factorization",
// Math. Comp. 48, 1987), and Suyama's parametrisation, whose curves have a
// rational torsion subgroup of order 12 and so a group order more likely to
// be smooth (H. Suyama, 1985; see R. P. Brent, "Some integer factorization
// algorithms using elliptic curves", 1986, and P. Zimmermann and B. Dodson,
// "20 years of ECM", ANTS 2006).
//
// Stage 1 multiplies the starting point by k, the product of the largest
// powers of the primes up to B1, with the Montgomery ladder over k's bits
// (k is built at compile time). Stage 2 looks for one more prime q of the
// group order in (B1, B2] by the baby-step giant-step pairing of
// Montgomery's paper: every prime q = D m +- j with j coprime to D (D = 210
// or 60), j < D / 2; [D m]Q and [j]Q share their x-coordinate modulo p
// exactly when [q]Q is the identity modulo p for one of the two signs, so
// one product per pair (m, j) covers both primes. All the points are first
// brought to Z = 1 with a single inversion, so a pair costs one subtraction
// and one multiplication.

namespace {

// ---- tables built at compile time -----------------------------------------

constexpr int MAX_MULTIPLIER_WORDS = 12;

struct Multiplier {
    std::array<std::uint64_t, MAX_MULTIPLIER_WORDS> words{};
    int bits = 0;
};

// The largest power of p not above bound (1 when p > bound).
constexpr std::uint64_t LargestPower(std::uint64_t p, std::uint64_t bound)
{
    std::uint64_t power = 1;
    while (power * p <= bound) {
        power *= p;
    }
    return power;
}

// The product of p^floor(log_p B1) over the primes p <= B1, divided by the
// same product for a smaller bound B0 (a curve taken to B0 is continued to
// B1 by this quotient), as little-endian words.
constexpr Multiplier MakeMultiplier(int b0, int b1)
{
    Multiplier k;
    k.words[0] = 1;
    for (int p = 2; p <= b1; ++p) {
        if (!IsPrimeByTrialDivision(static_cast<std::uint64_t>(p))) {
            continue;
        }
        const auto prime = static_cast<std::uint64_t>(p);
        const std::uint64_t power =
            LargestPower(prime, static_cast<std::uint64_t>(b1)) / LargestPower(prime, static_cast<std::uint64_t>(b0));
        if (power == 1) {
            continue;
        }
        std::uint64_t carry = 0;
        for (auto& w : k.words) {
            const UInt128 t = static_cast<UInt128>(w) * power + carry;
            w = static_cast<std::uint64_t>(t);
            carry = static_cast<std::uint64_t>(t >> 64);
        }
    }
    for (int i = MAX_MULTIPLIER_WORDS - 1; i >= 0; --i) {
        if (k.words[static_cast<std::size_t>(i)] != 0) {
            k.bits = 64 * i + static_cast<int>(std::bit_width(k.words[static_cast<std::size_t>(i)]));
            break;
        }
    }
    return k;
}

// The giant step: 210 = 2 3 5 7 leaves 24 baby steps j (48 residues) per
// 210 values; 60 = 2^2 3 5 only 8 (16 per 60), cheaper to set up when B2 is
// small. Baby steps are built as odd multiples of Q up to D / 2.
constexpr int GiantStepFor(int b2) { return b2 <= 2500 ? 60 : 210; }
constexpr int BabyCountFor(int d) { return d == 60 ? 8 : 24; }  // phi(d) / 2
constexpr int MAX_BABIES = 24;

// The j < D / 2 coprime to D.
constexpr std::array<int, MAX_BABIES> MakeBabies(int d)
{
    std::array<int, MAX_BABIES> b{};
    int k = 0;
    for (int j = 1; j < d / 2; j += 2) {
        if (j % 3 != 0 && j % 5 != 0 && (d % 7 != 0 || j % 7 != 0)) {
            b[static_cast<std::size_t>(k++)] = j;
        }
    }
    return b;
}
using BabyMask = std::uint32_t;

// For giant step m = 1 .. M: bit i set when D m - j_i or D m + j_i is a
// prime in (B1, B2].
template <int B1, int B2>
struct Stage2Plan {
    static constexpr int D = GiantStepFor(B2);
    static constexpr int BABY_COUNT = BabyCountFor(D);
    static constexpr std::array<int, MAX_BABIES> BABY = MakeBabies(D);
    static constexpr int GIANTS = (B2 + D / 2) / D + 1;
    std::array<BabyMask, GIANTS> masks{};
};

template <int B1, int B2>
constexpr Stage2Plan<B1, B2> MakeStage2Plan()
{
    using Plan = Stage2Plan<B1, B2>;
    constexpr int D = Plan::D;
    constexpr auto BABY = Plan::BABY;
    Plan plan;
    for (int m = 1; m < Plan::GIANTS; ++m) {
        BabyMask mask = 0;
        for (int i = 0; i < Plan::BABY_COUNT; ++i) {
            for (const int q : {D * m - BABY[static_cast<std::size_t>(i)], D * m + BABY[static_cast<std::size_t>(i)]}) {
                if (q > B1 && q <= B2 && IsPrimeByTrialDivision(static_cast<std::uint64_t>(q))) {
                    mask |= BabyMask{1} << i;
                }
            }
        }
        plan.masks[static_cast<std::size_t>(m)] = mask;
    }
    return plan;
}

// ---- curve arithmetic, on LANES curves at once -----------------------------
//
// One curve's ladder step is a chain of three dependent Montgomery
// products, so a single curve leaves the multiplier idle most of the time.
// Two curves (same n, different sigma) are advanced in lockstep instead:
// their instructions interleave and the pair costs little more than one.

constexpr int LANES = 2;

struct Point {
    std::uint64_t x[LANES];
    std::uint64_t z[LANES];
};

// Arith is Montgomery, LazyMontgomery when n < 2^60, or PartlyLazyMontgomery
// when n < 2^62 (fewer instructions per operation; the formulas below only
// ever feed sums and differences of products' results to products, as the
// lazy variants require).
template <typename Arith>
class Curves {
public:
    Curves(const Arith& arith, const std::uint64_t (&a24)[LANES]) : m_(arith)
    {
        for (int l = 0; l < LANES; ++l) {
            a24_[l] = a24[l];
        }
    }

    // 2P: 2 squarings and 3 multiplications per curve.
    Point Double(const Point& p) const
    {
        Point r;
        for (int l = 0; l < LANES; ++l) {
            const std::uint64_t s = m_.Square(m_.Add(p.x[l], p.z[l]));
            const std::uint64_t d = m_.Square(m_.Sub(p.x[l], p.z[l]));
            const std::uint64_t t = m_.Sub(s, d);
            r.x[l] = m_.Mul(s, d);
            r.z[l] = m_.Mul(t, m_.Add(d, m_.Mul(a24_[l], t)));
        }
        return r;
    }

    // P + Q from P - Q: 4 multiplications and 2 squarings per curve.
    Point Add(const Point& p, const Point& q, const Point& diff) const
    {
        Point r;
        for (int l = 0; l < LANES; ++l) {
            const std::uint64_t u = m_.Mul(m_.Sub(p.x[l], p.z[l]), m_.Add(q.x[l], q.z[l]));
            const std::uint64_t v = m_.Mul(m_.Add(p.x[l], p.z[l]), m_.Sub(q.x[l], q.z[l]));
            r.x[l] = m_.Mul(diff.z[l], m_.Square(m_.Add(u, v)));
            r.z[l] = m_.Mul(diff.x[l], m_.Square(m_.Sub(u, v)));
        }
        return r;
    }

    // k P for points (x : 1) by the Montgomery ladder; with Z = 1 the
    // difference saves one multiplication per step. The swaps are masks
    // rather than branches: k's bits would defeat branch prediction.
    Point Ladder(const std::uint64_t (&x)[LANES], const Multiplier& k) const
    {
        Point r0;
        for (int l = 0; l < LANES; ++l) {
            r0.x[l] = x[l];
            r0.z[l] = m_.One();
        }
        Point r1 = Double(r0);
        std::uint64_t previous = 0;
        for (int i = k.bits - 2; i >= 0; --i) {
            const std::uint64_t bit = (k.words[static_cast<std::size_t>(i / 64)] >> (i % 64)) & 1;
            Swap(previous ^ bit, r0, r1);
            previous = bit;
            for (int l = 0; l < LANES; ++l) {
                const std::uint64_t u = m_.Mul(m_.Sub(r0.x[l], r0.z[l]), m_.Add(r1.x[l], r1.z[l]));
                const std::uint64_t v = m_.Mul(m_.Add(r0.x[l], r0.z[l]), m_.Sub(r1.x[l], r1.z[l]));
                const std::uint64_t s = m_.Square(m_.Add(r0.x[l], r0.z[l]));
                const std::uint64_t d = m_.Square(m_.Sub(r0.x[l], r0.z[l]));
                const std::uint64_t t = m_.Sub(s, d);
                r1.x[l] = m_.Square(m_.Add(u, v));
                r1.z[l] = m_.Mul(x[l], m_.Square(m_.Sub(u, v)));
                r0.x[l] = m_.Mul(s, d);
                r0.z[l] = m_.Mul(t, m_.Add(d, m_.Mul(a24_[l], t)));
            }
        }
        Swap(previous, r0, r1);
        return r0;
    }

private:
    static void Swap(std::uint64_t bit, Point& a, Point& b)
    {
        const std::uint64_t mask = 0 - bit;
        for (int l = 0; l < LANES; ++l) {
            const std::uint64_t tx = (a.x[l] ^ b.x[l]) & mask;
            const std::uint64_t tz = (a.z[l] ^ b.z[l]) & mask;
            a.x[l] ^= tx;
            b.x[l] ^= tx;
            a.z[l] ^= tz;
            b.z[l] ^= tz;
        }
    }

    const Arith& m_;
    std::uint64_t a24_[LANES];
};

// ---- curves -----------------------------------------------------------------

// Inverts values[0 .. count) in place (Montgomery forms) with one modular
// inverse and 3 (count - 1) products (Montgomery's simultaneous inversion,
// in the 1987 paper). Returns 1 on success, else gcd(product, n) > 1 and
// leaves values unspecified.
std::uint64_t InvertAll(const Montgomery& mont, std::uint64_t* values, std::uint64_t* prefix, int count)
{
    prefix[0] = values[0];
    for (int i = 1; i < count; ++i) {
        prefix[i] = mont.Mul(prefix[i - 1], values[i]);
    }
    const std::uint64_t plain = mont.FromForm(prefix[count - 1]);
    std::uint64_t g = mont.Modulus();
    const std::uint64_t inverse_plain = plain == 0 ? 0 : InverseModN(plain, mont.Modulus(), &g);
    if (inverse_plain == 0) {
        return g;
    }
    std::uint64_t inverse = mont.ToForm(inverse_plain);  // (v_0 ... v_i)^-1
    for (int i = count - 1; i > 0; --i) {
        const std::uint64_t value = values[i];
        values[i] = mont.Mul(inverse, prefix[i - 1]);
        inverse = mont.Mul(inverse, value);
    }
    values[0] = inverse;
    return 1;
}

// Suyama's curves for sigma[l]: u = sigma^2 - 5, v = 4 sigma, starting point
// x = u^3 / v^3, (A + 2) / 4 = (v - u)^3 (3u + v) / (16 u^3 v); one inverse
// of 16 u^3 v^4 serves both fractions, and one inversion all the curves.
// Returns 1, or a divisor g > 1 of n when some denominator shares it.
std::uint64_t SetUpCurves(const Montgomery& mont, std::uint64_t first_sigma, std::uint64_t (&x)[LANES],
                          std::uint64_t (&a24)[LANES])
{
    std::uint64_t u3[LANES];
    std::uint64_t v3[LANES];
    std::uint64_t sixteen_u3_v[LANES];
    std::uint64_t numerator[LANES];
    std::uint64_t denominator[LANES];
    std::uint64_t prefix[LANES];
    const std::uint64_t five = mont.ToForm(5);
    const std::uint64_t sixteen = mont.ToForm(16);
    for (int l = 0; l < LANES; ++l) {
        const std::uint64_t s = mont.ToForm(first_sigma + static_cast<std::uint64_t>(l));
        const std::uint64_t u = mont.Sub(mont.Square(s), five);
        const std::uint64_t v = mont.Add(mont.Add(s, s), mont.Add(s, s));
        u3[l] = mont.Mul(mont.Square(u), u);
        v3[l] = mont.Mul(mont.Square(v), v);
        sixteen_u3_v[l] = mont.Mul(sixteen, mont.Mul(u3[l], v));
        denominator[l] = mont.Mul(sixteen_u3_v[l], v3[l]);
        const std::uint64_t v_minus_u = mont.Sub(v, u);
        const std::uint64_t three_u_plus_v = mont.Add(mont.Add(mont.Add(u, u), u), v);
        numerator[l] = mont.Mul(mont.Mul(mont.Square(v_minus_u), v_minus_u), three_u_plus_v);
    }
    if (const std::uint64_t g = InvertAll(mont, denominator, prefix, LANES); g != 1) {
        return g;
    }
    for (int l = 0; l < LANES; ++l) {
        x[l] = mont.Mul(mont.Mul(u3[l], sixteen_u3_v[l]), denominator[l]);
        a24[l] = mont.Mul(numerator[l], mont.Mul(v3[l], denominator[l]));
    }
    return 1;
}

template <int B0, int B1>
struct Stage1 {
    static constexpr Multiplier K = MakeMultiplier(B0, B1);
    static_assert(K.bits > 1 && K.words[MAX_MULTIPLIER_WORDS - 1] == 0, "multiplier fits");
};

template <int B1, int B2>
struct Stage2 {
    static constexpr Stage2Plan<B1, B2> PLAN = MakeStage2Plan<B1, B2>();
};

// Stage 2 from q = k P on LANES curves. Stores in g[l] the gcd of n with
// curve l's accumulated product: 1 when it found nothing, n when it found
// every factor at once.
template <int B1, int B2, typename Arith>
void RunStage2(const Montgomery& mont, const Arith& arith, const Curves<Arith>& curves, const Point& q,
               std::uint64_t (&g)[LANES])
{
    using B = Stage2<B1, B2>;
    using Plan = Stage2Plan<B1, B2>;
    constexpr int D = Plan::D;
    constexpr int BABY_COUNT = Plan::BABY_COUNT;
    constexpr auto BABY = Plan::BABY;
    constexpr int GIANTS = Plan::GIANTS;
    const std::uint64_t n = mont.Modulus();

    // Baby steps: the multiples [j]Q with j = +-1 mod 6 below D / 2, of
    // which those coprime to D are kept; each is [j - 6]Q + [6]Q with
    // difference [j - 12]Q (x([-1]Q) = x(Q)), a third fewer additions than
    // walking all the odd j by 2Q. Giant steps G(m) = [D m]Q with
    // G(1) = 2 [105]Q or 4 [15]Q, where [D / 2]Q or [15]Q = [D / 2 - 2]Q +
    // [2]Q with difference [D / 2 - 4]Q or [11]Q, G(2) = 2 G(1),
    // G(m+1) = G(m) + G(1) with difference G(m-1).
    static_assert(D == 210 || D == 60);
    constexpr int ODD = D / 4 + 1;
    Point odd[ODD];  // odd[i] = [2i + 1]Q, filled for 2i + 1 = +-1 mod 6 only
    odd[0] = q;
    const Point q2 = curves.Double(q);
    const Point q3 = curves.Add(q2, q, q);
    odd[2] = curves.Add(q3, q2, q);         // [5]Q
    const Point q6 = curves.Double(q3);
    odd[3] = curves.Add(q6, q, odd[2]);     // [7]Q
    for (int j = 11; j < D / 2; j += 2) {
        if (j % 3 != 0) {
            odd[j / 2] = curves.Add(odd[(j - 6) / 2], q6, odd[(j < 13 ? 1 : j - 12) / 2]);
        }
    }
    constexpr int HALF = D == 210 ? 105 : 15;  // G(1) = 2 [105]Q or 4 [15]Q
    const Point half = curves.Add(odd[(HALF - 2) / 2], q2, odd[(HALF - 4) / 2]);
    Point giant[GIANTS];  // giant[0] unused
    giant[1] = D == 210 ? curves.Double(half) : curves.Double(curves.Double(half));
    giant[2] = curves.Double(giant[1]);
    for (int m = 3; m < GIANTS; ++m) {
        giant[m] = curves.Add(giant[m - 1], giant[1], giant[m - 2]);
    }

    // Every point to Z = 1 with one inversion: then [D m]Q = +-[j]Q modulo
    // p exactly when p divides x(G(m)) - x([j]Q), one product per pair.
    constexpr int POINTS = BABY_COUNT + GIANTS - 1;
    std::uint64_t z[LANES * POINTS];
    std::uint64_t prefix[LANES * POINTS];
    for (int l = 0; l < LANES; ++l) {
        for (int i = 0; i < BABY_COUNT; ++i) {
            z[l * POINTS + i] = odd[BABY[static_cast<std::size_t>(i)] / 2].z[l];
        }
        for (int m = 1; m < GIANTS; ++m) {
            z[l * POINTS + BABY_COUNT + m - 1] = giant[m].z[l];
        }
    }
    if (const std::uint64_t d = InvertAll(mont, z, prefix, LANES * POINTS); d != 1) {
        // Some point is the identity modulo a factor: d splits n, or (d = n)
        // each curve's stage 1 may have split it on its own.
        for (int l = 0; l < LANES; ++l) {
            g[l] = d != n ? d : BinaryGcd(q.z[l], n);
        }
        return;
    }
    std::uint64_t baby_x[LANES][BABY_COUNT];
    for (int l = 0; l < LANES; ++l) {
        for (int i = 0; i < BABY_COUNT; ++i) {
            baby_x[l][i] = arith.Mul(odd[BABY[static_cast<std::size_t>(i)] / 2].x[l], z[l * POINTS + i]);
        }
    }

    // Two products per curve in turn, so that consecutive multiplications do
    // not wait on each other; stage 1's Z starts one of them.
    std::uint64_t product[LANES][2];
    for (int l = 0; l < LANES; ++l) {
        product[l][0] = q.z[l];
        product[l][1] = arith.One();
    }
    for (int m = 1; m < GIANTS; ++m) {
        const BabyMask mask = B::PLAN.masks[static_cast<std::size_t>(m)];
        if (mask == 0) {
            continue;
        }
        std::uint64_t giant_x[LANES];
        for (int l = 0; l < LANES; ++l) {
            giant_x[l] = arith.Mul(giant[m].x[l], z[l * POINTS + BABY_COUNT + m - 1]);
        }
        // Only the set bits of the mask are visited (a loop over every baby
        // step and a test of its bit cost more than the products).
        int turn = 0;
        for (BabyMask bits = mask; bits != 0; bits &= bits - 1) {
            const int i = std::countr_zero(bits);
            for (int l = 0; l < LANES; ++l) {
                product[l][turn] = arith.Mul(product[l][turn], arith.Sub(giant_x[l], baby_x[l][i]));
            }
            turn ^= 1;
        }
    }
    std::uint64_t lane_product[LANES];
    std::uint64_t all = arith.One();
    for (int l = 0; l < LANES; ++l) {
        lane_product[l] = arith.Mul(product[l][0], product[l][1]);
        all = arith.Mul(all, lane_product[l]);
    }
    // Usually no curve found anything: one gcd of all the lanes' products
    // (a prime of n divides it exactly when it divides one of them) shows it.
    if (BinaryGcd(all, n) == 1) {
        for (int l = 0; l < LANES; ++l) {
            g[l] = 1;
        }
        return;
    }
    for (int l = 0; l < LANES; ++l) {
        g[l] = BinaryGcd(lane_product[l], n);
        if (g[l] == n) {
            g[l] = BinaryGcd(q.z[l], n);  // stage 2 overshot: did stage 1 split n?
        }
    }
}


// Continues stage 1 from q (any Z) to the bound B1 from B0: q is brought to
// Z = 1 for the ladder. Returns 1, or a divisor d > 1 of n when some Z
// shares a factor with n (then q is untouched).
template <int B0, int B1, typename Arith>
std::uint64_t ContinueStage1(const Montgomery& mont, const Curves<Arith>& curves, Point& q)
{
    std::uint64_t z[LANES];
    std::uint64_t prefix[LANES];
    for (int l = 0; l < LANES; ++l) {
        z[l] = q.z[l];
    }
    if (const std::uint64_t d = InvertAll(mont, z, prefix, LANES); d != 1) {
        return d;
    }
    std::uint64_t x[LANES];
    for (int l = 0; l < LANES; ++l) {
        x[l] = mont.Mul(q.x[l], z[l]);
    }
    q = curves.Ladder(x, Stage1<B0, B1>::K);
    return 1;
}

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

// Bounds of one level: stage 1 to B1, stage 2 to B2.
struct Level {
    int b1;
    int b2;
};
constexpr Level NO_LEVEL{0, 0};

// Takes the first group of curves to SMALL's bounds (when its b1 > 0)
// before continuing it to B1: the small level finds the factors of 11 to 22
// bits that a random value's cofactor often has at a fraction of the full
// cost, and when it finds nothing only its stage 2 is lost, stage 1 being
// continued. Returns a divisor, 0 when none was found, or n when the
// group's points degenerated; q then holds the point after stage 1 to B1.
// (A middle level, 50..70 and 2500..3000, measured no better.)
template <Level SMALL, int B1, typename Arith>
std::uint64_t EscalateFirstGroup(const Montgomery& mont, const Arith& arith, const Curves<Arith>& curves,
                                 const std::uint64_t (&x)[LANES], Point& q)
{
    if constexpr (SMALL.b1 > 0) {
        q = curves.Ladder(x, Stage1<1, SMALL.b1>::K);
        std::uint64_t g[LANES];
        RunStage2<SMALL.b1, SMALL.b2>(mont, arith, curves, q, g);
        if (const std::uint64_t d = Found(g, mont.Modulus()); d != 0) {
            return d;
        }
        if (const std::uint64_t d = ContinueStage1<SMALL.b1, B1>(mont, curves, q); d != 1) {
            return d;
        }
    } else {
        q = curves.Ladder(x, Stage1<1, B1>::K);
    }
    return 0;
}

// Curves sigma = 6, 7, 8, ... in groups of LANES, at most `groups` groups,
// each to B1 and B2, the first one by way of the level SMALL.
template <Level SMALL, int B1, int B2, typename Arith>
std::uint64_t TryCurvesWith(const Montgomery& mont, const Arith& arith, int groups)
{
    const std::uint64_t n = mont.Modulus();
    std::uint64_t sigma = 6;
    for (int c = 0; c < groups; ++c, sigma += LANES) {
        std::uint64_t x[LANES];
        std::uint64_t a24[LANES];
        if (const std::uint64_t d = SetUpCurves(mont, sigma, x, a24); d != 1) {
            if (d != n) {
                return d;
            }
            continue;  // a degenerate curve among these
        }
        const Curves<Arith> curves(arith, a24);
        Point q;
        if (c == 0) {
            if (const std::uint64_t d = EscalateFirstGroup<SMALL, B1>(mont, arith, curves, x, q); d != 0) {
                if (d != n) {
                    return d;
                }
                continue;
            }
        } else {
            q = curves.Ladder(x, Stage1<1, B1>::K);
        }
        std::uint64_t g[LANES];
        RunStage2<B1, B2>(mont, arith, curves, q, g);
        if (const std::uint64_t d = Found(g, n); d != 0) {
            return d;
        }
    }
    return 0;
}

template <Level SMALL, int B1, int B2>
std::uint64_t TryCurves(const Montgomery& mont, int groups)
{
    if (mont.Modulus() < LazyMontgomery::MODULUS_LIMIT) {
        const LazyMontgomery lazy(mont);
        return TryCurvesWith<SMALL, B1, B2>(mont, lazy, groups);
    }
    if (mont.Modulus() < PartlyLazyMontgomery::MODULUS_LIMIT) {
        const PartlyLazyMontgomery partly_lazy(mont);
        return TryCurvesWith<SMALL, B1, B2>(mont, partly_lazy, groups);
    }
    return TryCurvesWith<SMALL, B1, B2>(mont, mont, groups);
}

}  // namespace

// Bounds by the size of n, whose smaller prime factor has at most half its
// bits. Chosen by the processor instructions per factorization (curves
// needed times instructions per curve, both exact counts) on products of
// two equal-sized primes: the optimum is flat, e.g. for 64 bits
// B1 = 150..200, B2 = 60..80 B1 all within 1% (about 6.5 curves at
// B1 = 150, B2 = 10000). At every size the first pair of curves is first
// taken to a small level only, B1 = 25, B2 = 1000 above 50 bits: a random
// 64-bit value's cofactor usually has a factor of 11 to 22 bits, which
// these find at a fraction of the full cost (17% fewer instructions over
// random values, 3% more on products of two 32-bit primes).
constexpr Level SMALL_LEVEL{25, 1000};
// Up to 50 bits (where the level was added later: 3% fewer instructions
// over random values) the shorter B1 = 20, B2 = 600 costs 0.7% fewer than
// 25 and 1000 (15/400 and 20/800 in between).
constexpr Level SHORT_SMALL_LEVEL{20, 600};
std::uint64_t FindFactorEcm(std::uint64_t n)
{
    const Montgomery mont(n);
    constexpr int GROUPS = 100;  // 200 curves, then Pollard-Brent
    const int bits = static_cast<int>(std::bit_width(n));
    if (bits <= 46) {
        return TryCurves<SHORT_SMALL_LEVEL, 35, 2000>(mont, GROUPS);
    }
    if (bits <= 50) {
        return TryCurves<SHORT_SMALL_LEVEL, 50, 3000>(mont, GROUPS);
    }
    if (bits <= 58) {
        return TryCurves<SMALL_LEVEL, 85, 6000>(mont, GROUPS);
    }
    if (bits <= 62) {
        return TryCurves<SMALL_LEVEL, 100, 6000>(mont, GROUPS);
    }
    return TryCurves<SMALL_LEVEL, 150, 10000>(mont, GROUPS);
}
