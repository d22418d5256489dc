// The main window as the bench's own programs make it: its size, place and nine controls (the links
// box as a plain label) with the same texts through the wide functions, its colour answers, and
// nothing of the program's: no skin, registry or scan.
#pragma once
#include <windows.h>

// Registers the class (once) and makes the window hidden, its controls made; null on failure.
// proc handles what it needs and hands everything else to BareMainWindowMessage.
HWND CreateBareMainWindow(HINSTANCE instance, const wchar_t* title, WNDPROC proc);
LRESULT BareMainWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
