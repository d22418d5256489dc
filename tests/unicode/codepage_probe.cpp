// Ends with the ANSI code page it runs in: a program started by the tests reports it to them.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return static_cast<int>(GetACP()); }
