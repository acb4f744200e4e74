// The seven variable functions, exported under the names the registration
// record lists: buffer holds the argument text (capacity MAX_ARG_LEN) and
// receives the result. 0 success, 1 null buffer, -1 error reported.
#pragma once

#include "hostabi/exports.h"

extern "C" {
TOVRIN_EXPORT int f_isprime(HostChar* buffer);
TOVRIN_EXPORT int f_prime(HostChar* buffer);
TOVRIN_EXPORT int f_lprime(HostChar* buffer);
TOVRIN_EXPORT int f_isqrt(HostChar* buffer);
TOVRIN_EXPORT int f_factors(HostChar* buffer);
TOVRIN_EXPORT int f_gcf(HostChar* buffer);
TOVRIN_EXPORT int f_lcm(HostChar* buffer);
}
