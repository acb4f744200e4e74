// Unbuffered writes to the process's current standard streams, fetched afresh
// at every call (a plug-in may redirect them for the length of a call).
#pragma once

#include <string_view>

#include "hostabi/host_char.h"

HostHandle CurrentStdout();
HostHandle CurrentStderr();

// Writes all bytes at once; false if the handle refused them.
bool WriteBytes(HostHandle handle, std::string_view bytes);
