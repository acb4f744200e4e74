#include "system.h"

#include <windows.h>

#include <cstdio>

namespace {

const wchar_t* Wide(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

}  // namespace

void* LoadSharedLibrary(const std::u16string& path, std::u16string& error)
{
    HMODULE library = LoadLibraryW(Wide(path));
    if (library == nullptr) {
        wchar_t message[512] = {};
        FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0,
                       message, 512, nullptr);
        error = reinterpret_cast<const char16_t*>(message);
        while (!error.empty() && (error.back() == u'\r' || error.back() == u'\n')) error.pop_back();
    }
    return reinterpret_cast<void*>(library);
}

GenericFunction FindExport(void* library, const char* name)
{
    // void (*)() is the function type every other converts to and back from.
    return reinterpret_cast<GenericFunction>(GetProcAddress(static_cast<HMODULE>(library), name));
}

bool ReadWholeFile(const std::u16string& path, std::string& bytes)
{
    FILE* file = _wfopen(Wide(path), L"rb");
    if (file == nullptr) return false;
    char chunk[4096];
    std::size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) != 0) bytes.append(chunk, got);
    const bool ok = std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

std::u16string FullPath(const std::u16string& path)
{
    const DWORD needed = GetFullPathNameW(Wide(path), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::u16string full(needed, u'\0');
    const DWORD length = GetFullPathNameW(Wide(path), needed, reinterpret_cast<wchar_t*>(full.data()), nullptr);
    full.resize(length);
    return full;
}

HostHandle StandardErrorHandle() { return GetStdHandle(STD_ERROR_HANDLE); }
