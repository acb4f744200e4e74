#include "output.h"

#include <cerrno>
#include <cstdint>
#include <unistd.h>

// On POSIX a handle is a file descriptor cast to a pointer.
HostHandle CurrentStdout() { return reinterpret_cast<HostHandle>(std::intptr_t{1}); }
HostHandle CurrentStderr() { return reinterpret_cast<HostHandle>(std::intptr_t{2}); }

bool WriteBytes(HostHandle handle, std::string_view bytes)
{
    const auto fd = static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return true;
}
