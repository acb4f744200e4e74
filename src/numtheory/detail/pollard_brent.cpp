#include "numtheory/detail/pollard_brent.h"

#include "numtheory/detail/binary_gcd.h"
#include "numtheory/detail/contract.h"
#include "numtheory/detail/montgomery.h"
#include "numtheory/numtheory.h"

namespace tovrin::numtheory::detail {

namespace {

// Differences are multiplied together and one gcd taken per batch (Brent,
// "An improved Monte Carlo factorization algorithm", BIT 20, 1980); a batch
// of this size keeps the gcd cost small next to the Montgomery products.
constexpr std::uint64_t BATCH = 256;

// Independent walks advanced in lockstep. One walk is bound by the latency
// of its chain of squarings; a second one fills the multiplier's idle
// cycles, and the first of the two to split n ends the search, which takes
// about 1/sqrt(2) of a single walk's steps (the steps to a collision follow
// a Rayleigh distribution). Three or more walks saturate the multiplier and
// measured slower.
constexpr int WALKS = 2;

std::uint64_t AbsDiff(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; }

// The walks iterate x -> x^2 + c on Montgomery forms, so the map is really
// x -> x^2 / R + c; any such polynomial map serves rho, and differences and
// gcds are unaffected by the factor R (coprime to n). Returns a proper
// divisor, or n when a walk closed its cycle modulo n before splitting it.
std::uint64_t RhoWalks(const Montgomery& mont, std::uint64_t firstC)
{
    const std::uint64_t n = mont.Modulus();
    std::uint64_t c[WALKS];
    std::uint64_t x[WALKS];
    std::uint64_t y[WALKS];
    std::uint64_t savedY[WALKS];
    std::uint64_t product[WALKS];
    for (int w = 0; w < WALKS; ++w) {
        c[w] = firstC + static_cast<std::uint64_t>(w);
        y[w] = mont.One();
        x[w] = y[w];
        savedY[w] = y[w];
        product[w] = mont.One();
    }
    auto step = [&](std::uint64_t v, int w) { return mont.SquareAdd(v, c[w]); };

    for (std::uint64_t r = 1;; r <<= 1) {
        for (int w = 0; w < WALKS; ++w) {
            x[w] = y[w];
        }
        for (std::uint64_t i = 0; i < r; ++i) {
            for (int w = 0; w < WALKS; ++w) {
                y[w] = step(y[w], w);
            }
        }
        for (std::uint64_t k = 0; k < r; k += BATCH) {
            const std::uint64_t steps = r - k < BATCH ? r - k : BATCH;
            for (int w = 0; w < WALKS; ++w) {
                savedY[w] = y[w];
            }
            for (std::uint64_t i = 0; i < steps; ++i) {
                for (int w = 0; w < WALKS; ++w) {
                    y[w] = step(y[w], w);
                    product[w] = mont.Mul(product[w], AbsDiff(x[w], y[w]));
                }
            }
            for (int w = 0; w < WALKS; ++w) {
                std::uint64_t g = BinaryGcd(product[w], n);
                if (g == 1) {
                    continue;
                }
                if (g == n) {
                    // The batch overshot (its product became 0 mod n): replay
                    // it one step at a time to find the first proper gcd.
                    do {
                        savedY[w] = step(savedY[w], w);
                        g = BinaryGcd(AbsDiff(x[w], savedY[w]), n);
                    } while (g == 1);
                }
                return g;
            }
        }
    }
}

}  // namespace

std::uint64_t FindFactorPollardBrent(std::uint64_t n)
{
    TOVRIN_PRECONDITION(n % 2 == 1 && n > 8 && IsPrime64(n) == 0);
    const Montgomery mont(n);
    for (std::uint64_t c = 1;; c += WALKS) {
        const std::uint64_t g = RhoWalks(mont, c);
        if (g != n) {
            return g;
        }
    }
}

}  // namespace tovrin::numtheory::detail
