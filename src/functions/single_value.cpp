// @ISPRIME, @PRIME, @LPRIME and @ISQRT: one value in, one value out.
#include <cstdint>

#include "args/error_report.h"
#include "args/result_writer.h"
#include "args/value_arg.h"
#include "functions/reports.h"
#include "host/exports.h"
#include "numtheory/isqrt.h"
#include "numtheory/prime_search.h"
#include "numtheory/primality.h"

namespace {

struct SingleValue {
    std::uint64_t value = 0;
    OutputRadix radix = OutputRadix::Decimal;
};

// Every function reads its argument the same way; a non-zero status has
// already been reported and is handed back to the host unchanged.
int ReadSingleValue(const char16_t* buffer, SingleValue& argument)
{
    return GetValueArg(buffer, &argument.value, &argument.radix);
}

}  // namespace

extern "C" int f_isprime(HostChar* hostBuffer)
{
    if (hostBuffer == nullptr) return 1;
    char16_t* buffer = FromHost(hostBuffer);
    SingleValue argument;
    if (int status = ReadSingleValue(buffer, argument); status != 0) return status;
    // A 0 or 1 answer is always a decimal digit, whatever suffix was given.
    WriteResult(buffer, static_cast<std::uint64_t>(IsPrime64(argument.value)), OutputRadix::Decimal);
    return 0;
}

extern "C" int f_prime(HostChar* hostBuffer)
{
    if (hostBuffer == nullptr) return 1;
    char16_t* buffer = FromHost(hostBuffer);
    SingleValue argument;
    if (int status = ReadSingleValue(buffer, argument); status != 0) return status;
    std::uint64_t prime = NextPrimeFrom(argument.value);
    if (prime == 0) {  // no prime between the value and 2^64 - 1
        ReportError(u"Integer overflow\r\n");
        return -1;
    }
    WriteResult(buffer, prime, argument.radix);
    return 0;
}

extern "C" int f_lprime(HostChar* hostBuffer)
{
    if (hostBuffer == nullptr) return 1;
    char16_t* buffer = FromHost(hostBuffer);
    SingleValue argument;
    if (int status = ReadSingleValue(buffer, argument); status != 0) return status;
    if (argument.value < 2) {
        ReportValueBelowTwo(argument.value);
        return -1;
    }
    WriteResult(buffer, PreviousPrimeFrom(argument.value), argument.radix);
    return 0;
}

extern "C" int f_isqrt(HostChar* hostBuffer)
{
    if (hostBuffer == nullptr) return 1;
    char16_t* buffer = FromHost(hostBuffer);
    SingleValue argument;
    if (int status = ReadSingleValue(buffer, argument); status != 0) return status;
    WriteResult(buffer, ISqrt64(argument.value), argument.radix);
    return 0;
}
