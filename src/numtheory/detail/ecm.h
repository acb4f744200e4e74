#pragma once

#include <cstdint>

#include "numtheory/detail/outcomes.h"

namespace tovrin::numtheory::detail {

// A proper divisor of the odd n > 2^34 (meant for composites free of prime
// factors below 1000 and not perfect squares), found with at most 200
// elliptic curves, or none when none of them splits n, as for every prime
// n; the caller then falls back on a method that always ends (Pollard-Brent).
// When curvesRun is not null it receives the number of curves run, the one
// that split n included (with wide curves, its whole batch). Pure,
// reentrant, allocation-free.
//
// WIDEST runs the wide curves (ecm_wide.h) where n's size and the processor
// allow; SCALAR never does, so that tests can hold each to its contract.
enum class CurveWidth { SCALAR, WIDEST };
SplitResult FindFactorEcm(std::uint64_t n, int* curvesRun = nullptr, CurveWidth width = CurveWidth::WIDEST);

}  // namespace tovrin::numtheory::detail
