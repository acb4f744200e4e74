#pragma once

#include <cstdint>

// Floor of the square root; values below 2 are their own root.
// ISqrt64(18446744073709551615) == 4294967295.
std::uint64_t ISqrt64(std::uint64_t value);
