// ExpandEscapes on symbols. The first byte chooses the heap (bit 0: one that
// always fails), the rest is the text as UTF-16 units (up to 2047) in an
// exact-size heap block of 1024 units, or one more than the text if longer.
//   - failing heap: an empty text gives 0, any other -1 with the block untouched;
//   - working heap: the count is 0..(number of backslashes), the result is
//     terminated inside 1024 units and no longer than the text, a text
//     without backslashes comes back as it was (cut at 1023 units), and
//     every block taken is given back.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "args/escapes.h"
#include "common/limits.h"
#include "fuzz_support.h"

using namespace fuzz;

namespace {

int g_taken = 0;
int g_released = 0;
void* g_lastBlock = nullptr;

void* CountedAllocate(std::size_t bytes)
{
    ++g_taken;
    g_lastBlock = std::malloc(bytes == 0 ? 1 : bytes);
    return g_lastBlock;
}
void CountedRelease(void* block)
{
    if (block == nullptr || block != g_lastBlock) Fail("released a block that was not taken");
    ++g_released;
    std::free(block);
}
void* RefusingAllocate(std::size_t) { ++g_taken; return nullptr; }
void RefusingRelease(void*) { Fail("released a block from a heap that gave none"); }

constexpr BlockAllocator COUNTED{&CountedAllocate, &CountedRelease};
constexpr BlockAllocator REFUSING{&RefusingAllocate, &RefusingRelease};
constexpr char16_t BEYOND_TEXT_UNIT = 0x5AA5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) return 0;
    const bool refuse = (data[0] & 1) != 0;
    const std::u16string raw = Units(data + 1, size - 1, 2 * MAX_ITEM_LEN - 1);
    const std::u16string input(raw.c_str());

    const std::size_t capacity = input.size() < MAX_ITEM_LEN ? MAX_ITEM_LEN : input.size() + 1;
    std::unique_ptr<char16_t[]> text(new char16_t[capacity]);
    for (std::size_t i = 0; i < capacity; ++i) text[i] = BEYOND_TEXT_UNIT;
    std::memcpy(text.get(), input.data(), input.size() * sizeof(char16_t));
    text[input.size()] = 0;
    const std::u16string before(text.get(), capacity);

    g_taken = g_released = 0;
    g_lastBlock = nullptr;
    const std::int32_t count = ExpandEscapes(text.get(), refuse ? REFUSING : COUNTED);

    if (refuse) {
        FUZZ_CHECK(count == (input.empty() ? 0 : -1), input);
        FUZZ_CHECK(std::u16string(text.get(), capacity) == before, input);
        return 0;
    }
    FUZZ_CHECK(g_taken == g_released && g_taken <= 1, input);
    std::int32_t backslashes = 0;
    for (char16_t c : input) backslashes += c == u'\\';
    FUZZ_CHECK(count >= 0 && count <= backslashes, input);
    std::size_t length = 0;
    while (length < MAX_ITEM_LEN && text[length] != 0) ++length;
    FUZZ_CHECK(length < MAX_ITEM_LEN, input);
    FUZZ_CHECK(length <= input.size(), input);
    if (backslashes == 0) FUZZ_CHECK(std::u16string(text.get()) == input.substr(0, MAX_ITEM_LEN - 1), input);
    return 0;
}
