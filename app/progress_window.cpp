#include "app/progress_window.h"
#include <windows.h>
#include "app/window_class.h"
#include <cstring>
#include "app/layout.h"
#include "res/skin/skin_ids.h"
#include "sys/sys_dpi.h"
#include "sys/sys_resource.h"

namespace {

const wchar_t* const kWindowClass = L"BrinkvaleProgress";
const wchar_t* const kBarClass = L"BrinkvaleProgressBar";
const wchar_t* const kCancelText = L"取消";
const COLORREF kBlack = RGB(0, 0, 0);

enum { StepLabelId = 201, BarId = 202 };
// Narrower than the main window, so that over it the window reads as the main window's own.
const int kClientWidth = 264;
const int kClientHeight = 104;
const RECT kStepLabelRect = {12, 10, 252, 32};
const RECT kBarRect = {12, 38, 252, 56};
const RECT kCancelRect = {168, 66, 252, 94};
const int kMovingBlockShare = 4;  // the moving bar is a quarter of the bar
const int kMovingStep = 8;        // pixels a moving bar travels at each update

// The skin image's colour table (tools/make-skin.py): R, G, B and a zero byte each, after the
// 32-byte header, in this order of the entries the bar borrows.
const size_t kColourTable = 32;
enum { FrameInnerActive = 3, EditBorder = 11, ComboFace = 14 };

struct BarColours {
    COLORREF border, face, fill;
};

struct BarState {
    uint64_t done, total;
    int phase;
};

HWND g_Window = nullptr;
HWND g_StepLabel = nullptr;
HWND g_Bar = nullptr;
HWND g_Cancel = nullptr;
void (*g_OnCancel)() = nullptr;
Text g_ShownStep;
BarState g_BarState;
BarColours g_Colours;
int g_Dpi = kBaseDpi;  // the DPI the window is laid out for

COLORREF ImageColour(const ByteBlock& image, int index, COLORREF fallback)
{
    size_t at = kColourTable + static_cast<size_t>(index) * 4;
    if (image.size < at + 3 || std::memcmp(image.data, ".SHE", 4) != 0) return fallback;
    return RGB(image.data[at], image.data[at + 1], image.data[at + 2]);
}

// The colours of the skin the program carries: the account box's outline and face, the
// caption's blue; the system's own where the image cannot be read.
BarColours SkinBarColours()
{
    ByteBlock image = LoadEmbeddedBlock(IDR_SKIN_IMAGE);
    return BarColours{ImageColour(image, EditBorder, GetSysColor(COLOR_BTNSHADOW)),
                      ImageColour(image, ComboFace, GetSysColor(COLOR_WINDOW)),
                      ImageColour(image, FrameInnerActive, GetSysColor(COLOR_HIGHLIGHT))};
}

// The filled part of the bar's inside: the share done, or a block that travels across and
// comes in again from the left when nothing tells how far the step is.
RECT FilledPart(const RECT& inside, const BarState& state)
{
    int width = inside.right - inside.left;
    RECT filled = inside;
    if (state.total != 0) {
        uint64_t done = state.done < state.total ? state.done : state.total;
        filled.right = inside.left + static_cast<int>(static_cast<double>(done) * width / state.total);
        return filled;
    }
    int block = width / kMovingBlockShare;
    int left = inside.left + state.phase % (width + block) - block;
    filled.left = left < inside.left ? inside.left : left;
    filled.right = left + block > inside.right ? inside.right : left + block;
    return filled;
}

void FillSolid(HDC dc, const RECT& area, COLORREF colour)
{
    SetDCBrushColor(dc, colour);
    FillRect(dc, &area, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void PaintBar(HWND bar)
{
    PAINTSTRUCT paint;
    HDC target = BeginPaint(bar, &paint);
    RECT client;
    GetClientRect(bar, &client);
    // Drawn off screen first, so a bar redrawn ten times a second never flickers.
    HDC dc = CreateCompatibleDC(target);
    HBITMAP bitmap = CreateCompatibleBitmap(target, client.right, client.bottom);
    HGDIOBJ old = SelectObject(dc, bitmap);
    FillSolid(dc, client, g_Colours.face);
    SetDCBrushColor(dc, g_Colours.border);
    FrameRect(dc, &client, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    RECT inside = client;
    InflateRect(&inside, -ScaledLength(2, g_Dpi), -ScaledLength(2, g_Dpi));
    RECT filled = FilledPart(inside, g_BarState);
    if (filled.right > filled.left) FillSolid(dc, filled, g_Colours.fill);
    BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    EndPaint(bar, &paint);
}

LRESULT CALLBACK BarProc(HWND bar, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_PAINT: PaintBar(bar); return 0;
    case WM_ERASEBKGND: return 1;
    default: return DefWindowProcW(bar, message, wParam, lParam);
    }
}

// A rectangle of the window at its DPI.
RECT Placed(const RECT& rect, int dpi)
{
    ControlRect at96 = {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
    ControlRect scaled = ScaledRect(at96, dpi);
    return RECT{scaled.left, scaled.top, scaled.left + scaled.width, scaled.top + scaled.height};
}

// The frame may be the skin's rather than the system's: the outer size is corrected until the
// inside is the scaled client size, the window's centre kept.
void FitClientArea(HWND window)
{
    RECT wanted = Placed(RECT{0, 0, kClientWidth, kClientHeight}, g_Dpi), client, outer;
    GetClientRect(window, &client);
    int moreWidth = wanted.right - client.right, moreHeight = wanted.bottom - client.bottom;
    if (moreWidth == 0 && moreHeight == 0) return;
    GetWindowRect(window, &outer);
    SetWindowPos(window, nullptr, outer.left - moreWidth / 2, outer.top - moreHeight / 2,
                 outer.right - outer.left + moreWidth, outer.bottom - outer.top + moreHeight,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void OnDpiChanged(HWND window, int dpi, const RECT& suggested)
{
    g_Dpi = dpi;
    SetWindowPos(window, nullptr, suggested.left, suggested.top, suggested.right - suggested.left,
                 suggested.bottom - suggested.top, SWP_NOZORDER | SWP_NOACTIVATE);
    FitClientArea(window);
    const struct { HWND child; const RECT& rect; } children[] = {
        {g_StepLabel, kStepLabelRect}, {g_Bar, kBarRect}, {g_Cancel, kCancelRect}};
    for (const auto& child : children) {
        RECT place = Placed(child.rect, dpi);
        SetWindowPos(child.child, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(child.child, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFontAtDpi(dpi)), FALSE);
    }
    RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// Cancel is pressed once: a stop asked for cannot be taken back.
void OnCancel()
{
    if (!g_Cancel || !IsWindowEnabled(g_Cancel)) return;
    EnableWindow(g_Cancel, FALSE);
    if (g_OnCancel) g_OnCancel();
}

LRESULT CALLBACK ProgressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (LOWORD(wParam) == IDCANCEL && HIWORD(wParam) == BN_CLICKED) OnCancel();
        return 0;
    // The close box asks for what Cancel does; the window itself goes with the job.
    case WM_CLOSE: OnCancel(); return 0;
    case WM_DPICHANGED: OnDpiChanged(window, HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam)); return 0;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && g_Cancel && IsWindowEnabled(g_Cancel)) {
            SetFocus(g_Cancel);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    case WM_CTLCOLORSTATIC:
        SetTextColor(reinterpret_cast<HDC>(wParam), kBlack);
        SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

void RegisterClasses()
{
    RegisterWindowClassOnce(kWindowClass, ProgressProc, WindowLook::TopLevel);
    RegisterWindowClassOnce(kBarClass, BarProc, WindowLook::Control);
}

HWND MakeChild(const wchar_t* className, const wchar_t* text, DWORD style, const RECT& at96, int id)
{
    RECT rect = Placed(at96, g_Dpi);
    HWND child = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, rect.left, rect.top,
                                 rect.right - rect.left, rect.bottom - rect.top, g_Window,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                 nullptr);
    SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(GuiFontAtDpi(g_Dpi)), FALSE);
    return child;
}

}  // namespace

Text JobStepText(JobStep step)
{
    switch (step) {
    case JobStep::EndingQq: return L"正在退出QQ……";
    case JobStep::TakingAside: return L"正在准备要备份的文件……";
    case JobStep::Packing: return L"正在压缩……";
    case JobStep::Verifying: return L"正在校验备份文件……";
    case JobStep::Saving: return L"正在保存备份文件……";
    case JobStep::Checking: return L"正在检查备份文件……";
    case JobStep::Unpacking: return L"正在解压……";
    case JobStep::Comparing: return L"正在校验解压出的文件……";
    case JobStep::Carrying: return L"正在保留账号中新增的文件……";
    case JobStep::Swapping: return L"正在替换账号文件夹……";
    case JobStep::Tidying: return L"正在清理临时文件……";
    }
    return Text();
}

void OpenProgressWindow(const Text& title, void* owner, void (*onCancel)())
{
    if (g_Window) return;
    RegisterClasses();
    HWND ownerWindow = static_cast<HWND>(owner);
    // Without an owner it is the program's only visible window: a taskbar button and a way to
    // put it aside.
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | (ownerWindow ? 0 : WS_MINIMIZEBOX);
    DWORD exStyle = ownerWindow ? 0 : WS_EX_APPWINDOW;
    // At the DPI of the screen it will show on: its owner's, or the primary one's.
    g_Dpi = ownerWindow ? WindowDpi(ownerWindow) : SystemDpi();
    RECT outer = Placed(RECT{0, 0, kClientWidth, kClientHeight}, g_Dpi);
    OuterRectAtDpi(&outer, style, exStyle, g_Dpi);
    int width = outer.right - outer.left, height = outer.bottom - outer.top;
    RECT around = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (ownerWindow) GetWindowRect(ownerWindow, &around);
    int left = around.left + (around.right - around.left - width) / 2;
    int top = around.top + (around.bottom - around.top - height) / 2;
    g_Window = CreateWindowExW(exStyle, kWindowClass, title.c_str(), style, left, top, width, height, ownerWindow,
                               nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!g_Window) return;
    FitClientArea(g_Window);
    g_OnCancel = onCancel;
    g_ShownStep.clear();
    g_BarState = BarState{0, 0, 0};
    g_Colours = SkinBarColours();
    g_StepLabel = MakeChild(L"Static", L"", SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE, kStepLabelRect, StepLabelId);
    g_Bar = MakeChild(kBarClass, L"", 0, kBarRect, BarId);
    g_Cancel = MakeChild(L"Button", kCancelText, BS_PUSHBUTTON | BS_CENTER | WS_TABSTOP, kCancelRect, IDCANCEL);
}

void UpdateProgressWindow(const JobReport& report)
{
    if (!g_Window) return;
    Text step = report.started ? JobStepText(report.step) : Text();
    if (step != g_ShownStep) {
        SetWindowTextW(g_StepLabel, step.c_str());
        g_ShownStep = step;
    }
    bool moving = report.total == 0;
    if (moving || report.done != g_BarState.done || report.total != g_BarState.total) {
        int phase = moving ? g_BarState.phase + ScaledLength(kMovingStep, g_Dpi) : 0;
        g_BarState = BarState{report.done, report.total, phase};
        InvalidateRect(g_Bar, nullptr, FALSE);
    }
    if ((IsWindowEnabled(g_Cancel) != FALSE) != report.canStop) EnableWindow(g_Cancel, report.canStop);
    if (!IsWindowVisible(g_Window)) {
        ShowWindow(g_Window, SW_SHOW);
        UpdateWindow(g_Window);
    }
}

void CloseProgressWindow()
{
    if (g_Window) DestroyWindow(g_Window);
    g_Window = g_StepLabel = g_Bar = g_Cancel = nullptr;
    g_OnCancel = nullptr;
}

