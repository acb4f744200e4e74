// The module's entry points, as the host sees them.
#pragma once

#include "hostabi/host_char.h"

#ifdef _WIN32
#define TOVRIN_EXPORT  // the export table comes from Tovrin.def
#else
#define TOVRIN_EXPORT __attribute__((visibility("default")))
#endif

struct PluginInfo;

extern "C" {
TOVRIN_EXPORT PluginInfo* GetPluginInfo();
TOVRIN_EXPORT int InitializePlugin();
TOVRIN_EXPORT int ShutdownPlugin();
TOVRIN_EXPORT int Help(HostChar* name);

// Variable functions: buffer holds the argument text (capacity MAX_ARG_LEN)
// and receives the result. 0 success, 1 null buffer, -1 error reported.
TOVRIN_EXPORT int f_isprime(HostChar* buffer);
TOVRIN_EXPORT int f_prime(HostChar* buffer);
TOVRIN_EXPORT int f_lprime(HostChar* buffer);
TOVRIN_EXPORT int f_isqrt(HostChar* buffer);
TOVRIN_EXPORT int f_factors(HostChar* buffer);
TOVRIN_EXPORT int f_gcf(HostChar* buffer);
TOVRIN_EXPORT int f_lcm(HostChar* buffer);
}

// The signature every variable function shares.
using VariableFunctionExport = int (*)(HostChar* buffer);
