// The task-modal message box with its fixed title, and the fatal run-time error box that ends
// the process with exit code -1 without the program's own exit clean-up.
#pragma once
#include "sys/sys_text.h"

enum MessageButtons { OkOnly = 0, OkCancel = 1 };
enum MessageResult { Ok = 0, Cancel = 1, Abort = 2, Retry = 3, Ignore = 4, Yes = 5, No = 6 };

extern const wchar_t* const kDefaultMessageTitle;  // "信息："

MessageResult ShowMessage(const Text& text, MessageButtons buttons = OkOnly,
                          const Text& title = kDefaultMessageTitle);

Text FatalErrorText(int code);                              // the text of a coded error
Text FatalErrorBoxText(const Text& message, int code);      // the whole box text
[[noreturn]] void FatalRuntimeError(int code);
[[noreturn]] void FatalRuntimeError(const Text& message, int code = 0);
[[noreturn]] void FatalAllocationError(size_t bytes);

// A fatal error on a thread that owns no window is handed to relay, which shows the box on the
// thread that does and ends the program there; relay answers false when it cannot (no such
// thread, or it is that thread), and the box is then shown where the error happened.
using FatalErrorRelay = bool (*)(const wchar_t* boxText);
void SetFatalErrorRelay(FatalErrorRelay relay);
// The fatal box shown on this thread, then the end of the process without the program's clean-up.
[[noreturn]] void EndWithFatalBox(const wchar_t* boxText);
