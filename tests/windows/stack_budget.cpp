// The stack budget of the real Tovrin.dll: each call runs on its own thread
// whose stack is a 64 KB reservation, as a host's worker thread may have.
// An overflow ends the whole process (as it would the host's), which fails
// the test. Wine gives such a thread more stack than asked (1 MB), so each
// thread also paints its free stack before the call and finds the deepest
// byte the call overwrote: the test fails when a call, with the thread's own
// frames, uses more than 56 KB, what is left of 64 KB above the guard page
// and the page below it that Windows never commits.
//
//   stack_budget_wine.exe PATH_TO\Tovrin.dll
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using Function = int (*)(wchar_t*);
constexpr SIZE_T STACK_BYTES = 64 * 1024;
constexpr SIZE_T BUDGET_BYTES = STACK_BYTES - 2 * 4096;
constexpr int BUFFER_UNITS = 8192;

struct Call {
    Function function;
    std::wstring argument;
    SIZE_T used = 0;
    SIZE_T reserved = 0;
};

constexpr unsigned char PAINT = 0xA5;
constexpr SIZE_T GUARD_BYTES = 3 * 4096;  // the reservation's lowest pages, kept for the guard

// Paints the free stack below this frame, runs the call and finds the lowest
// byte it overwrote. Painting from the top down commits the pages in order,
// as the guard page allows.
[[gnu::noinline]] void PaintStack(ULONG_PTR from, ULONG_PTR to)
{
    for (ULONG_PTR p = from; p > to;) {
        *reinterpret_cast<volatile unsigned char*>(--p) = PAINT;
    }
}

DWORD WINAPI RunCall(void* parameter)
{
    auto* call = static_cast<Call*>(parameter);
    ULONG_PTR low = 0;
    ULONG_PTR high = 0;
    GetCurrentThreadStackLimits(&low, &high);
    call->reserved = high - low;
    const ULONG_PTR top = reinterpret_cast<ULONG_PTR>(&low) - 1024;  // below this frame
    const ULONG_PTR floor = low + GUARD_BYTES;
    PaintStack(top, floor);
    std::vector<wchar_t> buffer(BUFFER_UNITS, 0);
    call->argument.copy(buffer.data(), call->argument.size());
    call->function(buffer.data());
    ULONG_PTR lowest = floor;
    while (lowest < top && *reinterpret_cast<const volatile unsigned char*>(lowest) == PAINT) {
        ++lowest;
    }
    call->used = high - lowest;
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fwprintf(stderr, L"usage: stack_budget_wine TOVRIN_DLL\n");
        return 2;
    }
    const std::wstring path = argv[1];
    HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (module == nullptr) {
        std::fwprintf(stderr, L"stack_budget: cannot load %ls\n", path.c_str());
        return 2;
    }
    const auto find = [module](const char* name) {
        return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    };
    const Function factors = find("f_factors");
    const Function gcf = find("f_gcf");
    const Function lcm = find("f_lcm");
    const Function isprime = find("f_isprime");
    if (factors == nullptr || gcf == nullptr || lcm == nullptr || isprime == nullptr) {
        std::fwprintf(stderr, L"stack_budget: an export is missing\n");
        return 2;
    }
    const std::wstring commas(8190, L',');
    std::wstring largeValues = L"18446744073709551557";
    for (int i = 1; i < 32; ++i) {
        largeValues += L"," + std::to_wstring(9124012965843378697ull - static_cast<unsigned long long>(i));
    }
    // The wide curves' hardest values (bench/factor_tail.cpp's KNOWN_SLOW),
    // the scalar curves' (up to 56 bits) and rho's, and the deepest reports,
    // @FACTORS with an expression the host refuses among them.
    std::vector<Call> calls = {
        {factors, L"10218349140241774913,*,^"}, {factors, L"13250036490628312909"},
        {factors, L"9124012965843378697"},      {factors, L"9291374486832732263"},
        {factors, L"16679851096710998773"},     {factors, L"4150515078229551277=X"},
        {factors, L"278130994577613043"},       {factors, L"562949953421231"},
        {factors, L"35184372088777"},
        {factors, L"4294049777"},
        {factors, L"1" + commas},               {factors, L"360," + std::wstring(1023, L'*')},
        {isprime, L"abc"},                      {factors, L"abc,*,^"},
        {gcf, largeValues},
        {lcm, largeValues},                     {lcm, L"12,abc"},
        {gcf, L"6" + commas},
    };
    SIZE_T largest = 0;
    int over = 0;
    for (Call& call : calls) {
        HANDLE thread = CreateThread(nullptr, STACK_BYTES, RunCall, &call, STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
        if (thread == nullptr) {
            std::fwprintf(stderr, L"stack_budget: no thread\n");
            return 2;
        }
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        std::wprintf(L"%7zu of %zu  %.40ls%ls\n", call.used, call.reserved, call.argument.c_str(),
                     call.used > BUDGET_BYTES ? L"  OVER BUDGET" : L"");
        over += call.used > BUDGET_BYTES ? 1 : 0;
        largest = call.used > largest ? call.used : largest;
    }
    std::wprintf(L"largest use: %zu bytes, budget %zu of %zu\n", largest, BUDGET_BYTES, STACK_BYTES);
    return over == 0 ? 0 : 1;
}
