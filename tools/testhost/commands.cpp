#include "commands.h"

#include <string>

#include "calls.h"
#include "console.h"
#include "expand.h"
#include "testhost_api.h"

namespace {

constexpr std::size_t kHelpNameBuffer = 1024;

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view TrimLeft(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
    return text;
}

std::u16string_view TrimRight(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
    return text;
}

bool SameWord(std::u16string_view word, std::u16string_view lower)
{
    if (word.size() != lower.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        const char16_t c = word[i] >= u'A' && word[i] <= u'Z' ? static_cast<char16_t>(word[i] + 0x20) : word[i];
        if (c != lower[i]) return false;
    }
    return true;
}

std::u16string ExpandVariablesOf(std::u16string_view line)
{
    std::u16string value;
    return ExpandVariableReferences(line, [&value](std::u16string_view name) -> const std::u16string* {
        const std::u16string key(name);
        const HostChar* found = TestHostGetVariable(ToHost(key.c_str()));
        if (found == nullptr) return nullptr;
        value = FromHost(found);
        return &value;
    });
}

bool Set(std::u16string_view assignment)
{
    const std::size_t equals = assignment.find(u'=');
    const std::u16string_view name = equals == std::u16string_view::npos ? std::u16string_view() : TrimRight(assignment.substr(0, equals));
    bool valid = !name.empty();
    for (const char16_t c : name) valid = valid && IsNameChar(c);
    if (!valid) {
        Complain(u"usage: set NAME=VALUE");
        return false;
    }
    const std::u16string key(name), value(assignment.substr(equals + 1));
    TestHostSetVariable(ToHost(key.c_str()), ToHost(value.c_str()));
    return true;
}

void Help(const Plugin& plugin, std::u16string_view name)
{
    std::u16string buffer(name.substr(0, kHelpNameBuffer - 1));
    buffer.resize(kHelpNameBuffer, u'\0');
    plugin.help(ToHost(buffer.data()));
}

std::u16string_view FirstWord(std::u16string_view text)
{
    std::size_t end = 0;
    while (end < text.size() && !IsBlank(text[end])) ++end;
    return text.substr(0, end);
}

}  // namespace

bool RunCommandLine(const Plugin& plugin, std::u16string_view line)
{
    if (SameWord(FirstWord(TrimLeft(line)), u"rem")) return true;  // not even expanded

    std::u16string expanded;
    if (!ExpandCalls(plugin, ExpandVariablesOf(line), expanded)) return false;

    const std::u16string_view text = TrimLeft(expanded);
    if (text.empty()) return true;
    const std::u16string_view word = FirstWord(text);
    const std::u16string_view rest = text.substr(word.size());

    if (SameWord(word, u"echo")) {
        SayLine(std::u16string(rest.empty() ? rest : rest.substr(1)));  // one blank separates
        return true;
    }
    if (SameWord(word, u"set")) return Set(TrimLeft(rest));
    if (SameWord(word, u"help")) {
        Help(plugin, TrimLeft(rest));
        return true;
    }
    Complain(u"unknown command: " + std::u16string(word));
    return false;
}
