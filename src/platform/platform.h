// The only interface to the operating system. Each call has a Windows and a
// POSIX implementation (platform_windows.cpp, platform_posix.cpp).
#pragma once

#include "platform/host_char.h"

// The current standard-error handle, fetched afresh for every report.
HostHandle StdErrorHandle();

// Runs the host's evaluator on buffer with the process's standard output and
// standard error pointed at the null device, and restores both afterwards.
// If the null device cannot be opened the evaluator runs unsilenced.
int EvaluateSilenced(char16_t* buffer);

// Upper-cases a terminated string in place (report texts).
void UpperCaseInPlace(char16_t* text);

// Shows text in a modal box with the given caption, owned by the foreground
// window; returns when the box is closed. On POSIX, writes both to stdout.
void ShowMessageBox(const char16_t* caption, const char16_t* text);
