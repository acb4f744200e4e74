// The host's four services for the fuzz targets: Qprintf lines are recorded,
// ExpandVariables knows only %_batch (= 0), Evaluate runs the stand-in host's
// expression evaluator on short, shallow expressions and fails otherwise,
// writing a line to fd 2 as the real host does (so the module's silencing is
// exercised). Every Evaluate call checks that fds 1 and 2 point at the null
// device at that moment.
#pragma once

#include <cstddef>
#include <string>

namespace fuzz_host {

struct Record {
    std::u16string stderrText;        // Qprintf texts to the POSIX stderr handle, concatenated
    std::size_t otherOutput = 0;      // Printf calls and Qprintf calls to any other handle
    std::size_t evaluateCalls = 0;
    std::size_t unsilencedEvaluates = 0;  // Evaluate calls while fd 1 or 2 was not the null device
    std::u16string lastEvaluateInput;
    bool lastEvaluateSucceeded = false;
    std::u16string lastEvaluateResult;
};

void Reset();
const Record& Calls();

}  // namespace fuzz_host
