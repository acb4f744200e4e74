// A full factorization around micro-ECM, which only splits one composite:
// ours, for the speed comparison only (bench/peers, factor_tail). Built when
// the peers' folder has micro-ECM (TOVRIN_PEER_MICROECM).
#pragma once

#include <cstdint>

// Room for every prime factor of a 64-bit value, repeated ones included.
constexpr int MICROECM_MAX_FACTORS = 64;

// The prime factors of n >= 2 with their repetitions, in no order; returns
// their count. micro-ECM's random state starts from the same seed on every
// call, so repeated calls on one value run the same curves.
int MicroEcmFactorize(std::uint64_t n, std::uint64_t factors[MICROECM_MAX_FACTORS]);
