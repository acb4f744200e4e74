#pragma once

constexpr int HELP_SLOTS = 7;
constexpr int HELP_NAME_LEN = 9;  // at most 8 characters and the terminator

// The function names, lower case with their "@", in the order of the
// registration record's function list; HelpTextTable[i] belongs to name i.
extern const char16_t HelpNameTable[HELP_SLOTS][HELP_NAME_LEN];
extern const char16_t* const HelpTextTable[HELP_SLOTS];
