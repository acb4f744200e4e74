// The testhost program's own output, through the same unbuffered services the
// plug-in uses, so host and plug-in lines appear in the order they happen.
#pragma once

#include <string>

#include "hostabi/host_services.h"
#include "system.h"

// Writes text and CR LF to standard output.
inline void SayLine(const std::u16string& text)
{
    Printf(ToHost(u"%s\r\n"), ToHost(text.c_str()));
}

// Writes "testhost: ", text and CR LF to standard error.
inline void Complain(const std::u16string& text)
{
    Qprintf(StandardErrorHandle(), ToHost(u"testhost: %s\r\n"), ToHost(text.c_str()));
}
