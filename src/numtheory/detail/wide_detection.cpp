#include "numtheory/detail/wide_detection.h"

#include <cpuid.h>

#include <atomic>

namespace tovrin::numtheory::detail {

namespace {

// AVX-512 F and IFMA (CPUID leaf 7), and the operating system saving the
// opmask and all 512-bit registers (XCR0 bits 1, 2 and 5 to 7).
bool DetectWideCurves()
{
    unsigned eax = 0;
    unsigned ebx = 0;
    unsigned ecx = 0;
    unsigned edx = 0;
    if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0 || (ecx & bit_OSXSAVE) == 0) {
        return false;
    }
    if (__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx) == 0 || (ebx & bit_AVX512F) == 0 ||
        (ebx & bit_AVX512IFMA) == 0) {
        return false;
    }
    unsigned xcr0 = 0;
    unsigned xcr0High = 0;
    __asm__("xgetbv" : "=a"(xcr0), "=d"(xcr0High) : "c"(0));
    constexpr unsigned NEEDED = 0xE6;
    return (xcr0 & NEEDED) == NEEDED;
}

}  // namespace

// The answer is kept after the first call, since CPUID is slow under a
// hypervisor. Not as a function-local static: its guard may take a lock
// and, on Windows, an operating-system handle the host would see appear.
// Threads that race on the first call store the same value.
bool WideCurvesAvailable()
{
    enum : int { UNKNOWN, ABSENT, PRESENT };
    static std::atomic<int> known{UNKNOWN};
    int state = known.load(std::memory_order_relaxed);
    if (state == UNKNOWN) {
        state = DetectWideCurves() ? PRESENT : ABSENT;
        known.store(state, std::memory_order_relaxed);
    }
    return state == PRESENT;
}

}  // namespace tovrin::numtheory::detail
