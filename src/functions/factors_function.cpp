// @FACTORS[n,m,p]: the prime factorization of n as text.
#include <cstdint>

#include "args/arg_table.h"
#include "args/error_report.h"
#include "args/escapes.h"
#include "args/value_arg.h"
#include "common/limits.h"
#include "common/text.h"
#include "functions/format_factors.h"
#include "functions/reports.h"
#include "host/exports.h"

namespace {

constexpr std::int32_t ITEM_VALUE = 0;
constexpr std::int32_t ITEM_MULTIPLY_SYMBOL = 1;
constexpr std::int32_t ITEM_POWER_SYMBOL = 2;

// Copies a symbol item out of the shared table and expands its escapes.
// Returns false when the expansion had no memory: the symbol would stay
// unexpanded, and a result built from it would be wrong, not merely late.
bool ReadSymbol(std::int32_t item, char16_t (&symbol)[MAX_ITEM_LEN])
{
    if (g_argTable.lengths[item] == 0) return true;
    CopyText(symbol, MAX_ITEM_LEN, g_argTable.items[item]);
    return ExpandEscapes(symbol) >= 0;
}

// A symbol that is absent or expands to nothing counts as not given.
const char16_t* SymbolOrNull(const char16_t* symbol) { return symbol[0] != 0 ? symbol : nullptr; }

}  // namespace

extern "C" int f_factors(HostChar* hostBuffer)
{
    if (hostBuffer == nullptr) return 1;
    char16_t* buffer = FromHost(hostBuffer);
    char16_t multiplySymbol[MAX_ITEM_LEN] = {};
    char16_t powerSymbol[MAX_ITEM_LEN] = {};

    ParseArgs(buffer, ARG_SPLIT_COMMA | ARG_KEEP_TRAILING);
    if (g_argTable.lengths[ITEM_VALUE] == 0) {
        ReportError(u"Missing value\r\n");
        return -1;
    }

    std::uint64_t value = 0;
    OutputRadix radix = OutputRadix::Decimal;
    if (std::int32_t status = GetValueArg(g_argTable.items[ITEM_VALUE], &value, &radix); status != 0) {
        return status;
    }
    if (value < 2) {
        ReportValueBelowTwo(value);
        return -1;
    }

    // A symbol buffer holds 1023 characters; a longer item is refused rather
    // than cut, since a cut symbol would silently change the result.
    if (g_argTable.lengths[ITEM_MULTIPLY_SYMBOL] >= MAX_ITEM_LEN) {
        ReportError(u"Multiplication symbol too long: %d characters, %d at most\r\n",
                    g_argTable.lengths[ITEM_MULTIPLY_SYMBOL], MAX_ITEM_LEN - 1);
        return -1;
    }
    if (g_argTable.lengths[ITEM_POWER_SYMBOL] >= MAX_ITEM_LEN) {
        ReportError(u"Power symbol too long: %d characters, %d at most\r\n", g_argTable.lengths[ITEM_POWER_SYMBOL],
                    MAX_ITEM_LEN - 1);
        return -1;
    }
    if (!ReadSymbol(ITEM_MULTIPLY_SYMBOL, multiplySymbol) || !ReadSymbol(ITEM_POWER_SYMBOL, powerSymbol)) {
        ReportError(u"Not enough memory\r\n");
        return -1;
    }
    const char16_t* multiply = SymbolOrNull(multiplySymbol);
    const char16_t* power = SymbolOrNull(powerSymbol);

    // Formatted aside first, so that a result too long for the buffer leaves
    // the argument text in place like every other failure.
    char16_t result[MAX_ARG_LEN];
    std::int32_t status = FormatFactors(value, multiply, power, radix, result);
    if (status == FORMAT_RESULT_TOO_LONG) {
        ReportError(u"Result too long: more than %d characters\r\n", MAX_ARG_LEN - 1);
        return -1;
    }
    if (status != 0) return status;
    CopyText(buffer, MAX_ARG_LEN, result);
    return 0;
}
