#include "numtheory/detail/probable_prime.h"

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
int Jacobi(std::uint64_t a, std::uint64_t n)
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

// Baillie and Wagstaff, "Lucas pseudoprimes", Math. Comp. 35 (1980): choose
// D in 5, -7, 9, -11, ... with (D/n) = -1, P = 1, Q = (1 - D)/4. With
// n + 1 = d 2^s, a prime satisfies U_d = 0 or V_(d 2^r) = 0 for some r < s.
// Only V is carried: V_(2k) = V_k^2 - 2Q^k and V_(2k+1) = V_k V_(k+1) - P Q^k,
// and U_d = 0 is read off D U_d = 2 V_(d+1) - P V_d (gcd(D, n) = 1 here).
bool IsStrongLucasProbablePrime(const Montgomery& mont)
{
    const std::uint64_t n = mont.Modulus();
    std::int64_t dParam = 5;
    for (int attempt = 0;; ++attempt) {
        const std::uint64_t magnitude = static_cast<std::uint64_t>(dParam < 0 ? -dParam : dParam);
        // (-m/n) = (-1/n)(m/n) with (-1/n) = -1 exactly when n = 3 mod 4:
        // Euclid then starts from the small m instead of n - m.
        int j = Jacobi(magnitude, n);
        if (dParam < 0 && (n & 3) == 3) {
            j = -j;
        }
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
    const std::int64_t q = (1 - dParam) / 4;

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

// Below 2^32 the bases 2, 7 and 61 suffice (Jaeschke, "On strong
// pseudoprimes to several bases", Math. Comp. 61, 1993). Above it, BPSW: a
// strong base-2 test and a strong Lucas test, which no composite below 2^64
// passes (checked against Feitsma's list of base-2 strong pseudoprimes).
// On a prime BPSW costs under a third of the seven-base Miller-Rabin set
// for 2^64 (bench/README.md); on composites both stop after base 2.
bool IsPrimeOddAbove61(std::uint64_t n)
{
    const Montgomery mont(n);
    return IsStrongProbablePrimeBase2(mont) && IsPrimeOddAbove61AfterBase2(mont);
}

bool IsPrimeOddAbove61AfterBase2(const Montgomery& mont)
{
    if (mont.Modulus() < (std::uint64_t{1} << 32)) {
        return IsStrongProbablePrime(mont, 7) && IsStrongProbablePrime(mont, 61);
    }
    return IsStrongLucasProbablePrime(mont);
}
