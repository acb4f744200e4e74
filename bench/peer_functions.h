// The peers that bench/peers times in the same process as Tovrin, each
// behind one plain function per operation: FLINT (TOVRIN_PEER_FLINT),
// hurchalla/factoring (TOVRIN_PEER_HURCHALLA) and micro-ECM through our
// wrapper (TOVRIN_PEER_MICROECM), as far as they were found when the bench
// was configured. Only bench programs link them, never the module.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

// The driver's operations.
enum PeerOp { PEER_ISPRIME = 0, PEER_NEXTPRIME = 1, PEER_FACTOR = 2 };

// (prime, exponent), ascending.
using PeerFactors = std::vector<std::pair<std::uint64_t, std::uint32_t>>;

struct PeerFunction {
    const char* name;
    PeerOp op;
    // What is timed. isprime: 1 or 0; nextprime: the smallest prime >= v (0
    // above the largest 64-bit prime, as NextPrimeFrom); factor: the count of
    // prime factors plus the first, for v >= 2.
    std::uint64_t (*call)(std::uint64_t v);
    // factor only: the factorization of v >= 2, for checking.
    PeerFactors (*factors)(std::uint64_t v);
};

// The peers built into this program, in a fixed order.
const std::vector<PeerFunction>& PeerFunctions();

// The peers of one operation.
std::vector<PeerFunction> PeersOf(PeerOp op);

// One line naming the peers this program was built without, or nullptr.
const char* MissingPeersNote();
