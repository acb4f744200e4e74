// The prime searches' window sieve (window_sieve.h) eight primes at a time,
// on processors with AVX-512 F and DQ.
#pragma once

#include <cstdint>

namespace tovrin::numtheory::detail {

// SieveWindowUp(start) when up, SieveWindowDown(start) otherwise, bit for
// bit (their preconditions hold here too); call it only when
// WideDivisionAvailable() (wide_detection.h).
std::uint64_t SieveWindowWide(std::uint64_t start, bool up);

}  // namespace tovrin::numtheory::detail
