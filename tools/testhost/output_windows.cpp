#include "output.h"

#include <windows.h>

HostHandle CurrentStdout() { return GetStdHandle(STD_OUTPUT_HANDLE); }
HostHandle CurrentStderr() { return GetStdHandle(STD_ERROR_HANDLE); }

bool WriteBytes(HostHandle handle, std::string_view bytes)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return false;
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > 0x10000000 ? 0x10000000 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return false;
        bytes.remove_prefix(written);
    }
    return true;
}
