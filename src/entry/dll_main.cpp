// The library entry routine: the module needs no set-up or tear-down, so
// loading never fails on its side.
#include <windows.h>

extern "C" BOOL WINAPI DllMain(HINSTANCE /*module*/, DWORD /*reason*/, LPVOID /*reserved*/) { return TRUE; }
