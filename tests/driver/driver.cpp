/*
 * Drives other programs' windows from a test: it starts a process with an optionally amended
 * environment, waits for it or kills it, finds its visible top-level windows, and reads or works
 * their controls through messages that cross process boundaries. Every wait that needs the test's
 * own windows to keep working goes through Poll, which pumps the calling thread's messages between
 * checks. Message boxes and file dialogs share the "#32770" class, and IsFileDialog tells them
 * apart by control ids. The file-dialog helpers first wait for such a dialog, then fill in the
 * name field and click OK, or click Cancel.
 */
#include "driver.h"
#include "support/wide_tree.h"
#include <cwchar>
#include <vector>

namespace {

const int kFileNameCombo = 0x47C;  // cmb13: the file-name combo box of the common dialogs
const int kFileNameEdit = 0x480;   // edt1: the plain file-name edit
const int kFileList = 0x460;       // lst1
const UINT kAnswerMs = 10000;      // for a window's answer to a message

// GetClassNameW truncates to the buffer, so class names longer than 255 characters come back cut
// short.
std::string ClassOf(HWND window)
{
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    return Utf8Of(name);
}

// A null className or title matches any window; found keeps every match in enumeration order.
struct WindowSearch {
    DWORD pid;
    const char* className;
    const char* title;
    std::vector<HWND> found;
};

// Always returns TRUE, so EnumWindows visits every top-level window; windows of other processes,
// hidden ones and mismatched class or text are skipped.
BOOL CALLBACK CollectProcessWindow(HWND window, LPARAM context)
{
    WindowSearch* search = reinterpret_cast<WindowSearch*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner != search->pid || !IsWindowVisible(window)) return TRUE;
    if (search->className && ClassOf(window) != search->className) return TRUE;
    if (search->title && WindowText(window) != search->title) return TRUE;
    search->found.push_back(window);
    return TRUE;
}

// EnumWindows sees only top-level windows, so controls inside a dialog are never returned here.
std::vector<HWND> ProcessWindows(DWORD pid, const char* className, const char* title)
{
    WindowSearch search{pid, className, title, {}};
    EnumWindows(CollectProcessWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

BOOL CALLBACK CollectChild(HWND child, LPARAM context)
{
    reinterpret_cast<std::vector<HWND>*>(context)->push_back(child);
    return TRUE;
}

// EnumChildWindows walks all descendants, not only direct children, so the id searches below reach
// controls nested inside panes.
std::vector<HWND> Descendants(HWND window)
{
    std::vector<HWND> children;
    EnumChildWindows(window, CollectChild, reinterpret_cast<LPARAM>(&children));
    return children;
}

// Returns the first match in enumeration order, or nullptr when no descendant has the id.
HWND DescendantWithId(HWND window, int id)
{
    for (HWND child : Descendants(window)) {
        if (GetDlgCtrlID(child) == id) return child;
    }
    return nullptr;
}

// A file dialog has the name combo or the plain name edit; a dialog with only OK and the file list
// also counts. A message box has OK but no list, so it fails every test.
bool IsFileDialog(HWND dialog)
{
    return DescendantWithId(dialog, kFileNameCombo) || DescendantWithId(dialog, kFileNameEdit) ||
           (DescendantWithId(dialog, IDOK) && DescendantWithId(dialog, kFileList));
}

// Copies the current environment, drops inherited entries that an added "NAME=value" overrides,
// appends the additions, and ends the block with the extra null CreateProcessW expects.
std::vector<wchar_t> EnvironmentWith(const std::vector<std::string>& extra)
{
    std::vector<std::wstring> entries;
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* p = block; *p; p += std::wcslen(p) + 1) {
        std::wstring entry = p;
        bool replaced = false;
        for (const std::string& added : extra) {
            // The comparison includes the '=', so an added "PATH=..." replaces PATH but leaves
            // PATHEXT alone; case is ignored, so "path=" is replaced too.
            std::wstring name = Wide(added.substr(0, added.find('=') + 1));
            if (_wcsnicmp(entry.c_str(), name.c_str(), name.size()) == 0) replaced = true;
        }
        if (!replaced) entries.push_back(entry);
    }
    FreeEnvironmentStringsW(block);
    for (const std::string& added : extra) entries.push_back(Wide(added));
    std::vector<wchar_t> environment;
    // Each entry is copied with its own terminating null.
    for (const std::wstring& entry : entries) environment.insert(environment.end(), entry.c_str(), entry.c_str() + entry.size() + 1);
    environment.push_back(L'\0');
    return environment;
}

// Waits for a state, handling the calling thread's messages meanwhile: a test's own windows go
// on answering and painting while it waits.
template <class Find>
auto Poll(DWORD timeoutMs, Find find) -> decltype(find())
{
    DWORD start = GetTickCount();
    for (;;) {
        auto found = find();
        // find runs before the first wait, so a state already reached returns at once. On timeout
        // the last falsy result is returned, which is how callers see the failure. Unsigned
        // subtraction stays right across GetTickCount's wrap.
        if (found || GetTickCount() - start >= timeoutMs) return found;
        // Wakes as soon as input arrives, or after 50 ms otherwise.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
}

}  // namespace

// On failure the Program is returned without a process handle set, which WaitForExit and
// KillProgram check for.
Program StartProgram(const std::string& commandLine, const std::string& directory,
                     const std::vector<std::string>& extraEnvironment)
{
    Program program;
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    const std::wstring wideLine = Wide(commandLine), wideDirectory = Wide(directory);
    // CreateProcessW may write into the command line, so it gets a writable, null-terminated copy.
    std::vector<wchar_t> line(wideLine.begin(), wideLine.end());
    line.push_back(L'\0');
    std::vector<wchar_t> environment;
    // With no extra variables the block stays empty, and nullptr makes the child inherit the
    // test's environment. CREATE_UNICODE_ENVIRONMENT is needed because the built block is wide.
    if (!extraEnvironment.empty()) environment = EnvironmentWith(extraEnvironment);
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, CREATE_UNICODE_ENVIRONMENT,
                        environment.empty() ? nullptr : environment.data(),
                        directory.empty() ? nullptr : wideDirectory.c_str(), &startup, &process))
        return program;
    // Only the process handle is kept; CloseProgram releases it.
    CloseHandle(process.hThread);
    program.process = process.hProcess;
    program.pid = process.dwProcessId;
    return program;
}

// Returns false both when no process was started and on timeout; exitCode is written only on true.
// The handle stays open for the caller.
bool WaitForExit(Program& program, DWORD timeoutMs, DWORD* exitCode)
{
    if (!program.process || WaitForSingleObject(program.process, timeoutMs) != WAIT_OBJECT_0) return false;
    DWORD code = 0;
    GetExitCodeProcess(program.process, &code);
    if (exitCode) *exitCode = code;
    return true;
}

void KillProgram(Program& program)
{
    if (!program.process) return;
    TerminateProcess(program.process, 1);
    // Termination is asynchronous, so this waits up to 5 s before the handle is closed.
    WaitForSingleObject(program.process, 5000);
    CloseProgram(program);
}

void CloseProgram(Program& program)
{
    if (program.process) CloseHandle(program.process);
    // Nulling the handle makes later CloseProgram or KillProgram calls do nothing.
    program.process = nullptr;
}

HWND FindProcessWindow(DWORD pid, const char* className, const char* title)
{
    std::vector<HWND> windows = ProcessWindows(pid, className, title);
    return windows.empty() ? nullptr : windows.front();
}

HWND WaitForWindow(DWORD pid, const char* className, const char* title, DWORD timeoutMs)
{
    return Poll(timeoutMs, [&] { return FindProcessWindow(pid, className, title); });
}

std::wstring WideText(HWND window)
{
    // WM_GETTEXT is carried across processes, unlike GetWindowText on another process's control.
    // Not SMTO_ABORTIFHUNG here or below: a thread that has just waited a while without looking at
    // its queue (one that then shows a box) counts as hung, yet answers as soon as it looks.
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, kAnswerMs, &length)) return std::wstring();
    // The reported length excludes the null. Two spare, zeroed characters keep the buffer
    // terminated, so a timed-out WM_GETTEXT yields an empty string instead of garbage.
    std::vector<wchar_t> text(length + 2, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL,
                        kAnswerMs, &copied);
    return std::wstring(text.data());
}

std::string WindowText(HWND window) { return Utf8Of(WideText(window)); }

std::vector<ControlInfo> ListControls(HWND window)
{
    std::vector<ControlInfo> controls;
    for (HWND child : Descendants(window)) {
        ControlInfo info;
        info.hwnd = child;
        info.className = ClassOf(child);
        info.id = GetDlgCtrlID(child);
        GetWindowRect(child, &info.rect);
        // Converts the rectangle from screen coordinates to the parent's client coordinates,
        // treating the RECT as two POINTs.
        MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&info.rect), 2);
        info.style = static_cast<DWORD>(GetWindowLongPtrA(child, GWL_STYLE));
        info.exStyle = static_cast<DWORD>(GetWindowLongPtrA(child, GWL_EXSTYLE));
        info.text = WindowText(child);
        controls.push_back(info);
    }
    return controls;
}

// Posted, not sent: if the click opens a modal box, the test is not blocked until it closes.
void ClickButton(HWND button) { PostMessageA(button, BM_CLICK, 0, 0); }

// Uses Sleep, not Poll, so the caller's own messages are not pumped here. A destroyed window
// returns false at once.
bool WaitForEnabled(HWND window, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    while (!IsWindowEnabled(window)) {
        if (!IsWindow(window) || GetTickCount() - start >= timeoutMs) return false;
        Sleep(20);
    }
    return true;
}

void PressKey(HWND window, WPARAM virtualKey)
{
    // lParam holds a repeat count of 1 and the scan code in bits 16–23. The key-up also sets bit
    // 30 (key was down) and bit 31 (being released).
    UINT scan = MapVirtualKeyA(static_cast<UINT>(virtualKey), MAPVK_VK_TO_VSC);
    PostMessageA(window, WM_KEYDOWN, virtualKey, 1 | (static_cast<LPARAM>(scan) << 16));
    PostMessageA(window, WM_KEYUP, virtualKey, 1 | (static_cast<LPARAM>(scan) << 16) | (3u << 30));
}

// Any visible "#32770" of the process that is not a file dialog counts as a message box. With info
// null, this only waits.
bool WaitForMessageBox(DWORD pid, DWORD timeoutMs, MessageBoxInfo* info)
{
    HWND box = Poll(timeoutMs, [&]() -> HWND {
        for (HWND dialog : ProcessWindows(pid, "#32770", nullptr)) {
            if (!IsFileDialog(dialog)) return dialog;
        }
        return nullptr;
    });
    if (!box) return false;
    if (!info) return true;
    *info = MessageBoxInfo();
    info->hwnd = box;
    info->title = WindowText(box);
    for (const ControlInfo& control : ListControls(box)) {
        if (!(control.style & WS_VISIBLE)) continue;
        if (control.className == "Button") {
            info->buttons.push_back(control.text);
        } else if (control.className == "Static") {
            // An icon static counts only if it actually holds an icon.
            if ((control.style & SS_TYPEMASK) == SS_ICON) {
                DWORD_PTR icon = 0;
                SendMessageTimeoutA(control.hwnd, STM_GETICON, 0, 0, SMTO_NORMAL, kAnswerMs, &icon);
                if (icon) info->hasIcon = true;
            } else if (control.id == 0xFFFF || info->text.empty()) {
                info->text = control.text;
            }
        }
    }
    return true;
}

void PressDialogButton(HWND dialog, int id)
{
    // GetDlgItem finds direct children only; without one, a WM_COMMAND is posted as if the button
    // had been clicked.
    HWND button = GetDlgItem(dialog, id);
    if (button) {
        ClickButton(button);
    } else {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
}

void CloseDialog(HWND dialog) { PostMessageA(dialog, WM_CLOSE, 0, 0); }

bool WaitForWindowGone(HWND window, DWORD timeoutMs)
{
    return Poll(timeoutMs, [&] { return !IsWindow(window); });
}

HWND WaitForFileDialog(DWORD pid, DWORD timeoutMs)
{
    return Poll(timeoutMs, [&]() -> HWND {
        for (HWND dialog : ProcessWindows(pid, "#32770", nullptr)) {
            if (IsFileDialog(dialog)) return dialog;
        }
        return nullptr;
    });
}

namespace {

// The box the file name is typed into: the combo box's edit part, or the plain edit.
HWND FileNameField(HWND dialog)
{
    // Prefers the Edit inside the combo box and falls back to the combo itself.
    if (HWND combo = DescendantWithId(dialog, kFileNameCombo)) {
        HWND edit = FindWindowExW(combo, nullptr, L"Edit", nullptr);
        return edit ? edit : combo;
    }
    return DescendantWithId(dialog, kFileNameEdit);
}

}  // namespace

std::string FileDialogName(HWND dialog)
{
    HWND field = FileNameField(dialog);
    return field ? WindowText(field) : std::string();
}

// True means OK was clicked or posted, not that the dialog accepted the path.
bool AnswerFileDialog(DWORD pid, const std::string& path, DWORD timeoutMs)
{
    HWND dialog = WaitForFileDialog(pid, timeoutMs);
    if (!dialog) return false;
    HWND field = FileNameField(dialog);
    if (!field) return false;
    DWORD_PTR ignored = 0;
    const std::wstring widePath = Wide(path);
    // Sent, not posted, so the name is in place before the OK click is queued behind it.
    SendMessageTimeoutW(field, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(widePath.c_str()), SMTO_NORMAL, kAnswerMs,
                        &ignored);
    // The shell view inside the dialog has children with id 1 too; the dialog's own OK button is its child.
    HWND ok = GetDlgItem(dialog, IDOK);
    if (!ok) ok = DescendantWithId(dialog, IDOK);
    if (ok) {
        ClickButton(ok);
    } else {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    return true;
}

bool CancelFileDialog(DWORD pid, DWORD timeoutMs)
{
    HWND dialog = WaitForFileDialog(pid, timeoutMs);
    if (!dialog) return false;
    HWND cancel = DescendantWithId(dialog, IDCANCEL);
    if (cancel) {
        ClickButton(cancel);
    } else {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    return true;
}

namespace {

// Uses Wine's wine_get_unix_file_name, looked up at run time. Where it is absent, the result is
// empty and SaveScreenshot returns false. The string it returns is freed from the process heap.
std::string UnixPathOf(const std::string& windowsPath)
{
    using UnixNameFunction = char*(CDECL*)(const WCHAR*);
    HMODULE kernel = GetModuleHandleA("kernel32.dll");
    auto unixName = reinterpret_cast<UnixNameFunction>(
        reinterpret_cast<void*>(GetProcAddress(kernel, "wine_get_unix_file_name")));
    if (!unixName) return std::string();
    int wideLength = MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, nullptr, 0);
    std::vector<WCHAR> wide(wideLength);
    MultiByteToWideChar(CP_ACP, 0, windowsPath.c_str(), -1, wide.data(), wideLength);
    char* unixPath = unixName(wide.data());
    if (!unixPath) return std::string();
    std::string path = unixPath;
    HeapFree(GetProcessHeap(), 0, unixPath);
    return path;
}

}  // namespace

bool SaveScreenshot(const std::string& windowsPath)
{
    // Wine tells the Unix path of a Windows one; import runs as a Unix program from a Windows one.
    std::string unixPath = UnixPathOf(windowsPath);
    size_t dot = windowsPath.find_last_of('.');
    if (unixPath.empty() || dot == std::string::npos) return false;
    // Wine does not wait for a Unix program to end: import writes beside the picture and the
    // picture appears, by a rename, only whole.
    std::string partial = windowsPath.substr(0, dot) + "-partial" + windowsPath.substr(dot);
    std::string unixPartial = UnixPathOf(partial);
    // Removing old files first means the picture's appearance can only come from this run.
    DeleteFileW(Wide(windowsPath).c_str());
    DeleteFileW(Wide(partial).c_str());
    // The paths travel as sh's $0 and $1, each quoted, so spaces in them survive.
    std::string command = "/bin/sh -c \"/usr/bin/import -window root \\\"$0\\\" && mv -f \\\"$0\\\" \\\"$1\\\"\" \"" +
                          unixPartial + "\" \"" + unixPath + "\"";
    // The Unix paths are UTF-8; pass them through the wide call so that no code page is in between.
    int commandLength = MultiByteToWideChar(CP_UTF8, 0, command.c_str(), -1, nullptr, 0);
    std::vector<WCHAR> commandWide(commandLength);
    MultiByteToWideChar(CP_UTF8, 0, command.c_str(), -1, commandWide.data(), commandLength);
    // Its own standard handles: a Unix program given the test's would share its output.
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    // NUL is opened inheritable and CreateProcessW passes TRUE for handle inheritance, so the
    // child's standard handles are usable.
    HANDLE nothing = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                 OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nothing;
    PROCESS_INFORMATION process = {};
    BOOL started =
        CreateProcessW(nullptr, commandWide.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &process);
    CloseHandle(nothing);
    if (!started) return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Waits up to 30 s for the rename to make the picture appear.
    return Poll(30000, [&] { return GetFileAttributesW(Wide(windowsPath).c_str()) != INVALID_FILE_ATTRIBUTES; });
}

bool BringToFront(HWND window, DWORD timeoutMs)
{
    HWND top = GetAncestor(window, GA_ROOT);
    // SetForegroundWindow can be refused, so it is retried on each poll until the root window is
    // in front or the time runs out.
    return Poll(timeoutMs, [&] {
        if (GetForegroundWindow() == top) return true;
        SetForegroundWindow(top);
        return false;
    });
}

bool PaintNow(HWND window)
{
    if (!IsWindow(window)) return false;
    // Paints pending invalid areas of the window and all its children now; GdiFlush then empties
    // the GDI batch so the drawing is done before it returns.
    RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    GdiFlush();
    return true;
}

std::vector<std::wstring> WideComboItems(HWND combo)
{
    std::vector<std::wstring> items;
    DWORD_PTR count = 0;
    // If the combo does not answer, count stays 0 and the list comes back empty.
    SendMessageTimeoutW(combo, CB_GETCOUNT, 0, 0, SMTO_NORMAL, kAnswerMs, &count);
    for (DWORD_PTR i = 0; i < count; i++) {
        DWORD_PTR length = 0;
        SendMessageTimeoutW(combo, CB_GETLBTEXTLEN, i, 0, SMTO_NORMAL, kAnswerMs, &length);
        // Same two spare, zeroed characters as WideText, so an unanswered CB_GETLBTEXT gives an
        // empty item.
        std::vector<wchar_t> text(length + 2, L'\0');
        DWORD_PTR ignored = 0;
        SendMessageTimeoutW(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text.data()), SMTO_NORMAL, kAnswerMs,
                            &ignored);
        items.push_back(text.data());
    }
    return items;
}

std::vector<std::string> ComboItems(HWND combo)
{
    std::vector<std::string> items;
    for (const std::wstring& item : WideComboItems(combo)) items.push_back(Utf8Of(item));
    return items;
}
