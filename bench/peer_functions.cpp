#include "peer_functions.h"

#include <algorithm>
#include <string>

#include "numtheory/numtheory.h"

#ifndef TOVRIN_PEER_FLINT
#define TOVRIN_PEER_FLINT 0
#endif
#ifndef TOVRIN_PEER_HURCHALLA
#define TOVRIN_PEER_HURCHALLA 0
#endif
#ifndef TOVRIN_PEER_MICROECM
#define TOVRIN_PEER_MICROECM 0
#endif

#if TOVRIN_PEER_HURCHALLA
#include "hurchalla/factoring/factorize.h"
#include "hurchalla/factoring/is_prime.h"
#include "hurchalla/factoring/resource_intensive_api/is_prime_intensive.h"
#endif
#if TOVRIN_PEER_MICROECM
#include "microecm_factorize.h"
#endif
// After hurchalla's headers: FLINT defines count_trailing_zeros and
// count_leading_zeros as macros, which hurchalla uses as function names.
#if TOVRIN_PEER_FLINT
#include <flint/ulong_extras.h>
#endif

using namespace tovrin::numtheory;

namespace {

// Sorted (prime, exponent) pairs from a list of prime factors with repeats.
template <typename It>
PeerFactors Collect(It first, It last)
{
    std::sort(first, last);
    PeerFactors result;
    for (It it = first; it != last; ++it) {
        if (!result.empty() && result.back().first == *it) {
            ++result.back().second;
        } else {
            result.emplace_back(*it, 1);
        }
    }
    return result;
}

// The smallest prime >= v by a plain odd-candidate walk over a primality
// test, with NextPrimeFrom's answers at the ends of the range.
template <bool (*IS_PRIME)(std::uint64_t)>
std::uint64_t NextPrimeByWalk(std::uint64_t v)
{
    if (v <= 2) {
        return 2;
    }
    if (v > LARGEST_PRIME_64) {
        return 0;
    }
    std::uint64_t candidate = v | 1;
    while (!IS_PRIME(candidate)) {
        candidate += 2;
    }
    return candidate;
}

#if TOVRIN_PEER_FLINT
// FLINT's next prime is strictly above its argument and aborts above the
// largest 64-bit prime; all of its calls here are proved (exact).
std::uint64_t FlintIsPrime(std::uint64_t v) { return n_is_prime(v) != 0 ? 1 : 0; }

std::uint64_t FlintNextPrime(std::uint64_t v)
{
    if (v <= 2) {
        return 2;
    }
    return v > LARGEST_PRIME_64 ? 0 : n_nextprime(v - 1, 1);
}

std::uint64_t FlintFactorCall(std::uint64_t v)
{
    n_factor_t f;
    n_factor_init(&f);
    n_factor(&f, v, 1);
    return static_cast<std::uint64_t>(f.num) + f.p[0];
}

PeerFactors FlintFactors(std::uint64_t v)
{
    n_factor_t f;
    n_factor_init(&f);
    n_factor(&f, v, 1);
    PeerFactors e;
    for (int i = 0; i < f.num; ++i) {
        e.emplace_back(f.p[i], static_cast<std::uint32_t>(f.exp[i]));
    }
    std::sort(e.begin(), e.end());
    return e;
}
#endif

#if TOVRIN_PEER_HURCHALLA
bool IsPrimeIntensive(std::uint64_t v) { return hurchalla::is_prime_intensive(v); }
bool IsPrimeHurchalla(std::uint64_t v) { return hurchalla::is_prime(v); }
std::uint64_t AsAnswer(bool b) { return b ? 1 : 0; }

template <bool ARBITRARY>
std::uint64_t HurchallaFactorCall(std::uint64_t v)
{
    unsigned count = 0;
    const auto factors = hurchalla::factorize(v, count, ARBITRARY);
    return count + factors[0];
}

template <bool ARBITRARY>
PeerFactors HurchallaFactors(std::uint64_t v)
{
    unsigned count = 0;
    auto factors = hurchalla::factorize(v, count, ARBITRARY);
    return Collect(factors.begin(), factors.begin() + count);
}
#endif

#if TOVRIN_PEER_MICROECM
std::uint64_t MicroEcmCall(std::uint64_t v)
{
    std::uint64_t factors[MICROECM_MAX_FACTORS];
    const int count = MicroEcmFactorize(v, factors);
    return static_cast<std::uint64_t>(count) + factors[0];
}

PeerFactors MicroEcmFactors(std::uint64_t v)
{
    std::uint64_t factors[MICROECM_MAX_FACTORS];
    const int count = MicroEcmFactorize(v, factors);
    return Collect(factors, factors + count);
}
#endif

std::vector<PeerFunction> BuiltInPeers()
{
    std::vector<PeerFunction> peers;
#if TOVRIN_PEER_HURCHALLA
    peers.push_back({"hurchalla is_prime_intensive", PEER_ISPRIME, [](std::uint64_t v) { return AsAnswer(IsPrimeIntensive(v)); }, nullptr});
    peers.push_back({"hurchalla is_prime", PEER_ISPRIME, [](std::uint64_t v) { return AsAnswer(IsPrimeHurchalla(v)); }, nullptr});
    peers.push_back({"walk over hurchalla is_prime_intensive", PEER_NEXTPRIME, NextPrimeByWalk<IsPrimeIntensive>, nullptr});
    peers.push_back({"walk over hurchalla is_prime", PEER_NEXTPRIME, NextPrimeByWalk<IsPrimeHurchalla>, nullptr});
    peers.push_back({"hurchalla factorize", PEER_FACTOR, HurchallaFactorCall<true>, HurchallaFactors<true>});
    peers.push_back({"hurchalla factorize, no small factors", PEER_FACTOR, HurchallaFactorCall<false>, HurchallaFactors<false>});
#endif
#if TOVRIN_PEER_MICROECM
    peers.push_back({"micro-ECM, our wrapper", PEER_FACTOR, MicroEcmCall, MicroEcmFactors});
#endif
#if TOVRIN_PEER_FLINT
    peers.push_back({"FLINT", PEER_ISPRIME, FlintIsPrime, nullptr});
    peers.push_back({"FLINT", PEER_NEXTPRIME, FlintNextPrime, nullptr});
    peers.push_back({"FLINT", PEER_FACTOR, FlintFactorCall, FlintFactors});
#endif
    return peers;
}

}  // namespace

const std::vector<PeerFunction>& PeerFunctions()
{
    static const std::vector<PeerFunction> peers = BuiltInPeers();
    return peers;
}

std::vector<PeerFunction> PeersOf(PeerOp op)
{
    std::vector<PeerFunction> result;
    for (const PeerFunction& p : PeerFunctions()) {
        if (p.op == op) {
            result.push_back(p);
        }
    }
    return result;
}

const char* MissingPeersNote()
{
    static const std::string note = [] {
        std::string missing;
        const auto add = [&missing](bool present, const char* what) {
            if (!present) {
                missing += missing.empty() ? "peers skipped, not found when the bench was configured: " : "; ";
                missing += what;
            }
        };
        add(TOVRIN_PEER_HURCHALLA != 0, "hurchalla/factoring (../shared/peers)");
        add(TOVRIN_PEER_MICROECM != 0, "micro-ECM (../shared/peers)");
        add(TOVRIN_PEER_FLINT != 0, "FLINT (libflint-dev)");
        return missing;
    }();
    return note.empty() ? nullptr : note.c_str();
}
