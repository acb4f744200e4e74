// The sixteen curves the wide tests and benchmarks run, modulo one n:
// Suyama's curves for sigma = 1000 ... 1015, in the scalar curves' form and
// in the wide curves' (RunWideCurves's inputs).
#pragma once

#include <cstdint>

#include "numtheory/detail/ecm_curves.h"
#include "numtheory/detail/ecm_wide.h"
#include "numtheory/detail/montgomery.h"

// x 2^64 mod n (the scalar form) as x 2^104 mod n (the wide form).
inline std::uint64_t WideForm(const Montgomery& mont, std::uint64_t scalarForm)
{
    return mont.Mul(scalarForm, MakeWideModulus(mont).rModN);
}

struct WideCurveInputs {
    std::uint64_t x[WIDE_CURVES];  // scalar forms
    std::uint64_t a24[WIDE_CURVES];
    std::uint64_t wideX[WIDE_CURVES];  // wide forms
    std::uint64_t wideA24[WIDE_CURVES];
};

// False when some curve is degenerate modulo n.
inline bool MakeWideCurveInputs(const Montgomery& mont, WideCurveInputs& inputs)
{
    std::uint64_t sigma[WIDE_CURVES];
    for (int i = 0; i < WIDE_CURVES; ++i) {
        sigma[i] = 1000 + static_cast<std::uint64_t>(i);
    }
    if (SetUpSuyamaCurves(mont, sigma, inputs.x, inputs.a24) != 1) {
        return false;
    }
    for (int i = 0; i < WIDE_CURVES; ++i) {
        inputs.wideX[i] = WideForm(mont, inputs.x[i]);
        inputs.wideA24[i] = WideForm(mont, inputs.a24[i]);
    }
    return true;
}
