// The window classes of the program's own top-level windows: its icon, the arrow cursor and the
// dialog face, so the main window and the progress window look like one program.
#pragma once
#include <windows.h>

void RegisterProgramWindowClass(const char* name, WNDPROC procedure);
