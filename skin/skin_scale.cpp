/*
 * Answers DPI questions for the skin engine on systems with and without per-window DPI: the newer
 * user32 calls are looked up at run time, and where absent the system DPI and scaled system
 * metrics stand in. DpiOf prefers the DPI stored for a skinned top-level window. The system DPI is
 * read once and kept.
 */
#include "skin/skin_engine.h"

namespace {

// Bound on first use: systems before these calls have one DPI for everything.
struct LateCalls {
    bool bound;
    UINT(WINAPI* dpiForSystem)();
    UINT(WINAPI* dpiForWindow)(HWND);
    int(WINAPI* metricsForDpi)(int, UINT);
};
LateCalls late;
int systemDpi;

const LateCalls& Late()
{
    if (!late.bound) {
        // Marked before the lookup, so a missing call is looked for only once; GetModuleHandleW
        // finds user32 only if it is already loaded.
        late.bound = true;
        if (HMODULE user = GetModuleHandleW(L"user32.dll")) {
            late.dpiForSystem = reinterpret_cast<UINT(WINAPI*)()>(
                reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForSystem")));
            late.dpiForWindow = reinterpret_cast<UINT(WINAPI*)(HWND)>(
                reinterpret_cast<void*>(GetProcAddress(user, "GetDpiForWindow")));
            late.metricsForDpi = reinterpret_cast<int(WINAPI*)(int, UINT)>(
                reinterpret_cast<void*>(GetProcAddress(user, "GetSystemMetricsForDpi")));
        }
    }
    return late;
}

}  // namespace

int SystemDpiOf()
{
    if (systemDpi) return systemDpi;
    if (Late().dpiForSystem) {
        systemDpi = static_cast<int>(Late().dpiForSystem());
    } else {
        HDC screen = GetDC(nullptr);
        systemDpi = GetDeviceCaps(screen, LOGPIXELSY);
        ReleaseDC(nullptr, screen);
    }
    // A zero or negative answer falls back to 96.
    if (systemDpi <= 0) systemDpi = 96;
    return systemDpi;
}

int DpiOf(HWND window)
{
    SkinnedWindow* root = FindSkinned(GetAncestor(window, GA_ROOT));
    if (root && root->dpi) return root->dpi;
    if (Late().dpiForWindow) {
        if (UINT dpi = Late().dpiForWindow(window)) return static_cast<int>(dpi);
    }
    return SystemDpiOf();
}

// At 144 DPI, 10 becomes MulDiv(10, 144, 96) = 15.
int AtDpi(int length, int dpi) { return dpi == 96 ? length : MulDiv(length, dpi, 96); }

int MetricAtDpi(int index, int dpi)
{
    if (Late().metricsForDpi) return Late().metricsForDpi(index, static_cast<UINT>(dpi));
    int system = SystemDpiOf();
    return dpi == system ? GetSystemMetrics(index) : MulDiv(GetSystemMetrics(index), dpi, system);
}
