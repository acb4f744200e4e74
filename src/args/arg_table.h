// Splitting one argument string into items. The result lives in one
// module-wide table that each ParseArgs call overwrites; callers read it
// straight after the call (the host calls us one function at a time).
#pragma once

#include <cstdint>

#include "common/limits.h"

constexpr int MAX_ARG_ITEMS = 1024;

// Flag word bits.
constexpr std::uint32_t ARG_SPLIT_WHITE = 0x0001;
constexpr std::uint32_t ARG_SPLIT_COMMA = 0x0002;
constexpr std::uint32_t ARG_SWITCHES = 0x0004;
constexpr std::uint32_t ARG_SWITCH_COLON = 0x0008;
constexpr std::uint32_t ARG_SPLIT_EQUALS = 0x0010;
constexpr std::uint32_t ARG_REST_AFTER_SWITCHES = 0x0020;
constexpr std::uint32_t ARG_KEEP_QUOTES = 0x0040;
constexpr std::uint32_t ARG_UPPER_CASE = 0x0080;
constexpr std::uint32_t ARG_KEEP_TRAILING = 0x0100;
constexpr std::uint32_t ARG_QUOTES_LITERAL = 0x0200;
constexpr std::uint32_t ARG_EQUALS_QUOTES_LITERAL = 0x0400;
constexpr std::uint32_t ARG_BRACKET_SET = 0x0800;
constexpr std::uint32_t ARG_REST_AFTER_FIRST = 0x1000;
constexpr std::uint32_t ARG_SPLIT_TAB = 0x2000;
constexpr std::uint32_t ARG_KEEP_QUOTES_AFTER_SWITCHES = 0x4000;

struct ArgTable {
    char16_t* items[MAX_ARG_ITEMS];        // null for an item with nothing stored
    std::int32_t lengths[MAX_ARG_ITEMS];   // after trimming
    std::int32_t count;                    // 0 after an overflow
    char16_t text[MAX_ARG_LEN];            // items one after another, each NUL-terminated
};

extern ArgTable g_argTable;

// Splits text under flags into g_argTable and returns the item count; -1 for
// a null text (table untouched) or after a reported buffer overflow.
std::int32_t ParseArgs(const char16_t* text, std::uint32_t flags);
