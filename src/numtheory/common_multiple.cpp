#include <cstdlib>

#include "numtheory/detail/binary_gcd.h"
#include "numtheory/detail/montgomery.h"
#include "numtheory/numtheory.h"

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

// Whether the multiple of the values leaves 64 bits, by the running
// multiple lcm(m, v) = m / gcd(m, v) * v: each running multiple divides the
// final one, so the first that leaves 64 bits shows the final one does, and
// none does when it fits. Values below 2 contribute nothing, as they
// contribute no prime below. A few gcds, against a factorization per value.
bool MultipleOverflows(const std::uint64_t* values, std::uint32_t count)
{
    std::uint64_t multiple = 1;
    for (std::uint32_t i = 0; i < count; ++i) {
        if (values[i] < 2) {
            continue;
        }
        const UInt128 wide = static_cast<UInt128>(multiple / BinaryGcd(multiple, values[i])) * values[i];
        if ((wide >> 64) != 0) {
            return true;
        }
        multiple = static_cast<std::uint64_t>(wide);
    }
    return false;
}

}  // namespace

// The multiple is the product of every prime's highest power among the
// values. Each partial product divides the multiple, so the first product
// that leaves 64 bits means the multiple does, whatever the values' order.
// An overflowing multiple is seen before any value is factorized; the
// blocks are still all taken first, each as large as the values can need
// (MAX_FACTORS primes per value), so that a heap that refuses one gives
// "not enough memory" whatever the values.
std::int32_t LcmOfList(const std::uint64_t* values, std::uint32_t count, std::uint64_t* result, const LcmHeap& heap)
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
    const std::size_t most = static_cast<std::size_t>(MAX_FACTORS) * count;
    auto* primes = static_cast<std::uint64_t*>(blocks.Take(sizeof(std::uint64_t) * most));
    if (primes == nullptr) {
        return LCM_NOT_ENOUGH_MEMORY;
    }
    auto* exponents = static_cast<std::uint32_t*>(blocks.Take(sizeof(std::uint32_t) * most));
    if (exponents == nullptr) {
        return LCM_NOT_ENOUGH_MEMORY;
    }
    if (MultipleOverflows(values, count)) {
        return LCM_ARITHMETIC_OVERFLOW;
    }
    for (std::uint32_t i = 0; i < count; ++i) {
        records[i].count = 0;  // 0 and 1 leave it so: no factors
        Factorize(values[i], &records[i]);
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

    // The multiple fits (MultipleOverflows said so), and so does every
    // partial product, which divides it.
    std::uint64_t product = 1;
    for (std::size_t j = 0; j < distinct; ++j) {
        for (std::uint32_t e = 0; e < exponents[j]; ++e) {
            product *= primes[j];
        }
    }
    *result = product;
    return 0;
}

std::int32_t LcmOfList(const std::uint64_t* values, std::uint32_t count, std::uint64_t* result)
{
    return LcmOfList(values, count, result, C_HEAP);
}
