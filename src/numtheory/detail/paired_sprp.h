#pragma once

#include "numtheory/detail/montgomery.h"

// Strong probable-prime tests to base 2 of two odd moduli of the same bit
// length, above 2^32, run in lockstep: each test is one chain of dependent
// squarings, so two chains interleaved take little longer than one. The
// answers are those of IsStrongProbablePrimeBase2 on each modulus.
void StrongProbablePrimeBase2Pair(const Montgomery& a, const Montgomery& b, bool* a_passes, bool* b_passes);
