// Reading a file of decimal values, one or more per line, for the fixed
// drivers that run under callgrind.
#pragma once

#include <cstdint>
#include <cstdio>
#include <vector>

// The values of the file at path, in order; false, with the reason on
// standard error, when it cannot be opened.
inline bool ReadValueFile(const char* path, std::vector<std::uint64_t>* values)
{
    std::FILE* file = std::fopen(path, "r");
    if (file == nullptr) {
        std::perror(path);
        return false;
    }
    unsigned long long v = 0;
    while (std::fscanf(file, "%llu", &v) == 1) {
        values->push_back(v);
    }
    std::fclose(file);
    return true;
}
