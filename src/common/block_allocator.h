// The heap as the two allocating routines see it. Production code passes
// SystemAllocator(); tests pass one that fails on purpose, which is how
// "out of memory" paths are exercised without global hooks.
#pragma once

#include <cstddef>

struct BlockAllocator {
    void* (*allocate)(std::size_t bytes);  // returns null on failure
    void (*release)(void* block);
};

const BlockAllocator& SystemAllocator();
