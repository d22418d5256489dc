// The skin engine alone: the bench's copy of the main window, unskinned or skinned by the engine at a
// given path with the program's own skin image, in a fresh process per run. Prints the engine's
// load and attach, the window's ShowWindow and first UpdateWindow, and the median of whole repaints
// (frame, background and every control) once it is up, as "load=… attach=… show=… paint=… repaint=…" (ms).
//   bench_skin_alone plain | ENGINE.dll
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bare_main_window.h"
#include "bench_clock.h"
#include "res/skin/skin_ids.h"

namespace {

using AttachFunction = int(__stdcall*)(const void* image, unsigned length, const char* password, int, int, int);

const int kRepaints = 15;

void Pump(DWORD ms)
{
    DWORD start = GetTickCount();
    do {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        Sleep(5);
    } while (GetTickCount() - start < ms);
}

LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return BareMainWindowMessage(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_skin_alone plain | ENGINE.dll\n");
        return 2;
    }
    bool skinned = std::strcmp(argv[1], "plain") != 0;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HWND window = CreateBareMainWindow(instance, L"bench-skin-alone", WindowProc);
    if (!window) return 1;
    SendMessageA(FindWindowExA(window, nullptr, "ComboBox", nullptr), CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>("123456789"));
    SendMessageA(FindWindowExA(window, nullptr, "ComboBox", nullptr), CB_SETCURSEL, 0, 0);

    double loadMs = 0, attachMs = 0;
    if (skinned) {
        HRSRC found = FindResourceA(nullptr, MAKEINTRESOURCEA(IDR_SKIN_IMAGE), MAKEINTRESOURCEA(10));
        const void* image = found ? LockResource(LoadResource(nullptr, found)) : nullptr;
        if (image == nullptr) return 1;
        double start = NowMs();
        HMODULE engine = LoadLibraryA(argv[1]);
        auto attach = engine ? reinterpret_cast<AttachFunction>(
                                   reinterpret_cast<void*>(GetProcAddress(engine, "SkinH_AttachRes")))
                             : nullptr;
        double loaded = NowMs();
        if (attach == nullptr) {
            std::fprintf(stderr, "no engine at %s\n", argv[1]);
            return 1;
        }
        // The program hands the engine a copy it frees afterwards; so does this.
        std::vector<unsigned char> copy(static_cast<const unsigned char*>(image),
                                        static_cast<const unsigned char*>(image) + SizeofResource(nullptr, found));
        double attaching = NowMs();
        if (attach(copy.data(), static_cast<unsigned>(copy.size()), "", 0, 0, 0) != 0) return 1;
        double attached = NowMs();
        loadMs = loaded - start;
        attachMs = attached - attaching;
    }
    double before = NowMs();
    ShowWindow(window, SW_SHOW);
    double shown = NowMs();
    UpdateWindow(window);
    double painted = NowMs();
    Pump(200);

    std::vector<double> repaints;
    for (int i = 0; i < kRepaints; ++i) {
        double start = NowMs();
        RedrawWindow(window, nullptr, nullptr,
                     RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
        repaints.push_back(NowMs() - start);
    }
    std::printf("load=%.3f attach=%.3f show=%.3f paint=%.3f repaint=%.3f\n", loadMs, attachMs, shown - before,
                painted - shown, Median(repaints));
    DestroyWindow(window);
    return 0;
}
