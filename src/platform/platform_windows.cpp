// Windows implementation of the platform layer: the product.
#include "platform/platform.h"

#include <windows.h>

#include "host/host_services.h"

static_assert(sizeof(WCHAR) == sizeof(char16_t), "UTF-16 code units");

HostHandle StdErrorHandle() { return GetStdHandle(STD_ERROR_HANDLE); }

int EvaluateSilenced(char16_t* buffer)
{
    HANDLE savedError = GetStdHandle(STD_ERROR_HANDLE);
    HANDLE savedOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    HANDLE nullDevice = CreateFileW(L"nul", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_ALWAYS, 0, nullptr);
    if (nullDevice == INVALID_HANDLE_VALUE) return Evaluate(ToHost(buffer));

    SetStdHandle(STD_ERROR_HANDLE, nullDevice);
    SetStdHandle(STD_OUTPUT_HANDLE, nullDevice);
    int status = Evaluate(ToHost(buffer));
    SetStdHandle(STD_ERROR_HANDLE, savedError);
    SetStdHandle(STD_OUTPUT_HANDLE, savedOutput);
    CloseHandle(nullDevice);
    return status;
}

void UpperCaseInPlace(char16_t* text) { CharUpperW(reinterpret_cast<LPWSTR>(text)); }

void ShowMessageBox(const char16_t* caption, const char16_t* text)
{
    MessageBoxW(GetForegroundWindow(), reinterpret_cast<LPCWSTR>(text),
                reinterpret_cast<LPCWSTR>(caption), 0);
}
