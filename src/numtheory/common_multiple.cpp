#include <cstdlib>

#include "numtheory/numtheory.h"
#include "numtheory/detail/montgomery.h"

namespace {

void* AllocateFromC(std::size_t bytes) { return std::malloc(bytes == 0 ? 1 : bytes); }
void ReleaseToC(void* block) { std::free(block); }
constexpr LcmHeap C_HEAP{&AllocateFromC, &ReleaseToC};

// Releases whatever blocks were obtained, on every way out.
class HeapBlocks {
public:
    explicit HeapBlocks(const LcmHeap& heap) : heap_(heap) {}
    HeapBlocks(const HeapBlocks&) = delete;
    HeapBlocks& operator=(const HeapBlocks&) = delete;
    ~HeapBlocks()
    {
        for (int i = 0; i < held_; ++i) {
            heap_.release(blocks_[i]);
        }
    }

    // Null when the heap refuses; the block is then not held.
    void* Take(std::size_t bytes)
    {
        void* block = heap_.allocate(bytes);
        if (block != nullptr) {
            blocks_[held_++] = block;
        }
        return block;
    }

private:
    const LcmHeap& heap_;
    void* blocks_[3] = {};
    int held_ = 0;
};

}  // namespace

// The multiple is the product of every prime's highest power among the
// values. Each partial product divides the multiple, so the first product
// that leaves 64 bits means the multiple does, whatever the values' order.
std::int32_t LcmOfList(const std::uint64_t* values, std::uint32_t count, std::uint64_t* result,
                       const LcmHeap& heap)
{
    if (count == 0 || result == nullptr) {
        return -1;
    }
    if (count == 1) {
        *result = values[0];
        return 0;
    }
    HeapBlocks blocks(heap);
    auto* records = static_cast<FactorList*>(blocks.Take(sizeof(FactorList) * count));
    if (records == nullptr) {
        return LCM_NOT_ENOUGH_MEMORY;
    }
    std::size_t total = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        records[i].count = 0;  // 0 and 1 leave it so: no factors
        Factorize(values[i], &records[i]);
        total += static_cast<std::size_t>(records[i].count);
    }
    auto* primes = static_cast<std::uint64_t*>(blocks.Take(sizeof(std::uint64_t) * total));
    if (primes == nullptr) {
        return LCM_NOT_ENOUGH_MEMORY;
    }
    auto* exponents = static_cast<std::uint32_t*>(blocks.Take(sizeof(std::uint32_t) * total));
    if (exponents == nullptr) {
        return LCM_NOT_ENOUGH_MEMORY;
    }

    std::size_t distinct = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const FactorList& record = records[i];
        for (std::int32_t k = 0; k < record.count; ++k) {
            std::size_t j = 0;
            while (j < distinct && primes[j] != record.factors[k]) {
                ++j;
            }
            if (j == distinct) {
                primes[distinct] = record.factors[k];
                exponents[distinct] = record.exponents[k];
                ++distinct;
            } else if (record.exponents[k] > exponents[j]) {
                exponents[j] = record.exponents[k];
            }
        }
    }

    std::uint64_t product = 1;
    for (std::size_t j = 0; j < distinct; ++j) {
        for (std::uint32_t e = 0; e < exponents[j]; ++e) {
            const UInt128 wide = static_cast<UInt128>(product) * primes[j];
            if ((wide >> 64) != 0) {
                return LCM_ARITHMETIC_OVERFLOW;
            }
            product = static_cast<std::uint64_t>(wide);
        }
    }
    *result = product;
    return 0;
}

std::int32_t LcmOfList(const std::uint64_t* values, std::uint32_t count, std::uint64_t* result)
{
    return LcmOfList(values, count, result, C_HEAP);
}
