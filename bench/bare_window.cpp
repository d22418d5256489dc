// The least a Win32 program does to show the main window as a user sees it: the same size (296 x 235,
// centred, fixed frame) and the same nine controls in the same places and font (the links box as a
// plain label), with no skin, registry or folder scan. Register, create, show, loop; Esc or close ends it.
// With the argument "dialog" it also opens the system's Save dialog once, as a backup does: the
// baseline for what that dialog alone adds to a process's working set.
#include <windows.h>
#include <commdlg.h>
#include <cstring>

#include "app/phase_marks.h"

static const UINT kOpenDialog = WM_APP + 1;

struct BareControl {
    const char* className;
    const char* text;
    DWORD style, exStyle;
    int left, top, width, height;
};

// app/layout.h's rectangles and app/main_window.cpp's styles; the drop-down list with its open height.
static const BareControl kControls[] = {
    {"Static", "QQ安装目录：", SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE, 0, 16, 8, 80, 24},
    {"Edit", "", ES_LEFT | ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, 104, 8, 176, 24},
    {"Static", "欲备份的账号：", SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE, 0, 16, 40, 88, 24},
    {"ComboBox", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0, 104, 40, 176, 180},
    {"Button", "不备份聊天内容中的图片", BS_AUTOCHECKBOX | BS_LEFT | BS_VCENTER | WS_TABSTOP, 0, 16, 72, 256, 16},
    {"Button", "备份数据", BS_PUSHBUTTON | BS_CENTER | WS_TABSTOP, 0, 32, 96, 96, 32},
    {"Button", "还原数据", BS_PUSHBUTTON | BS_CENTER | WS_TABSTOP, 0, 160, 96, 96, 32},
    {"Static", "提示：本软件可以备份还原您的QQ中的聊天记录以及QQ聊天表情，网络备忘录等，备份完成的文件请勿修改"
               "其文件名，将其保存至网盘即可。", SS_LEFT | SS_NOPREFIX, 0, 8, 136, 272, 40},
    {"Static", "访问官网|空间", SS_LEFT | SS_NOPREFIX, 0, 200, 184, 80, 16},
};

static const int kFirstId = 101, kHintId = 108;

static void CreateControls(HWND window, HINSTANCE instance)
{
    int id = kFirstId;
    for (const BareControl& c : kControls) {
        HWND control = CreateWindowExA(c.exStyle, c.className, c.text, WS_CHILD | WS_VISIBLE | c.style, c.left,
                                       c.top, c.width, c.height, window,
                                       reinterpret_cast<HMENU>(static_cast<INT_PTR>(id++)), instance, nullptr);
        SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    }
}

static LRESULT CALLBACK BareWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CTLCOLORSTATIC: {
        // As the main window answers: its hint red, every label transparent over the face.
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == kHintId ? RGB(255, 0, 0) : RGB(0, 0, 0));
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) DestroyWindow(window);
        return 0;
    case kOpenDialog: {
        char name[MAX_PATH] = "bare.qq";
        OPENFILENAMEA dialog = {};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = window;
        dialog.lpstrFilter = "QQ\0*.qq\0";
        dialog.lpstrFile = name;
        dialog.nMaxFile = MAX_PATH;
        dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
        // Loaded only here, so that the plain start-up baseline stays without it.
        using SaveDialog = BOOL(WINAPI*)(OPENFILENAMEA*);
        if (HMODULE library = LoadLibraryA("comdlg32.dll")) {
            if (auto save = reinterpret_cast<SaveDialog>(GetProcAddress(library, "GetSaveFileNameA"))) save(&dialog);
        }
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show)
{
    BV_PHASE("winmain");
    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = BareWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = "BenchBareWindow";
    if (!RegisterClassA(&windowClass)) return 1;

    const int width = 296, height = 235;
    int left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    int top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    HWND window = CreateWindowExA(0, "BenchBareWindow", "bench-bare-window",
                                  WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, left,
                                  top, width, height, nullptr, nullptr, instance, nullptr);
    if (!window) return 1;
    CreateControls(window, instance);
    BV_PHASE("window_created");
    ShowWindow(window, show);
    BV_PHASE("shown");
    UpdateWindow(window);
    BV_PHASE("painted");
    BV_PHASES_DONE();
    if (std::strstr(commandLine, "dialog")) PostMessageA(window, kOpenDialog, 0, 0);

    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    return 0;
}
