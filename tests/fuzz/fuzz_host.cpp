#include "fuzz_host.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdint>

#include "evaluate.h"
#include "expand.h"
#include "format.h"
#include "host/host_services.h"
#include "utf.h"

namespace fuzz_host {
namespace {

Record g_record;

// The stand-in host's evaluator recurses once per parenthesis; keep the
// fuzzer out of its stack and inside the few forms we care about.
constexpr std::size_t MAX_EXPRESSION_LENGTH = 256;
constexpr int MAX_NESTING = 32;

bool Acceptable(const std::u16string& text)
{
    if (text.size() > MAX_EXPRESSION_LENGTH) return false;
    int open = 0;
    for (char16_t c : text)
        if (c == u'(' && ++open > MAX_NESTING) return false;
    return true;
}

bool IsNullDevice(int fd)
{
    struct stat null {}, now {};
    if (stat("/dev/null", &null) != 0 || fstat(fd, &now) != 0) return false;
    return S_ISCHR(now.st_mode) && now.st_rdev == null.st_rdev;
}

void Store(HostChar* buffer, const std::u16string& text)
{
    char16_t* out = FromHost(buffer);
    out[text.copy(out, text.size())] = 0;
}

}  // namespace

void Reset() { g_record = Record{}; }
const Record& Calls() { return g_record; }

}  // namespace fuzz_host

using fuzz_host::g_record;

extern "C" {

int Printf(const HostChar* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::u16string text = FormatHostText(FromHost(format), args);
    va_end(args);
    ++g_record.otherOutput;
    return static_cast<int>(text.size());
}

int Qprintf(HostHandle handle, const HostChar* format, ...)
{
    va_list args;
    va_start(args, format);
    const std::u16string text = FormatHostText(FromHost(format), args);
    va_end(args);
    if (handle == reinterpret_cast<HostHandle>(std::intptr_t{2}))
        g_record.stderrText += text;
    else
        ++g_record.otherOutput;
    return static_cast<int>(text.size());
}

int ExpandVariables(HostChar* buffer, int /*flags*/)
{
    static const std::u16string zero = u"0";
    const std::u16string text(FromHost(buffer));
    std::u16string expanded = ExpandVariableReferences(text, [](std::u16string_view name) -> const std::u16string* {
        return name == u"_batch" ? &zero : nullptr;
    });
    const std::size_t capacity = text.size() + 1 > 1024 ? text.size() + 1 : 1024;
    if (expanded.size() >= capacity) expanded.resize(capacity - 1);
    fuzz_host::Store(buffer, expanded);
    return 0;
}

int Evaluate(HostChar* buffer)
{
    const std::u16string text(FromHost(buffer));
    ++g_record.evaluateCalls;
    if (!fuzz_host::IsNullDevice(1) || !fuzz_host::IsNullDevice(2)) ++g_record.unsilencedEvaluates;
    g_record.lastEvaluateInput = text;
    std::u16string result;
    g_record.lastEvaluateSucceeded = fuzz_host::Acceptable(text) && EvaluateExpression(text, result);
    if (!g_record.lastEvaluateSucceeded) {
        const std::string line = "fuzz host: bad expression: " + Utf16ToUtf8(text.substr(0, 80)) + "\r\n";
        [[maybe_unused]] const ssize_t written = write(2, line.data(), line.size());
        return 1;
    }
    g_record.lastEvaluateResult = result;
    fuzz_host::Store(buffer, result);
    return 0;
}

}  // extern "C"
