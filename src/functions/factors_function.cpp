// @FACTORS[n,m,p]: the prime factorization of n as text.
#include <cstdint>

#include "args/arg_table.h"
#include "args/error_report.h"
#include "args/escapes.h"
#include "args/messages.h"
#include "args/value_arg.h"
#include "common/limits.h"
#include "common/text.h"
#include "functions/format_factors.h"
#include "functions/reports.h"
#include "hostabi/exports.h"
#include "numtheory/numtheory.h"

namespace {

constexpr std::int32_t ITEM_VALUE = 0;
constexpr std::int32_t ITEM_MULTIPLY_SYMBOL = 1;
constexpr std::int32_t ITEM_POWER_SYMBOL = 2;

// Copies a symbol item out of the table and expands its escapes. Returns
// false when the expansion had no memory: the symbol would stay unexpanded,
// and a result built from it would be wrong, not merely late.
bool ReadSymbol(const ArgTable& table, std::int32_t item, char16_t (&symbol)[MAX_ITEM_LEN])
{
    if (ArgItemLength(table, item) == 0) return true;
    CopyText(symbol, MAX_ITEM_LEN, ArgItem(table, item));
    return ExpandEscapes(symbol) >= 0;
}

// A symbol that is absent or expands to nothing counts as not given.
const char16_t* SymbolOrNull(const char16_t* symbol) { return symbol[0] != 0 ? symbol : nullptr; }

// What the call asks for, copied out of the list table.
struct FactorsArguments {
    std::uint64_t value = 0;
    OutputRadix radix = OutputRadix::Decimal;
    char16_t multiplySymbol[MAX_ITEM_LEN];
    char16_t powerSymbol[MAX_ITEM_LEN];
};

// Splits and reads the arguments; returns 0, or the export's status after
// any report. Out of line, so that the list table (28 KB) is off the stack
// again before the factoring, the deepest part of the call, begins.
[[gnu::noinline]] int ReadFactorsArguments(char16_t* buffer, FactorsArguments& arguments)
{
    arguments.multiplySymbol[0] = 0;  // an absent symbol stays empty; nothing reads past the terminator
    arguments.powerSymbol[0] = 0;

    // A split that overflows has reported it; the items stored before the
    // overflow are still read, as the host's own functions do.
    ArgTable table;
    ParseArgs(buffer, ARG_SPLIT_COMMA | ARG_KEEP_TRAILING, &table);
    if (ArgItemLength(table, ITEM_VALUE) == 0) {
        ReportError(MSG_MISSING_VALUE);
        return -1;
    }

    const char16_t* valueItem = ArgItem(table, ITEM_VALUE);
    const std::size_t room = static_cast<std::size_t>(table.text + MAX_ARG_LEN - valueItem);  // to the table's end
    if (std::int32_t status = GetValueArg(valueItem, room, &arguments.value, &arguments.radix); status != 0) {
        return status;
    }
    if (arguments.value < 2) {  // 0 and 1 have no prime factorization
        ReportValueBelowTwo(arguments.value);
        return -1;
    }

    // A symbol buffer holds 1023 characters; a longer item is refused rather
    // than cut, since a cut symbol would silently change the result.
    if (ArgItemLength(table, ITEM_MULTIPLY_SYMBOL) >= MAX_ITEM_LEN) {
        ReportError(MSG_MULTIPLY_SYMBOL_TOO_LONG, ArgItemLength(table, ITEM_MULTIPLY_SYMBOL), MAX_ITEM_LEN - 1);
        return -1;
    }
    if (ArgItemLength(table, ITEM_POWER_SYMBOL) >= MAX_ITEM_LEN) {
        ReportError(MSG_POWER_SYMBOL_TOO_LONG, ArgItemLength(table, ITEM_POWER_SYMBOL), MAX_ITEM_LEN - 1);
        return -1;
    }
    if (!ReadSymbol(table, ITEM_MULTIPLY_SYMBOL, arguments.multiplySymbol) ||
        !ReadSymbol(table, ITEM_POWER_SYMBOL, arguments.powerSymbol)) {
        ReportError(MSG_NOT_ENOUGH_MEMORY);
        return -1;
    }
    return 0;
}

}  // namespace

extern "C" int f_factors(HostChar* hostBuffer)
{
    if (hostBuffer == nullptr) return 1;
    char16_t* buffer = FromHost(hostBuffer);
    FactorsArguments arguments;
    if (const int status = ReadFactorsArguments(buffer, arguments); status != 0) {
        return status;
    }

    // Factorized only once every argument has been accepted: the one step
    // that can take long is never spent on a call that fails anyway.
    FactorList factors;
    Factorize(arguments.value, &factors);  // value >= 2, so it always succeeds

    // The argument text has been read in full (the symbol buffers hold
    // copies), so the result can go straight into the buffer; a result too
    // long for it leaves the argument in place like every other failure.
    const char16_t* multiply = SymbolOrNull(arguments.multiplySymbol);
    const char16_t* power = SymbolOrNull(arguments.powerSymbol);
    if (FormatFactors(factors, multiply, power, arguments.radix, buffer) == FORMAT_RESULT_TOO_LONG) {
        ReportError(MSG_RESULT_TOO_LONG, MAX_ARG_LEN - 1);
        return -1;
    }
    return 0;
}
