// Whether this processor can run the wide curves (ecm_wide.h): the one
// answer numtheory works out once and keeps.
#pragma once

namespace tovrin::numtheory::detail {

// True when the processor has AVX-512 F and IFMA and the operating system
// saves the vector registers. Worked out on the first call and constant
// afterwards.
bool WideCurvesAvailable();

}  // namespace tovrin::numtheory::detail
