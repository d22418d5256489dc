#include "bare_main_window.h"

namespace {

// One child control: its class, its text, the styles added to WS_CHILD | WS_VISIBLE, and its
// rectangle in 96-DPI units within the parent's client area.
struct BareControl {
    const wchar_t* className;
    const wchar_t* text;
    DWORD style, exStyle;
    int left, top, width, height;
};

// app/layout.h's rectangles and app/main_window.cpp's styles; the drop-down list with its open height.
const BareControl kControls[] = {
    {L"Static", L"QQ安装目录：", SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE, 0, 16, 8, 80, 24},
    {L"Edit", L"", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 104, 8, 176, 24},
    {L"Static", L"欲备份的账号：", SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE, 0, 16, 40, 88, 24},
    {L"ComboBox", L"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 104, 40, 176, 180},
    {L"Button", L"不备份聊天内容中的图片", BS_AUTOCHECKBOX | BS_LEFT | BS_VCENTER | WS_TABSTOP, 0, 16, 72, 256, 16},
    {L"Button", L"备份数据", BS_PUSHBUTTON | BS_CENTER | WS_TABSTOP, 0, 32, 96, 96, 32},
    {L"Button", L"还原数据", BS_PUSHBUTTON | BS_CENTER | WS_TABSTOP, 0, 160, 96, 96, 32},
    {L"Static", L"提示：本软件可以备份还原您的QQ中的聊天记录以及QQ聊天表情，网络备忘录等，备份完成的文件请勿修改"
               L"其文件名，将其保存至网盘即可。", SS_LEFT | SS_NOPREFIX, 0, 8, 136, 272, 40},
    {L"Static", L"访问官网|空间", SS_LEFT | SS_NOPREFIX, 0, 200, 184, 80, 16},
};

// Ids run from 101 in table order, so the hint label, the eighth entry, gets 108; reordering the
// table means changing kHintId too.
const int kFirstId = 101, kHintId = 108;
const wchar_t* const kClassName = L"BenchBareWindow";

// The screen's DPI, as a program that knows no per-monitor scale reads it.
int ScreenDpi()
{
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    // A zero or failed reading falls back to 96, where Scaled changes nothing.
    return dpi > 0 ? dpi : 96;
}

int Scaled(int length, int dpi) { return MulDiv(length, dpi, 96); }

void CreateControls(HWND window, HINSTANCE instance, int dpi)
{
    int id = kFirstId;
    for (const BareControl& c : kControls) {
        int left = Scaled(c.left, dpi), top = Scaled(c.top, dpi);
        // Width and height come from scaled edges, not scaled sizes, so each right and bottom edge
        // lands where the scaled rectangle puts it: at 100 DPI the edit box spans 108 to 292
        // (width 184), where Scaled(176) alone would give 183.
        int width = Scaled(c.left + c.width, dpi) - left, height = Scaled(c.top + c.height, dpi) - top;
        HWND control = CreateWindowExW(c.exStyle, c.className, c.text, WS_CHILD | WS_VISIBLE | c.style, left,
                                       top, width, height, window,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), instance, nullptr);
        // No redraw is asked for, since the parent is still hidden.
        SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    }
}

}  // namespace

HWND CreateBareMainWindow(HINSTANCE instance, const wchar_t* title, WNDPROC proc)
{
    WNDCLASSW windowClass = {};
    // If the class already exists in this instance it is reused as it is, with the procedure it
    // was first registered with.
    if (!GetClassInfoW(instance, kClassName, &windowClass)) {
        windowClass.lpfnWndProc = proc;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kClassName;
        if (!RegisterClassW(&windowClass)) return nullptr;
    }
    // Its sizes at the screen's scale (the program's manifest, also this one's, makes it aware of it).
    const int dpi = ScreenDpi(), width = Scaled(296, dpi), height = Scaled(235, dpi);
    int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    HWND window = CreateWindowExW(0, kClassName, title,
                                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, left,
                                  top, width, height, nullptr, nullptr, instance, nullptr);
    if (window) CreateControls(window, instance, dpi);
    return window;
}

LRESULT BareMainWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CTLCOLORSTATIC) {
        // As the main window answers: its hint red, every label transparent over the face.
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kHintId ? RGB(255, 0, 0) : RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        // The system colour brush is not freed by the caller, and transparent mode lets that face
        // show behind the text.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    return DefWindowProcW(window, message, wParam, lParam);
}
