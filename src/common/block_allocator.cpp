#include "common/block_allocator.h"

#include <cstdlib>

namespace {
void* AllocateFromHeap(std::size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }
void ReleaseToHeap(void* block) { std::free(block); }
}  // namespace

const BlockAllocator& SystemAllocator()
{
    static const BlockAllocator allocator{&AllocateFromHeap, &ReleaseToHeap};
    return allocator;
}
