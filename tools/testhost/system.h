// The operating-system calls of the testhost program (not of its service
// library): loading the plug-in, reading a batch file, naming it, and the
// standard-error handle. system_posix.cpp and system_windows.cpp.
#pragma once

#include <string>

#include "hostabi/host_char.h"

using GenericFunction = void (*)();

// Loads a shared library with all its references bound now; on failure
// returns null and describes the reason in `error`.
void* LoadSharedLibrary(const std::u16string& path, std::u16string& error);
GenericFunction FindExport(void* library, const char* name);

bool ReadWholeFile(const std::u16string& path, std::string& bytes);

// The file's full path as the host reports it in _batchname: an absolute
// path is kept as given, a relative one is joined to the working directory.
std::u16string FullPath(const std::u16string& path);

HostHandle StandardErrorHandle();
