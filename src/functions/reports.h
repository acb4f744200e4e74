// Reports shared by several variable functions.
#pragma once

#include <cstdint>

#include "args/error_report.h"

inline void ReportValueBelowTwo(std::uint64_t value)
{
    ReportError(u"Value must be at least 2: %I64u\r\n", static_cast<unsigned long long>(value));
}
