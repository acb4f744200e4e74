#include "testhost.h"

#include <iostream>

#include "commands.h"
#include "console.h"
#include "plugin.h"
#include "testhost_api.h"
#include "utf.h"

namespace {

struct Options {
    std::u16string module;
    bool info = false;
    std::vector<std::u16string> assignments;  // NAME=VALUE
    std::u16string batchFile;
    std::vector<std::u16string> commands;
};

bool ParseOptions(const std::vector<std::u16string>& arguments, Options& options)
{
    if (arguments.empty() || arguments[0].starts_with(u"--")) return false;
    options.module = arguments[0];
    std::size_t i = 1;
    for (; i < arguments.size() && arguments[i].starts_with(u"--"); ++i) {
        const std::u16string& option = arguments[i];
        if (option == u"--") {
            ++i;
            break;
        }
        if (option == u"--info") {
            options.info = true;
        } else if (option == u"--set" && i + 1 < arguments.size()) {
            options.assignments.push_back(arguments[++i]);
        } else if (option == u"--batch" && i + 1 < arguments.size()) {
            options.batchFile = arguments[++i];
        } else {
            return false;
        }
    }
    options.commands.assign(arguments.begin() + static_cast<std::ptrdiff_t>(i), arguments.end());
    return options.batchFile.empty() || options.commands.empty();
}

void SetVariable(const std::u16string& name, const std::u16string& value)
{
    TestHostSetVariable(ToHost(name.c_str()), ToHost(value.c_str()));
}

const HostChar* OrEmpty(const HostChar* text) { return text != nullptr ? text : ToHost(u""); }

void PrintInfo(const PluginInfo& record)
{
    Printf(ToHost(u"name: %s\r\nauthor: %s\r\ne-mail: %s\r\nweb page: %s\r\ndescription: %s\r\nfunctions: %s\r\n"
                  u"version: %d.%d.%d\r\n"),
           OrEmpty(record.name), OrEmpty(record.author), OrEmpty(record.email), OrEmpty(record.webPage),
           OrEmpty(record.description), OrEmpty(record.functions), record.majorVersion, record.minorVersion, record.buildNumber);
}

// Splits UTF-8 text into lines (LF or CR LF), dropping a leading byte-order mark.
std::vector<std::u16string> Lines(std::string bytes)
{
    if (bytes.starts_with("\xEF\xBB\xBF")) bytes.erase(0, 3);
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        std::string_view line(bytes.data() + start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(Utf8ToUtf16(line));
        start = end + 1;
    }
    return lines;
}

bool RunBatch(const Plugin& plugin, const std::u16string& file, const std::vector<std::u16string>& lines)
{
    SetVariable(u"_batch", u"1");
    SetVariable(u"_batchname", FullPath(file));
    bool ok = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        SetVariable(u"_batchline", Utf8ToUtf16(std::to_string(i + 1)));
        ok = RunCommandLine(plugin, lines[i]) && ok;
    }
    SetVariable(u"_batch", u"0");
    SetVariable(u"_batchname", u"");
    SetVariable(u"_batchline", u"");
    return ok;
}

bool RunStandardInput(const Plugin& plugin)
{
    bool ok = true;
    std::string line;
    for (bool first = true; std::getline(std::cin, line); first = false) {
        if (first && line.starts_with("\xEF\xBB\xBF")) line.erase(0, 3);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        ok = RunCommandLine(plugin, Utf8ToUtf16(line)) && ok;
    }
    return ok;
}

}  // namespace

int RunTesthost(const std::vector<std::u16string>& arguments)
{
    Options options;
    if (!ParseOptions(arguments, options)) {
        Complain(u"usage: testhost MODULE [--info] [--set NAME=VALUE]... [--batch FILE | [--] COMMAND...]");
        return 2;
    }
    Plugin plugin;
    std::u16string error;
    if (!LoadPlugin(options.module, plugin, error)) {
        Complain(u"cannot load " + options.module + u": " + error);
        return 2;
    }
    std::vector<std::u16string> batchLines;
    if (!options.batchFile.empty()) {
        std::string bytes;
        if (!ReadWholeFile(options.batchFile, bytes)) {
            Complain(u"cannot read " + options.batchFile);
            return 2;
        }
        batchLines = Lines(std::move(bytes));
    }
    for (const std::u16string& assignment : options.assignments) {
        const std::size_t equals = assignment.find(u'=');
        if (equals == 0 || equals == std::u16string::npos) {
            Complain(u"--set needs NAME=VALUE, not " + assignment);
            return 2;
        }
        SetVariable(assignment.substr(0, equals), assignment.substr(equals + 1));
    }
    if (options.info) PrintInfo(*plugin.record);

    plugin.initialize();
    bool ok = true;
    if (!options.batchFile.empty()) {
        ok = RunBatch(plugin, options.batchFile, batchLines);
    } else if (!options.commands.empty()) {
        for (const std::u16string& command : options.commands) ok = RunCommandLine(plugin, command) && ok;
    } else {
        ok = RunStandardInput(plugin);
    }
    plugin.shutdown();
    return ok ? 0 : 1;
}
