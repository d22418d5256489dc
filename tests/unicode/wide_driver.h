// The program's windows, message boxes, file dialogs and registry values read and written through
// the wide API alone, and programs started with wide command lines: in any code page the test
// sees the characters the program put there, or the garbage a code page made of them.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "driver/driver.h"


// Starts a wide command line in a folder; extra entries L"NAME=value" join the test's environment.
Program StartWide(const std::wstring& commandLine, const std::wstring& directory,
                  const std::vector<std::wstring>& extraEnvironment = {});

struct WideBox {
    HWND hwnd = nullptr;
    std::wstring title;
    std::wstring text;
};
// The next message box of the process once it shows its text; false when none came in time.
bool WaitForWideBox(DWORD pid, DWORD timeoutMs, WideBox* box);
// The file dialog's name typed as UTF-16 and accepted; false when no dialog came in time.
bool AnswerFileDialogWide(DWORD pid, const std::wstring& path, DWORD timeoutMs);

void SetRegistryWide(HKEY root, const std::wstring& subKey, const std::wstring& value, const std::wstring& data,
                     DWORD type = REG_SZ, REGSAM view = KEY_WOW64_32KEY);
// The value's type and its data read as UTF-16; false when it is missing.
bool GetRegistryWide(HKEY root, const std::wstring& subKey, const std::wstring& value, DWORD* type,
                     std::wstring* data, REGSAM view = KEY_WOW64_32KEY);

// A module the process has loaded, by its file name; its full path, empty when it has none such.
std::wstring LoadedModulePath(DWORD pid, const std::wstring& fileName);
