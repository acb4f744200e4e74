#include "numtheory/detail/contract.h"

#if defined(TOVRIN_CHECK_CONTRACTS)
#include <cstdio>
#include <cstdlib>

namespace tovrin::numtheory::detail {

void BreakContract(const char* condition, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: precondition broken: %s\n", file, line, condition);
    std::abort();
}

}  // namespace tovrin::numtheory::detail
#endif
