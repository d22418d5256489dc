// The least a Win32 program does to show the main window as a user sees it: the same size (296 x 235,
// centred, fixed frame) and the same nine controls in the same places and font (the links box as a
// plain label), with no skin, registry or folder scan. Register, create, show, loop; Esc or close ends it.
// With the argument "dialog [N]" it also opens the system's Save dialog, N times (once without N),
// as that many backups do: the baseline for what the dialog alone adds to a process's working set.
#include <windows.h>
#include <commdlg.h>
#include <cstdlib>
#include <cstring>

#include "app/phase_marks.h"
#include "bare_main_window.h"

static const UINT kOpenDialog = WM_APP + 1;
static int g_DialogsLeft = 0;

static LRESULT CALLBACK BareWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_KEYDOWN:
        if (wParam == VK_ESCAPE) DestroyWindow(window);
        return 0;
    case kOpenDialog: {
        wchar_t name[MAX_PATH] = L"bare.qq";
        OPENFILENAMEW dialog = {};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = window;
        dialog.lpstrFilter = L"QQ\0*.qq\0";
        dialog.lpstrFile = name;
        dialog.nMaxFile = MAX_PATH;
        dialog.Flags = OFN_EXPLORER | OFN_HIDEREADONLY;
        // Loaded only here, so that the plain start-up baseline stays without it.
        using SaveDialog = BOOL(WINAPI*)(OPENFILENAMEW*);
        if (HMODULE library = LoadLibraryW(L"comdlg32.dll")) {
            auto entry = reinterpret_cast<void*>(GetProcAddress(library, "GetSaveFileNameW"));
            if (auto save = reinterpret_cast<SaveDialog>(entry)) save(&dialog);
        }
        if (--g_DialogsLeft > 0) PostMessageW(window, kOpenDialog, 0, 0);
        return 0;
    }
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    }
    return BareMainWindowMessage(window, message, wParam, lParam);
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int show)
{
    BV_PHASE("winmain");
    HWND window = CreateBareMainWindow(instance, L"bench-bare-window", BareWindowProc);
    if (!window) return 1;
    BV_PHASE("window_created");
    ShowWindow(window, show);
    BV_PHASE("shown");
    UpdateWindow(window);
    BV_PHASE("painted");
    BV_PHASES_DONE();
    if (const char* dialog = std::strstr(commandLine, "dialog")) {
        g_DialogsLeft = std::atoi(dialog + 6);
        if (g_DialogsLeft < 1) g_DialogsLeft = 1;
        PostMessageW(window, kOpenDialog, 0, 0);
    }

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
