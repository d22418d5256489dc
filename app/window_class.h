// The program's window classes, all registered here: its top-level windows with its icon, the
// arrow cursor and the dialog face, so the main window and the progress window look like one
// program; and its own controls and message-only windows with the arrow alone.
#pragma once
#include <windows.h>

enum class WindowLook { TopLevel, Control };

// Registered the first time; a later call for the same name changes nothing.
void RegisterWindowClassOnce(const wchar_t* name, WNDPROC procedure, WindowLook look);
