// The module's objects refer to the host's services; the benchmarks never
// reach them, so these do nothing.
#include "host/host_services.h"

extern "C" {
int Printf(const HostChar*, ...) { return 0; }
int Qprintf(HostHandle, const HostChar*, ...) { return 0; }
int ExpandVariables(HostChar*, int) { return 0; }
int Evaluate(HostChar*) { return 0; }
}
