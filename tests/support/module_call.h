// Calling a variable function the way the host does: argument text in an
// 8192-unit buffer, result read back from it.
#pragma once

#include <string>

#include "common/limits.h"
#include "hostabi/host_char.h"

struct ModuleCall {
    int status;
    std::u16string result;  // buffer text after the call
};

inline ModuleCall CallFunction(int (*function)(HostChar*), std::u16string_view argument)
{
    std::u16string buffer(MAX_ARG_LEN, u'\0');
    buffer.replace(0, argument.size(), argument);
    int status = function(ToHost(buffer.data()));
    return {status, std::u16string(buffer.c_str())};
}
