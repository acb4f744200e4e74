// A loaded plug-in module as the host sees it: its information record, its
// entry points, and the variable functions its function list names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host_char.h"

// The plug-in information record, byte for byte (80 bytes, 64-bit pointers).
struct PluginRecord {
    const HostChar* name;
    const HostChar* author;
    const HostChar* email;
    const HostChar* webPage;
    const HostChar* description;
    const HostChar* functions;  // "@name,@name,..."
    std::int32_t major;
    std::int32_t minor;
    std::int32_t build;
    std::uint8_t unused[20];
};
static_assert(offsetof(PluginRecord, functions) == 40 && offsetof(PluginRecord, major) == 48);
static_assert(offsetof(PluginRecord, build) == 56 && sizeof(PluginRecord) == 80);

using VariableFunction = int (*)(HostChar* buffer);

struct PluginFunction {
    std::u16string name;  // lower case, without the '@'
    VariableFunction call;
};

struct Plugin {
    const PluginRecord* record = nullptr;
    int (*initialize)() = nullptr;
    int (*shutdown)() = nullptr;
    int (*help)(HostChar* name) = nullptr;
    std::vector<PluginFunction> functions;  // export f_<name> for each listed @name
};

// Loads the module, calls GetPluginInfo and resolves every entry point. On
// failure returns false with a one-line reason in `error`.
bool LoadPlugin(const std::u16string& path, Plugin& plugin, std::u16string& error);

// The function called `name` (any case, without '@'), or nullptr.
const PluginFunction* FindFunction(const Plugin& plugin, std::u16string_view name);
