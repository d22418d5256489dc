/*
 * Drives a program under test through the wide API alone. It starts the program with an
 * environment that merges in extra entries, waits for its message boxes until they show text,
 * types a path into its file dialog and accepts it, reads and writes registry strings as UTF-16,
 * and finds the full path of a module it has loaded. Controls are found by collecting every
 * descendant window and taking the first whose control id matches.
 */
#include "wide_driver.h"
#include <tlhelp32.h>
#include <cwchar>

namespace {

const UINT kAnswerMs = 10000;
const int kFileNameCombo = 0x47C;  // cmb13
const int kFileNameEdit = 0x480;   // edt1

BOOL CALLBACK CollectChild(HWND child, LPARAM context)
{
    reinterpret_cast<std::vector<HWND>*>(context)->push_back(child);
    return TRUE;
}

HWND DescendantWithId(HWND window, int id)
{
    std::vector<HWND> children;
    // EnumChildWindows walks nested descendants as well as direct children, so a control inside a
    // combo or a pane is found; the first match in enumeration order wins.
    EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&children));
    for (HWND child : children)
        if (GetDlgCtrlID(child) == id) return child;
    return nullptr;
}

// The message box's own text: the static with the id the system gives it.
std::wstring BoxText(HWND box)
{
    HWND text = DescendantWithId(box, 0xFFFF);
    return text ? WideText(text) : std::wstring();
}

}  // namespace

Program StartWide(const std::wstring& commandLine, const std::wstring& directory,
                  const std::vector<std::wstring>& extraEnvironment)
{
    std::vector<wchar_t> environment;
    wchar_t* block = GetEnvironmentStringsW();
    // The block is a run of NUL-terminated entries ended by an empty one, so the loop stops at the
    // first empty string.
    for (const wchar_t* p = block; *p; p += std::wcslen(p) + 1) {
        std::wstring entry = p;
        bool replaced = false;
        for (const std::wstring& added : extraEnvironment) {
            // The name keeps its '=', so "PATH=" does not match "PATHEXT=..."; an added L"TMP=x"
            // gives "TMP=", which also drops an existing "tmp=..." because the compare ignores
            // case.
            std::wstring name = added.substr(0, added.find(L'=') + 1);
            if (_wcsnicmp(entry.c_str(), name.c_str(), name.size()) == 0) replaced = true;
        }
        // Each kept entry is copied with its terminating NUL.
        if (!replaced) environment.insert(environment.end(), entry.c_str(), entry.c_str() + entry.size() + 1);
    }
    FreeEnvironmentStringsW(block);
    for (const std::wstring& added : extraEnvironment)
        environment.insert(environment.end(), added.c_str(), added.c_str() + added.size() + 1);
    // A final NUL ends the block; it holds wchar_t, hence CREATE_UNICODE_ENVIRONMENT.
    environment.push_back(L'\0');

    Program program;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line, so it gets a writable copy.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    // On failure the Program is returned as default-constructed.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT, environment.data(),
                        directory.empty() ? nullptr : directory.c_str(), &startup, &process))
        return program;
    // Only the process handle is kept; the caller owns it.
    CloseHandle(process.hThread);
    program.process = process.hProcess;
    program.pid = process.dwProcessId;
    return program;
}

bool WaitForWideBox(DWORD pid, DWORD timeoutMs, WideBox* box)
{
    DWORD start = GetTickCount();
    for (;;) {
        // Unsigned subtraction stays correct across a GetTickCount wraparound; once the time is
        // spent, 0 gives one last check.
        DWORD spent = GetTickCount() - start;
        MessageBoxInfo found;
        if (!WaitForMessageBox(pid, spent >= timeoutMs ? 0 : timeoutMs - spent, &found)) return false;
        box->hwnd = found.hwnd;
        box->title = WideText(found.hwnd);
        box->text = BoxText(found.hwnd);
        // An empty text means the box is not filled in yet, so it is looked at again until the
        // timeout.
        if (!box->text.empty()) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        Sleep(50);  // a box still being built or taken down: looked at again
    }
}

bool AnswerFileDialogWide(DWORD pid, const std::wstring& path, DWORD timeoutMs)
{
    HWND dialog = WaitForFileDialog(pid, timeoutMs);
    if (!dialog) return false;
    HWND field = DescendantWithId(dialog, kFileNameEdit);
    // The combo, when present, takes precedence; the text goes to the Edit inside it, else to the
    // combo itself.
    if (HWND combo = DescendantWithId(dialog, kFileNameCombo)) {
        HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr);
        field = edit ? edit : combo;
    }
    if (!field) return false;
    DWORD_PTR ignored = 0;
    // The timeout keeps a hung dialog from blocking the test; the result is not used.
    SendMessageTimeoutW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()), SMTO_NORMAL, kAnswerMs, &ignored);
    HWND ok = GetDlgItem(dialog, IDOK);
    if (ok) {
        ClickButton(ok);
    } else {
        // Without an OK button, the click is posted as a command from IDOK.
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    return true;
}

void SetRegistryWide(HKEY root, const std::wstring& subKey, const std::wstring& value, const std::wstring& data,
                     DWORD type, REGSAM view)
{
    HKEY key;
    if (RegCreateKeyExW(root, subKey.c_str(), 0, nullptr, 0, KEY_WRITE | view, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    // The size counts the terminating NUL: "ab" gives 3 * 2 = 6 bytes.
    RegSetValueExW(key, value.c_str(), 0, type, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
}

bool GetRegistryWide(HKEY root, const std::wstring& subKey, const std::wstring& value, DWORD* type,
                     std::wstring* data, REGSAM view)
{
    HKEY key;
    if (RegOpenKeyExW(root, subKey.c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    bool found = RegQueryValueExW(key, value.c_str(), nullptr, type, nullptr, &size) == ERROR_SUCCESS;
    if (found) {
        // One extra wchar_t leaves room when the size in bytes is odd or the data has no
        // terminator.
        std::vector<wchar_t> bytes(size / sizeof(wchar_t) + 1, L'\0');
        found = RegQueryValueExW(key, value.c_str(), nullptr, type, reinterpret_cast<BYTE*>(bytes.data()), &size) ==
                ERROR_SUCCESS;
        *data = std::wstring(bytes.data(), size / sizeof(wchar_t));
        while (!data->empty() && data->back() == L'\0') data->pop_back();
    }
    RegCloseKey(key);
    return found;
}

std::wstring LoadedModulePath(DWORD pid, const std::wstring& fileName)
{
    // Both flags list 32-bit modules as well as 64-bit ones; the loop stops at the first file name
    // that matches, ignoring case.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE | TH32CS_SNAPMODULE32, pid);
    if (snapshot == INVALID_HANDLE_VALUE) return std::wstring();
    std::wstring path;
    MODULEENTRY32W module = {};
    module.dwSize = sizeof module;
    for (BOOL more = Module32FirstW(snapshot, &module); more && path.empty(); more = Module32NextW(snapshot, &module))
        if (_wcsicmp(module.szModule, fileName.c_str()) == 0) path = module.szExePath;
    CloseHandle(snapshot);
    return path;
}
