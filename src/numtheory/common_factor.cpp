#include "numtheory/detail/prime_power.h"
#include "numtheory/numtheory.h"

std::uint64_t PrimePowerInAll(const std::uint64_t* values, std::uint32_t count, std::uint64_t p)
{
    std::uint64_t minimum = ~std::uint64_t{0};
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint64_t v = values[i];
        if (v % p != 0) {
            return 1;
        }
        // The power divides v, so it cannot overflow.
        std::uint64_t power = 1;
        do {
            power *= p;
            v /= p;
        } while (v % p == 0);
        if (power < minimum) {
            minimum = power;
        }
    }
    return minimum;
}

// The common factor is built from the prime factors of the smallest value,
// the only factorization needed: a prime it lacks cannot divide every value.
// The cheap answers (equal values, a 1, the smallest dividing all) come first.
std::uint64_t GcfOfList(const std::uint64_t* values, std::uint32_t count)
{
    if (count == 0) {
        return 0;
    }
    if (count == 1) {
        return values[0];
    }
    std::uint64_t smallest = ~std::uint64_t{0};
    std::uint64_t largest = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        smallest = values[i] < smallest ? values[i] : smallest;
        largest = values[i] > largest ? values[i] : largest;
    }
    if (smallest == largest || smallest < 2) {
        return smallest;
    }
    std::uint32_t i = 0;
    while (i < count && values[i] % smallest == 0) {
        ++i;
    }
    if (i == count) {
        return smallest;
    }
    FactorList factors;
    Factorize(smallest, &factors);
    std::uint64_t result = 1;
    for (std::int32_t k = 0; k < factors.count; ++k) {
        result *= PrimePowerInAll(values, count, factors.factors[k]);
    }
    return result;
}
