#include "system.h"

#include <cstdint>
#include <dlfcn.h>
#include <fstream>
#include <iterator>
#include <unistd.h>

#include "utf.h"

void* LoadSharedLibrary(const std::u16string& path, std::u16string& error)
{
    void* library = dlopen(Utf16ToUtf8(path).c_str(), RTLD_NOW);
    if (library == nullptr) error = Utf8ToUtf16(dlerror());
    return library;
}

GenericFunction FindExport(void* library, const char* name)
{
    return reinterpret_cast<GenericFunction>(dlsym(library, name));
}

bool ReadWholeFile(const std::u16string& path, std::string& bytes)
{
    std::ifstream file(Utf16ToUtf8(path), std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

std::u16string FullPath(const std::u16string& path)
{
    if (!path.empty() && path[0] == u'/') return path;
    std::string directory(4096, '\0');
    if (getcwd(directory.data(), directory.size()) == nullptr) return path;
    directory.resize(directory.find('\0'));
    return Utf8ToUtf16(directory) + u"/" + path;
}

HostHandle StandardErrorHandle() { return reinterpret_cast<HostHandle>(std::intptr_t{2}); }
