// The variable functions: one row each. The registration record's function
// list and Help's look-up are derived from this table; the export table
// (Tovrin.def) and the tooling's lists are checked against it.
//
// Adding a function: docs/design.md, "Adding a variable function".
#pragma once

#include <array>
#include <cstddef>

#include "entry/help_texts.h"

struct FunctionEntry {
    const char16_t* name;  // lower case with its "@": registered name, Help's key; export is f_ + the rest
    const char16_t* helpText;
};

inline constexpr FunctionEntry FUNCTION_TABLE[] = {
    {u"@factors", HELP_FACTORS}, {u"@gcf", HELP_GCF},       {u"@isprime", HELP_ISPRIME}, {u"@isqrt", HELP_ISQRT},
    {u"@lcm", HELP_LCM},         {u"@lprime", HELP_LPRIME}, {u"@prime", HELP_PRIME},
};

inline constexpr std::size_t FUNCTION_COUNT = std::size(FUNCTION_TABLE);

namespace function_table_detail {

constexpr std::size_t NameLength(const char16_t* name)
{
    std::size_t length = 0;
    while (name[length] != 0) ++length;
    return length;
}

constexpr bool IsLowerCaseName(const char16_t* name)
{
    if (name[0] != u'@' || name[1] == 0) return false;
    for (std::size_t i = 1; name[i] != 0; ++i) {
        if (name[i] < u'a' || name[i] > u'z') return false;
    }
    return true;
}

constexpr bool Precedes(const char16_t* left, const char16_t* right)
{
    std::size_t i = 0;
    while (left[i] != 0 && left[i] == right[i]) ++i;
    return left[i] < right[i];
}

// The names joined by commas without blanks, terminated.
constexpr std::size_t FunctionListCapacity()
{
    std::size_t capacity = 0;
    for (const FunctionEntry& row : FUNCTION_TABLE) capacity += NameLength(row.name) + 1;  // a comma or the NUL
    return capacity;
}

constexpr std::array<char16_t, FunctionListCapacity()> JoinNames()
{
    std::array<char16_t, FunctionListCapacity()> list{};
    std::size_t at = 0;
    for (const FunctionEntry& row : FUNCTION_TABLE) {
        if (at != 0) list[at++] = u',';
        for (std::size_t i = 0; row.name[i] != 0; ++i) list[at++] = row.name[i];
    }
    return list;
}

constexpr bool TableIsWellFormed()
{
    for (std::size_t i = 0; i < FUNCTION_COUNT; ++i) {
        // The host's help look-up keeps names in slots of 8 characters and a terminator.
        if (!IsLowerCaseName(FUNCTION_TABLE[i].name) || NameLength(FUNCTION_TABLE[i].name) > 8) return false;
        if (i > 0 && !Precedes(FUNCTION_TABLE[i - 1].name, FUNCTION_TABLE[i].name)) return false;
    }
    return true;
}

}  // namespace function_table_detail

static_assert(function_table_detail::TableIsWellFormed(),
              "names are lower case with their @, at most 8 characters, in alphabetical order");

// "@factors,@gcf,...": the function list of the registration record.
inline constexpr auto REGISTERED_FUNCTION_LIST = function_table_detail::JoinNames();
