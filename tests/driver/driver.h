// Drives a program's real windows from a test, as a user's input would reach them: start it,
// find its windows and message boxes, read and click controls, answer file dialogs, read its exit.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

struct Program {
    HANDLE process = nullptr;
    DWORD pid = 0;
};

// Starts a command line in a folder (empty: the test's current folder). Extra environment
// entries "NAME=value" are added to the test's own environment.
Program StartProgram(const std::string& commandLine, const std::string& directory = "",
                     const std::vector<std::string>& extraEnvironment = {});
// True when the program ended within the time; its exit code goes to *exitCode.
bool WaitForExit(Program& program, DWORD timeoutMs, DWORD* exitCode);
void KillProgram(Program& program);  // also closes the handle
void CloseProgram(Program& program);

// A visible top-level window of the process with that class (null: any) and title (null: any).
HWND WaitForWindow(DWORD pid, const char* className, const char* title, DWORD timeoutMs);
HWND FindProcessWindow(DWORD pid, const char* className, const char* title);

struct ControlInfo {
    HWND hwnd;
    std::string className;
    int id;
    RECT rect;  // in the client coordinates of the parent window
    DWORD style;
    DWORD exStyle;
    std::string text;
};
std::vector<ControlInfo> ListControls(HWND window);
// A window's text and a combo box's items, read from another process as UTF-16, or as UTF-8.
std::wstring WideText(HWND window);
std::vector<std::wstring> WideComboItems(HWND combo);
std::vector<std::string> ComboItems(HWND combo);
std::string WindowText(HWND window);
// Posts the click, so that a handler which opens a modal box does not block the test.
void ClickButton(HWND button);
// A disabled button drops a click, as during the program's tidying jobs: wait for it to take one.
bool WaitForEnabled(HWND window, DWORD timeoutMs);
void PressKey(HWND window, WPARAM virtualKey);  // WM_KEYDOWN/WM_KEYUP posted to the window

struct MessageBoxInfo {
    HWND hwnd = nullptr;
    std::string title;
    std::string text;
    std::vector<std::string> buttons;  // captions, in child order
    bool hasIcon = false;
};
// A #32770 box of the process that is not a file dialog; false when none appeared in time.
bool WaitForMessageBox(DWORD pid, DWORD timeoutMs, MessageBoxInfo* info);
void PressDialogButton(HWND dialog, int id);  // IDOK, IDCANCEL, ...
void CloseDialog(HWND dialog);                // WM_CLOSE, as the close box does
// Whether the window went (closed or destroyed) within the time.
bool WaitForWindowGone(HWND window, DWORD timeoutMs);

// Types a path into the Open/Save dialog of the process and accepts it; false when no dialog
// appeared in time. Cancel presses the dialog's Cancel button.
bool AnswerFileDialog(DWORD pid, const std::string& path, DWORD timeoutMs);
bool CancelFileDialog(DWORD pid, DWORD timeoutMs);
HWND WaitForFileDialog(DWORD pid, DWORD timeoutMs);
std::string FileDialogName(HWND dialog);  // the name the dialog shows in its file-name box

// Saves a picture of the whole screen (Xvfb + import) to a Windows path, its format by its
// extension; false when it failed.
bool SaveScreenshot(const std::string& windowsPath);

// Brings the window's top-level window to the front; false when it is not the foreground window
// within the time.
bool BringToFront(HWND window, DWORD timeoutMs = 10000);
// Has the window and its children paint what they still owe now, and the drawing flushed.
bool PaintNow(HWND window);
