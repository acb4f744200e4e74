#include "numtheory/detail/probable_prime.h"

#include <array>
#include <bit>

#include "numtheory/detail/montgomery_lazy.h"
#include "numtheory/numtheory.h"

namespace {

// n - 1 = d * 2^s with d odd; a^d = 1 or a^(d 2^r) = -1 for some r < s.
bool StrongTestTail(const Montgomery& mont, std::uint64_t x, int s)
{
    const std::uint64_t one = mont.One();
    const std::uint64_t minusOne = mont.Modulus() - one;
    if (x == one || x == minusOne) {
        return true;
    }
    for (int r = 1; r < s; ++r) {
        x = mont.Square(x);
        if (x == minusOne) {
            return true;
        }
        if (x == one) {
            return false;
        }
    }
    return false;
}

// Jacobi symbol (a/n) for odd n > 0 (Cohen, "A Course in Computational
// Algebraic Number Theory", algorithm 1.4.10).
constexpr int Jacobi(std::uint64_t a, std::uint64_t n)
{
    int result = 1;
    a %= n;
    while (a != 0) {
        const int twos = std::countr_zero(a);
        a >>= twos;
        const std::uint64_t nMod8 = n & 7;
        if ((twos & 1) && (nMod8 == 3 || nMod8 == 5)) {
            result = -result;
        }
        if ((a & 3) == 3 && (n & 3) == 3) {
            result = -result;
        }
        const std::uint64_t t = n % a;
        n = a;
        a = t;
    }
    return n == 1 ? result : 0;
}

// Montgomery form of a small signed integer |v| < n.
std::uint64_t SignedToForm(const Montgomery& mont, std::int64_t v)
{
    const std::uint64_t magnitude = mont.ToForm(static_cast<std::uint64_t>(v < 0 ? -v : v));
    return v < 0 ? mont.Sub(0, magnitude) : magnitude;
}

// The Lucas ladder below 2^62 leaves its sums and differences unreduced, in
// [0, 2n): products of two such factors stay below 4 n^2 <= n 2^64, as the
// reduction requires, and every product comes out reduced.
constexpr std::uint64_t LUCAS_LAZY_LIMIT = std::uint64_t{1} << 62;

// a + b and a - b for a, b in [0, n): reduced, or (LAZY) in [0, 2n).
template <bool LAZY>
std::uint64_t LadderAdd(const Montgomery& mont, std::uint64_t a, std::uint64_t b)
{
    return LAZY ? a + b : mont.Add(a, b);
}
template <bool LAZY>
std::uint64_t LadderSub(const Montgomery& mont, std::uint64_t a, std::uint64_t b)
{
    return LAZY ? a + mont.Modulus() - b : mont.Sub(a, b);
}

// Reduces a ladder value from [0, 2n) into [0, n).
std::uint64_t Settle(std::uint64_t x, std::uint64_t n) { return x >= n ? x - n : x; }

// The ladder's state at index k: V_k, V_(k+1) and Q^k.
struct LucasState {
    std::uint64_t vk;
    std::uint64_t vk1;
    std::uint64_t qk;
};

// From k = 1 to k = d over the bits of d below its top one, with P = 1:
// V_(2k) = V_k^2 - 2Q^k, V_(2k+1) = V_k V_(k+1) - Q^k, V_(2k+2) = V_(k+1)^2 -
// 2Q^(k+1), and Q^(2k) = (Q^k)^2, Q^(2k+1) = Q^k Q^(k+1). On return all
// three values are reduced into [0, n).
template <bool LAZY>
LucasState LucasLadder(const Montgomery& mont, std::int64_t q, std::uint64_t d)
{
    const std::uint64_t n = mont.Modulus();
    const std::uint64_t qForm = SignedToForm(mont, q);
    LucasState state{mont.One(), mont.Sub(mont.One(), mont.Add(qForm, qForm)), qForm};  // V_1 = 1, V_2 = 1 - 2Q
    for (int bit = static_cast<int>(std::bit_width(d)) - 2; bit >= 0; --bit) {
        const std::uint64_t cross = LadderSub<LAZY>(mont, mont.Mul(state.vk, state.vk1), state.qk);  // V_(2k+1)
        if ((d >> bit) & 1) {
            const std::uint64_t qk1 = mont.Mul(state.qk, qForm);
            state.vk1 = LadderSub<LAZY>(mont, mont.Square(state.vk1), mont.Add(qk1, qk1));  // V_(2k+2)
            state.vk = cross;
            state.qk = mont.Mul(state.qk, qk1);
        } else {
            state.vk = LadderSub<LAZY>(mont, mont.Square(state.vk), mont.Add(state.qk, state.qk));  // V_(2k)
            state.vk1 = cross;
            state.qk = mont.Square(state.qk);
        }
    }
    if (LAZY) {
        state.vk = Settle(state.vk, n);
        state.vk1 = Settle(state.vk1, n);
    }
    return state;
}

// The same for Q = -1 (D = 5, the first parameter tried, so about half of all
// primes): Q^k is +-1 by the parity of k, so the ladder has no Q chain at
// all and each bit costs two independent products. k is odd after a set bit
// of d and even after a clear one; d itself is odd, so Q^d = -1.
template <bool LAZY>
LucasState LucasLadderQMinusOne(const Montgomery& mont, std::uint64_t d)
{
    const std::uint64_t n = mont.Modulus();
    const std::uint64_t one = mont.One();
    const std::uint64_t minusOne = n - one;
    const std::uint64_t two = mont.Add(one, one);
    const std::uint64_t minusTwo = n - two;
    LucasState state{one, mont.Add(one, two), minusOne};  // V_1 = 1, V_2 = 1 + 2
    bool kOdd = true;
    for (int bit = static_cast<int>(std::bit_width(d)) - 2; bit >= 0; --bit) {
        // -Q^k and -2Q^k, -2Q^(k+1): Q^k = -1 for odd k.
        const std::uint64_t minusQk = kOdd ? one : minusOne;
        const std::uint64_t cross = LadderAdd<LAZY>(mont, mont.Mul(state.vk, state.vk1), minusQk);  // V_(2k+1)
        if ((d >> bit) & 1) {
            state.vk1 = LadderAdd<LAZY>(mont, mont.Square(state.vk1), kOdd ? minusTwo : two);  // V_(2k+2)
            state.vk = cross;
            kOdd = true;
        } else {
            state.vk = LadderAdd<LAZY>(mont, mont.Square(state.vk), kOdd ? two : minusTwo);  // V_(2k)
            state.vk1 = cross;
            kOdd = false;
        }
    }
    if (LAZY) {
        state.vk = Settle(state.vk, n);
        state.vk1 = Settle(state.vk1, n);
    }
    return state;
}

template <bool LAZY>
LucasState RunLucasLadder(const Montgomery& mont, std::int64_t q, std::uint64_t d)
{
    return q == -1 ? LucasLadderQMinusOne<LAZY>(mont, d) : LucasLadder<LAZY>(mont, q, d);
}

}  // namespace

namespace {

// 2^d from 2 (the top bit of d) left to right: base 2 is the one base whose
// multiplication is a modular doubling, so the ladder costs one Montgomery
// squaring per bit.
template <typename Arith>
std::uint64_t TwoToThe(const Arith& arith, std::uint64_t two, std::uint64_t d)
{
    std::uint64_t x = two;
    for (int bit = static_cast<int>(std::bit_width(d)) - 2; bit >= 0; --bit) {
        x = arith.Square(x);
        if ((d >> bit) & 1) {
            x = arith.Add(x, x);
        }
    }
    return x;
}

}  // namespace

bool IsStrongProbablePrimeBase2(const Montgomery& mont)
{
    const std::uint64_t n = mont.Modulus();
    const std::uint64_t nMinus1 = n - 1;
    const int s = std::countr_zero(nMinus1);
    const std::uint64_t d = nMinus1 >> s;
    const std::uint64_t two = mont.Add(mont.One(), mont.One());
    if (n < LazyMontgomery::MODULUS_LIMIT) {
        // Lazily below 2^60: squares in [0, 2n), doubled ones below 4n, both
        // good factors of the next square; reduced to [0, n) at the end.
        std::uint64_t x = TwoToThe(LazyMontgomery(mont), two, d);
        x = x >= 2 * n ? x - 2 * n : x;
        x = x >= n ? x - n : x;
        return StrongTestTail(mont, x, s);
    }
    return StrongTestTail(mont, TwoToThe(mont, two, d), s);
}

bool IsStrongProbablePrime(const Montgomery& mont, std::uint64_t base)
{
    const std::uint64_t nMinus1 = mont.Modulus() - 1;
    const int s = std::countr_zero(nMinus1);
    return StrongTestTail(mont, mont.Pow(mont.ToForm(base), nMinus1 >> s), s);
}

namespace {

// Selfridge's choice (Baillie and Wagstaff, "Lucas pseudoprimes", Math.
// Comp. 35, 1980): the first D in 5, -7, 9, -11, ... with (D/n) = -1, and
// Q = (1 - D)/4 for P = 1. False when the search shows n composite: D shares
// a factor with n, or n is a square (no D works for a square).
// (n/M) for a small odd M, read from a table by n mod M: a division by a
// constant is a multiplication, where Euclid's first step on n would be a
// true division.
template <std::uint64_t M>
int JacobiOfSmall(std::uint64_t n)
{
    static constexpr auto TABLE = [] {
        std::array<std::int8_t, M> table{};
        for (std::uint64_t r = 0; r < M; ++r) {
            table[r] = static_cast<std::int8_t>(Jacobi(r, M));
        }
        return table;
    }();
    return TABLE[n % M];
}

// (D/n) for the D of the first attempts. Every D of the sequence is 1 mod 4,
// so by reciprocity (D/n) = (n/|D|).
int SelfridgeJacobi(int attempt, std::uint64_t magnitude, std::uint64_t n)
{
    switch (attempt) {
    case 0: return JacobiOfSmall<5>(n);
    case 1: return JacobiOfSmall<7>(n);
    case 2: return JacobiOfSmall<9>(n);
    case 3: return JacobiOfSmall<11>(n);
    case 4: return JacobiOfSmall<13>(n);
    default: return Jacobi(n % magnitude, magnitude);
    }
}

bool SelfridgeQ(std::uint64_t n, std::int64_t* q)
{
    std::int64_t dParam = 5;
    for (int attempt = 0;; ++attempt) {
        const std::uint64_t magnitude = static_cast<std::uint64_t>(dParam < 0 ? -dParam : dParam);
        const int j = SelfridgeJacobi(attempt, magnitude, n);
        if (j == -1) {
            break;
        }
        if (j == 0 && magnitude < n) {
            return false;  // D shares a factor with n
        }
        // No D works for a square; test for one once the search runs long.
        if (attempt == 8) {
            const std::uint64_t root = ISqrt64(n);
            if (root * root == n) {
                return false;
            }
        }
        dParam = dParam < 0 ? -dParam + 2 : -(dParam + 2);
    }
    *q = (1 - dParam) / 4;
    return true;
}

}  // namespace

// With n + 1 = d 2^s, a prime satisfies U_d = 0 or V_(d 2^r) = 0 for some
// r < s. Only V is carried: V_(2k) = V_k^2 - 2Q^k and V_(2k+1) = V_k V_(k+1)
// - P Q^k, and U_d = 0 is read off D U_d = 2 V_(d+1) - P V_d (gcd(D, n) = 1
// here).
bool IsStrongLucasProbablePrime(const Montgomery& mont)
{
    const std::uint64_t n = mont.Modulus();
    std::int64_t q = 0;
    if (!SelfridgeQ(n, &q)) {
        return false;
    }

    // n + 1 cannot overflow: n = 2^64 - 1 is divisible by 3 and excluded.
    const std::uint64_t nPlus1 = n + 1;
    const int s = std::countr_zero(nPlus1);
    const std::uint64_t d = nPlus1 >> s;
    LucasState state = n < LUCAS_LAZY_LIMIT ? RunLucasLadder<true>(mont, q, d) : RunLucasLadder<false>(mont, q, d);
    if (mont.Add(state.vk1, state.vk1) == state.vk || state.vk == 0) {
        return true;  // U_d = 0 or V_d = 0
    }
    for (int r = 1; r < s; ++r) {
        state.vk = mont.Sub(mont.Square(state.vk), mont.Add(state.qk, state.qk));
        if (state.vk == 0) {
            return true;
        }
        state.qk = mont.Square(state.qk);
    }
    return false;
}

namespace {

// a where mask is all ones, b where it is zero, by bit operations: GCC turns
// a plain condition on the bits of n into a branch here, which would be
// mispredicted half the time and drop the work of both tests in flight.
std::uint64_t Pick(std::uint64_t mask, std::uint64_t a, std::uint64_t b) { return b ^ ((a ^ b) & mask); }

// BPSW above 2^32 as one loop: the strong base-2 test and the strong Lucas
// test each wait on their own last product, but not on each other's, so
// run side by side they take little longer than the longer one alone.
// Both run left to right over all the bits of their exponent (n - 1 and
// n + 1, of one length unless n + 1 is a power of two): after the bit of
// weight 2^i the base-2 value is 2^floor((n-1)/2^i), and the Lucas index
// is k = floor((n+1)/2^i), which passes d and then d 2^r, where each test
// looks (as paired_sprp.cpp does for two bases). Q^k and Q^(k+1) form a
// ladder of their own, so that no product waits on two before it; for
// Q = -1 they are +-1 by the parity of k and cost nothing.
template <bool Q_MINUS_ONE>
bool InterleavedBpsw(const Montgomery& mont, std::int64_t q)
{
    const std::uint64_t n = mont.Modulus();
    const std::uint64_t one = mont.One();
    const std::uint64_t minusOne = n - one;
    const std::uint64_t nMinus1 = n - 1;
    const std::uint64_t nPlus1 = n + 1;
    const int s2 = std::countr_zero(nMinus1);
    const int sL = std::countr_zero(nPlus1);

    std::uint64_t x = mont.Add(one, one);  // 2^1: the top bit of n - 1
    bool base2Passes = false;

    // The Lucas pairs are kept as they come out of a step, not in index
    // order: t = V_(2k) or V_(2k+2), c = V_(2k+1), so V_k = c and V_(k+1) = t
    // after a set bit (prev) and the other way round after a clear one. The
    // next step's V_(2k+1) takes t c as they are, and its square takes t or c
    // by prev XOR the bit: one select on each chain instead of a swap before
    // the products and another after. The powers of Q follow the same way.
    const std::uint64_t qForm = SignedToForm(mont, q);
    std::uint64_t t = one;                                     // V_1 = P
    std::uint64_t c = mont.Sub(one, mont.Add(qForm, qForm));   // V_2 = P^2 - 2Q
    std::uint64_t qt = qForm;                                  // Q^1
    std::uint64_t qc = mont.Square(qForm);                     // Q^2
    std::uint64_t kOdd = ~std::uint64_t{0};                    // Q = -1 only: all ones for odd k
    const std::uint64_t two = mont.Add(one, one);
    const std::uint64_t minusTwo = n - two;
    std::uint64_t prev = 0;
    bool lucasPasses = false;

    for (int i = static_cast<int>(std::bit_width(n)) - 2; i >= 0; --i) {
        x = mont.Square(x);
        const std::uint64_t doubled = mont.Add(x, x);
        x = ((nMinus1 >> i) & 1) != 0 ? doubled : x;

        const std::uint64_t bit = (nPlus1 >> i) & 1;
        const std::uint64_t flip = 0 - (prev ^ bit);  // all ones or zero
        std::uint64_t minusQk = 0;                     // -Q^k
        std::uint64_t minusTwiceQ = 0;                 // -2 Q^(k + bit), for the square
        if (Q_MINUS_ONE) {
            // Q^j = -1 for odd j; k is odd after a set bit (and at the start).
            minusQk = Pick(kOdd, one, minusOne);
            minusTwiceQ = Pick(kOdd ^ (0 - bit), two, minusTwo);
            kOdd = 0 - bit;
        } else {
            minusQk = n - Pick(0 - prev, qc, qt);
            const std::uint64_t qOfSquared = Pick(flip, qc, qt);
            minusTwiceQ = mont.Sub(0, mont.Add(qOfSquared, qOfSquared));
            const std::uint64_t qCross = mont.Mul(qt, qc);  // Q^(2k+1)
            qt = mont.Square(qOfSquared);                   // Q^(2k) or Q^(2k+2)
            qc = qCross;
        }
        const std::uint64_t squared = Pick(flip, c, t);
        c = mont.MulAdd(t, c, minusQk);            // V_(2k+1) = V_k V_(k+1) - Q^k
        t = mont.SquareAdd(squared, minusTwiceQ);  // V_(2k) or V_(2k+2)
        prev = bit;

        if (i == s2) {
            base2Passes = base2Passes || x == one || x == minusOne;
        } else if (i < s2 && i > 0) {
            base2Passes = base2Passes || x == minusOne;
        }
        const std::uint64_t vk = Pick(0 - prev, c, t);
        if (i == sL) {
            const std::uint64_t vk1 = Pick(0 - prev, t, c);
            lucasPasses = lucasPasses || mont.Add(vk1, vk1) == vk || vk == 0;  // U_d = 0 or V_d = 0
        } else if (i < sL && i > 0) {
            lucasPasses = lucasPasses || vk == 0;
        }
    }
    return base2Passes && lucasPasses;
}

}  // namespace

bool IsBpswProbablePrime(const Montgomery& mont)
{
    const std::uint64_t n = mont.Modulus();
    std::int64_t q = 0;
    if (!SelfridgeQ(n, &q)) {
        return false;
    }
    if (std::bit_width(n + 1) != std::bit_width(n - 1)) {
        // n = 2^k - 1: the Lucas index would need one step more.
        return IsStrongProbablePrimeBase2(mont) && IsStrongLucasProbablePrime(mont);
    }
    return q == -1 ? InterleavedBpsw<true>(mont, q) : InterleavedBpsw<false>(mont, q);
}

// Below 2^32 the bases 2, 7 and 61 suffice (Jaeschke, "On strong
// pseudoprimes to several bases", Math. Comp. 61, 1993). Above it, BPSW: a
// strong base-2 test and a strong Lucas test, which no composite below 2^64
// passes (checked against Feitsma's list of base-2 strong pseudoprimes).
// On a prime BPSW costs under a third of the seven-base Miller-Rabin set
// for 2^64 (bench/README.md); on composites both stop after base 2.
bool IsPrimeOddAbove61(std::uint64_t n)
{
    const Montgomery mont(n);
    if (n < (std::uint64_t{1} << 32)) {
        return IsStrongProbablePrimeBase2(mont) && IsPrimeOddAbove61AfterBase2(mont);
    }
    return IsBpswProbablePrime(mont);
}

bool IsPrimeOddAbove61AfterBase2(const Montgomery& mont)
{
    if (mont.Modulus() < (std::uint64_t{1} << 32)) {
        return IsStrongProbablePrime(mont, 7) && IsStrongProbablePrime(mont, 61);
    }
    return IsStrongLucasProbablePrime(mont);
}
