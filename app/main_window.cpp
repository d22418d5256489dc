#include "app/main_window.h"
#include <windows.h>
#include "app/window_class.h"
#include <vector>
#include "app/layout.h"
#include "app/links_box.h"
#include "app/buttons.h"
#include "app/job_runner.h"
#include "app/phase_marks.h"
#include "sys/sys_dpi.h"
#include "sys/sys_exit.h"
#include "sys/sys_messages.h"

namespace {

const wchar_t* const kWindowClass = L"BrinkvaleMain";
const wchar_t* const kWindowTitle = L"Brinkvale";
const COLORREF kBlack = RGB(0, 0, 0);
const COLORREF kHintRed = RGB(255, 0, 0);
const wchar_t* const kStopAndClose = L"备份或还原正在进行中，确定要停止并关闭本软件吗？";

HWND g_Window = nullptr;
HWND g_FolderEdit = nullptr;
HWND g_AccountCombo = nullptr;
HWND g_SkipPictures = nullptr;
HWND g_BackupButton = nullptr;
HWND g_RestoreButton = nullptr;
bool g_HandlerRunning = false;
bool g_CloseAsked = false;     // the question before closing during a job is open
bool g_CloseAfterJob = false;  // the user agreed to stop the job and close
int g_Dpi = kBaseDpi;          // the DPI the window is laid out for

HWND MakeControl(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, ControlId id,
                 int extraHeight = 0)
{
    ControlRect rect = ControlPlace(id, g_Dpi);
    HWND control = CreateWindowExW(exStyle, className, text, WS_CHILD | WS_VISIBLE | style, rect.left,
                                   rect.top, rect.width, rect.height + extraHeight, parent,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                   GetModuleHandleW(nullptr), nullptr);
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFontAtDpi(g_Dpi)), FALSE);
    return control;
}

// The closed box's height follows the font: the selection field is sized so the box is exactly
// as tall as its rectangle. The window height then gives the drop-down part its room.
void FitComboHeight(HWND combo, int closedHeight, int dropDownHeight)
{
    int windowHeight = closedHeight + dropDownHeight;
    for (int attempt = 0; attempt < 3; attempt++) {
        RECT closed, dropped = {};
        GetWindowRect(combo, &closed);
        SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
        int difference = closedHeight - (closed.bottom - closed.top);
        int shortfall = closedHeight + dropDownHeight - (dropped.bottom - dropped.top);
        if (difference == 0 && shortfall <= 0) return;
        if (difference != 0) {
            LRESULT field = SendMessageW(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
            if (field != CB_ERR) SendMessageW(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field + difference);
        }
        if (shortfall > 0) {
            windowHeight += shortfall;
            SetWindowPos(combo, nullptr, 0, 0, closed.right - closed.left, windowHeight,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

void FitComboAtDpi(int dpi)
{
    FitComboHeight(g_AccountCombo, ControlPlace(AccountComboId, dpi).height, ScaledLength(kComboDropDownHeight, dpi));
}

void OnCreate(HWND window)
{
    g_Dpi = WindowDpi(window);
    const DWORD labelStyle = SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE;
    MakeControl(window, L"Static", L"QQ安装目录：", labelStyle, 0, FolderLabelId);
    g_FolderEdit = MakeControl(window, L"Edit", L"", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE,
                               FolderEditId);
    MakeControl(window, L"Static", L"欲备份的账号：", labelStyle, 0, AccountLabelId);
    g_AccountCombo = MakeControl(window, L"ComboBox", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0,
                                 AccountComboId, ScaledLength(kComboDropDownHeight, g_Dpi));
    FitComboAtDpi(g_Dpi);
    g_SkipPictures = MakeControl(window, L"Button", L"不备份聊天内容中的图片",
                                 BS_AUTOCHECKBOX | BS_LEFT | BS_VCENTER | WS_TABSTOP, 0, SkipPicturesId);
    SendMessageW(g_SkipPictures, BM_SETCHECK, BST_CHECKED, 0);
    g_BackupButton = MakeControl(window, L"Button", L"备份数据", BS_PUSHBUTTON | BS_CENTER | WS_TABSTOP, 0,
                                 BackupButtonId);
    g_RestoreButton = MakeControl(window, L"Button", L"还原数据", BS_PUSHBUTTON | BS_CENTER | WS_TABSTOP, 0,
                                  RestoreButtonId);
    MakeControl(window, L"Static",
                L"提示：本软件可以备份还原您的QQ中的聊天记录以及QQ聊天表情，网络备忘录等，备份完成的文件请勿修改"
                L"其文件名，将其保存至网盘即可。",
                SS_LEFT | SS_NOPREFIX, 0, HintLabelId);
    ControlRect links = ControlPlace(LinksBoxId, g_Dpi);
    CreateLinksBox(window, LinksBoxId, links.left, links.top, links.width, links.height, g_Dpi);
    // The title bar, the taskbar and Alt+Tab take the class's two icons: setting them on the window
    // too would only have the display driver convert both again.
}

// Both buttons stay disabled while either handler runs: a click queued during the folder
// listing must not start a second operation inside the first. A close agreed to during the
// handler's job happens once the handler has ended.
void RunButtonHandler(void (*handler)(DataFolder& data), DataFolder& data)
{
    if (g_HandlerRunning || IsJobRunning()) return;
    g_HandlerRunning = true;
    EnableWindow(g_BackupButton, FALSE);
    EnableWindow(g_RestoreButton, FALSE);
    handler(data);
    g_HandlerRunning = false;
    if (!g_Window) return;
    if (g_CloseAfterJob) {
        DestroyWindow(g_Window);
        return;
    }
    EnableWindow(g_BackupButton, TRUE);
    EnableWindow(g_RestoreButton, TRUE);
}

// The data folder the window was made with (LoadMainWindow's).
DataFolder& HeldData(HWND window) { return *reinterpret_cast<DataFolder*>(GetWindowLongPtrW(window, GWLP_USERDATA)); }

void OnCommand(HWND window, WPARAM wParam)
{
    if (HIWORD(wParam) != BN_CLICKED) return;
    if (LOWORD(wParam) == BackupButtonId) RunButtonHandler(OnBackupClicked, HeldData(window));
    if (LOWORD(wParam) == RestoreButtonId) RunButtonHandler(OnRestoreClicked, HeldData(window));
}

LRESULT OnControlColour(HDC dc, HWND control)
{
    if (GetDlgCtrlID(control) == FolderEditId) {
        SetTextColor(dc, kBlack);
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_WINDOW));
    }
    SetTextColor(dc, GetDlgCtrlID(control) == HintLabelId ? kHintRed : kBlack);
    SetBkMode(dc, TRANSPARENT);
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
}

// During a job that can still stop, the window closes only when the user agrees to stop it, and
// then once it has ended. A job past that point runs to its end unasked: the window closes once
// the user has read how it went.
void OnClose(HWND window)
{
    JobState state = CurrentJobState();
    if (state == JobState::None) {
        DestroyWindow(window);
        return;
    }
    if (state == JobState::BeyondStopping) {
        g_CloseAfterJob = true;
        return;
    }
    if (g_CloseAsked || g_CloseAfterJob) return;
    if (IsHousekeepingRunning()) {
        g_CloseAfterJob = true;
        AskJobToStop();
        return;
    }
    g_CloseAsked = true;
    bool agreed = ShowMessage(kStopAndClose, OkCancel) == Ok;
    g_CloseAsked = false;
    if (!agreed) return;
    g_CloseAfterJob = true;
    // Nothing when the job went past the point of stopping meanwhile: its result is shown then.
    AskJobToStop();
}

// Another monitor's scale: the size the system suggests, every control at the new DPI in the font
// of the same points, and everything drawn again.
void OnDpiChanged(HWND window, int dpi, const RECT& suggested)
{
    g_Dpi = dpi;
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    WPARAM font = reinterpret_cast<WPARAM>(GuiFontAtDpi(dpi));
    for (int id = FolderLabelId; id <= LinksBoxId; id++) {
        HWND control = GetDlgItem(window, id);
        ControlRect place = ControlPlace(static_cast<ControlId>(id), dpi);
        int height = id == AccountComboId ? place.height + ScaledLength(kComboDropDownHeight, dpi) : place.height;
        SetWindowPos(control, nullptr, place.left, place.top, place.width, height, SWP_NOZORDER | SWP_NOACTIVATE);
        if (id == LinksBoxId) SetLinksBoxDpi(control, dpi);
        else SendMessageW(control, WM_SETFONT, font, FALSE);
    }
    FitComboAtDpi(dpi);
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Without a maximise box the window has one size, whoever asks for another.
bool OnSysCommand(WPARAM command) { return (command & 0xFFF0) == SC_MAXIMIZE; }

void OnDestroy()
{
    g_Window = nullptr;
    PostQuitMessage(0);
}

LRESULT CALLBACK MainWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        SetWindowLongPtrW(window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
        OnCreate(window);
        return 0;
    case WM_COMMAND: OnCommand(window, wParam); return 0;
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT: return OnControlColour(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
    case WM_SYSCOMMAND:
        if (OnSysCommand(wParam)) return 0;
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_CLOSE: OnClose(window); return 0;
    case WM_DPICHANGED: OnDpiChanged(window, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    case WM_DESTROY: OnDestroy(); return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

void RegisterMainWindowClass()
{
    RegisterWindowClassOnce(kWindowClass, MainWindowProc, WindowLook::TopLevel);
}

void ReleaseMainWindow()
{
    if (g_Window) DestroyWindow(g_Window);
}

// Esc closes the window from any of its controls, unless it is closing an open drop-down.
bool IsCloseKey(const MSG& message)
{
    if (message.message != WM_KEYDOWN || message.wParam != VK_ESCAPE || !g_Window) return false;
    if (message.hwnd != g_Window && !IsChild(g_Window, message.hwnd)) return false;
    return !SendMessageW(g_AccountCombo, CB_GETDROPPEDSTATE, 0, 0);
}

bool MovesFocus(const MSG& message)
{
    if (message.message != WM_KEYDOWN || message.wParam != VK_TAB || !g_Window) return false;
    if (!IsChild(g_Window, message.hwnd)) return false;
    HWND next = GetNextDlgTabItem(g_Window, message.hwnd, GetKeyState(VK_SHIFT) < 0);
    if (next) SetFocus(next);
    return true;
}

}  // namespace

void LoadMainWindow(DataFolder& data, void (*onCreated)(DataFolder& data))
{
    RegisterMainWindowClass();
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
    // Centred on the primary screen, whose DPI is the system's.
    ControlRect outer = ScaledRect(ControlRect{0, 0, kWindowWidth, kWindowHeight}, SystemDpi());
    int left = (GetSystemMetrics(SM_CXSCREEN) - outer.width) / 2;
    int top = (GetSystemMetrics(SM_CYSCREEN) - outer.height) / 2;
    g_Window = CreateWindowExW(0, kWindowClass, kWindowTitle, style, left, top, outer.width, outer.height,
                               nullptr, nullptr, GetModuleHandleW(nullptr), &data);
    if (!g_Window) FatalRuntimeError(L"载入启动窗口失败");
    SetWindowRelease(ReleaseMainWindow);
    onCreated(data);
    ShowWindow(g_Window, SW_SHOW);
    BV_PHASE("shown");
    UpdateWindow(g_Window);
    BV_PHASE("painted");
    BV_PHASES_DONE();
}

void* MainWindowHandle() { return g_Window; }

bool IsClosingAfterJob() { return g_CloseAfterJob; }

void DispatchProgramMessage(const MSG& message)
{
    if (IsCloseKey(message)) {
        SendMessageW(g_Window, WM_CLOSE, 0, 0);
        return;
    }
    if (MovesFocus(message)) return;
    TranslateMessage(&message);
    DispatchMessageW(&message);
}

int RunMessageLoop()
{
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchProgramMessage(message);
    return static_cast<int>(message.wParam);
}

void ShowJobRunning(bool running)
{
    if (!g_Window) return;
    EnableWindow(g_AccountCombo, !running);
    // Inside a click's handler the buttons come back when the handler ends.
    if (g_HandlerRunning) return;
    EnableWindow(g_BackupButton, !running);
    EnableWindow(g_RestoreButton, !running);
}

void SetFolderText(const Text& text) { SetWindowTextW(g_FolderEdit, text.c_str()); }

int AddAccountItem(const Text& text)
{
    LRESULT position = SendMessageW(g_AccountCombo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    return position < 0 ? -1 : static_cast<int>(position);
}

void SetAccountSelection(int index)
{
    int count = static_cast<int>(SendMessageW(g_AccountCombo, CB_GETCOUNT, 0, 0));
    if (index > count - 1) index = count - 1;
    if (index < -1) index = -1;
    SendMessageW(g_AccountCombo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
}

int GetAccountSelection()
{
    LRESULT selected = SendMessageW(g_AccountCombo, CB_GETCURSEL, 0, 0);
    return selected < 0 ? -1 : static_cast<int>(selected);
}

Text SelectedAccountText()
{
    int selected = GetAccountSelection();
    if (selected < 0) return Text();
    LRESULT length = SendMessageW(g_AccountCombo, CB_GETLBTEXTLEN, static_cast<WPARAM>(selected), 0);
    if (length == CB_ERR) return Text();
    std::vector<wchar_t> text(static_cast<size_t>(length) + 1, 0);
    SendMessageW(g_AccountCombo, CB_GETLBTEXT, static_cast<WPARAM>(selected), reinterpret_cast<LPARAM>(text.data()));
    return Text(text.data());
}

void ClearAccountItems() { SendMessageW(g_AccountCombo, CB_RESETCONTENT, 0, 0); }

bool IsSkipPicturesChecked() { return SendMessageW(g_SkipPictures, BM_GETCHECK, 0, 0) == BST_CHECKED; }
