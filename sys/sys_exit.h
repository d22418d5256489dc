// How the process ends: the registered exit clean-up runs at most once, then the loaded
// libraries, the window and COM are released and the process ends with the given code.
#pragma once

using ExitCallback = void (*)(void* context);
using WindowRelease = void (*)();

void InitProcess();  // the process paths
// COM for the GUI thread (single-threaded apartment), started once, before the first thing that
// needs it (the file dialogs, opening a link), and ended with the program.
void EnsureCom();
void SetExitCallback(ExitCallback callback, void* context = nullptr);
void ClearExitCallback();
void SetWindowRelease(WindowRelease release);  // destroys the main window if it still exists
[[noreturn]] void EndProgram(int code);
