// The exports as the host calls them: argument text in the 8192-unit buffer,
// parsed, computed and written back. The difference to kernel_bench is what
// argument handling costs.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "common/limits.h"
#include "hostabi/exports.h"

namespace {

using Function = int (*)(HostChar*);

std::u16string ToText(std::uint64_t value)
{
    std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Copies the argument into a host-sized buffer and calls the export.
void CallExport(benchmark::State& state, Function function, const std::vector<std::u16string>& arguments)
{
    std::u16string buffer(MAX_ARG_LEN, u'\0');
    std::size_t next = 0;
    for (auto _ : state) {
        const std::u16string& argument = arguments[next];
        next = next + 1 == arguments.size() ? 0 : next + 1;
        buffer.replace(0, argument.size() + 1, argument.c_str(), argument.size() + 1);
        int status = function(ToHost(buffer.data()));
        benchmark::DoNotOptimize(status);
        benchmark::DoNotOptimize(buffer.data());
    }
}

std::vector<std::u16string> RandomValues(std::size_t count, std::uint64_t seed)
{
    std::mt19937_64 generator(seed);
    std::vector<std::u16string> values;
    for (std::size_t i = 0; i < count; ++i) values.push_back(ToText(generator() | 2));
    return values;
}

void BM_f_isprime_LargestPrime(benchmark::State& state) { CallExport(state, f_isprime, {u"18446744073709551557"}); }
void BM_f_prime_NearTop(benchmark::State& state) { CallExport(state, f_prime, {u"18446744073709551556"}); }
void BM_f_factors_Semiprime(benchmark::State& state) { CallExport(state, f_factors, {u"18446743979220271189"}); }
void BM_f_factors_Random64(benchmark::State& state) { CallExport(state, f_factors, RandomValues(4096, 4)); }

void BM_f_lcm_32Large(benchmark::State& state)
{
    std::mt19937_64 generator(7);
    std::u16string list;
    for (int i = 0; i < 32; ++i) {
        if (i > 0) list += u',';
        list += ToText(generator() | (1ull << 63));
    }
    CallExport(state, f_lcm, {list});
}

}  // namespace

BENCHMARK(BM_f_isprime_LargestPrime);
BENCHMARK(BM_f_prime_NearTop);
BENCHMARK(BM_f_factors_Semiprime);
BENCHMARK(BM_f_factors_Random64);
BENCHMARK(BM_f_lcm_32Large);
BENCHMARK_MAIN();
