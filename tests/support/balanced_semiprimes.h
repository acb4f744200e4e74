// Products of two equal-sized primes, the curves' hardest composites of a
// size: drawn alike by the splitting-method tests and bench/ecm_curves.cpp.
#pragma once

#include <bit>
#include <cstdint>
#include <random>
#include <vector>

#include "numtheory/numtheory.h"

struct Semiprime {
    std::uint64_t p;
    std::uint64_t q;
};

// `count` products of two distinct primes of floor(bits / 2) and
// ceil(bits / 2) bits whose product has exactly `bits` bits (36 to 64).
inline std::vector<Semiprime> BalancedSemiprimes(int bits, int count, std::uint64_t seed)
{
    std::mt19937_64 random(seed);
    std::vector<Semiprime> result;
    using tovrin::numtheory::NextPrimeFrom;
    const int a = bits / 2;
    const int b = bits - a;
    while (static_cast<int>(result.size()) < count) {
        const std::uint64_t p = NextPrimeFrom((std::uint64_t{1} << (a - 1)) | (random() >> (65 - a)));
        const std::uint64_t q = NextPrimeFrom((std::uint64_t{1} << (b - 1)) | (random() >> (65 - b)));
        if (p != q && std::bit_width(p * q) == static_cast<unsigned>(bits)) {
            result.push_back({p, q});
        }
    }
    return result;
}
