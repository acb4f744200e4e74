// Slow, obviously correct models of the number-theory kernels: plain trial
// division and Euclid's algorithm. The fast kernels are checked against them.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace reference {

inline std::uint64_t ISqrt(std::uint64_t value)
{
    // Newton's iteration from a power of two that is never below the root.
    if (value < 2) {
        return value;
    }
    int k = 63;
    while (((value >> k) & 1) == 0) {
        --k;
    }
    std::uint64_t x = std::uint64_t{1} << ((k + 2) / 2);
    std::uint64_t y = (x + value / x) / 2;
    while (y < x) {
        x = y;
        y = (x + value / x) / 2;
    }
    return x;
}

// Trial division by 2, 3 and 6j -/+ 1 up to the square root.
inline bool IsPrime(std::uint64_t value)
{
    if (value < 2) {
        return false;
    }
    if (value < 4) {
        return true;
    }
    if (value % 2 == 0 || value % 3 == 0) {
        return false;
    }
    const std::uint64_t root = ISqrt(value);
    for (std::uint64_t d = 5; d <= root; d += 6) {
        if (value % d == 0 || value % (d + 2) == 0) {
            return false;
        }
    }
    return true;
}

// Distinct primes ascending with exponents, by trial division; empty below 2.
inline std::vector<std::pair<std::uint64_t, std::uint32_t>> Factorize(std::uint64_t value)
{
    std::vector<std::pair<std::uint64_t, std::uint32_t>> result;
    if (value < 2) {
        return result;
    }
    std::uint64_t root = 0;
    auto take = [&](std::uint64_t d) {
        std::uint32_t e = 0;
        while (value % d == 0) {
            value /= d;
            ++e;
        }
        if (e > 0) {
            result.emplace_back(d, e);
            root = ISqrt(value);
        }
    };
    take(2);
    take(3);
    root = ISqrt(value);
    for (std::uint64_t d = 5; d <= root; d += 6) {
        take(d);
        take(d + 2);
    }
    if (value > 1) {
        result.emplace_back(value, 1);
    }
    return result;
}

inline std::uint64_t Gcd(std::uint64_t a, std::uint64_t b)
{
    while (b != 0) {
        const std::uint64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

}  // namespace reference
