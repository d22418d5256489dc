#include "sys/sys_dpi.h"
#include <windows.h>
#include "sys/sys_external.h"

namespace {

// Handle values of the awareness contexts and PROCESS_PER_MONITOR_DPI_AWARE, which the headers of
// older systems lack.
const INT_PTR kPerMonitorAwareV2 = -4;
const INT_PTR kPerMonitorAware = -3;
const int kProcessPerMonitorAware = 2;

ExternalEntry SetAwarenessContext = {"User32.dll", "SetProcessDpiAwarenessContext"};
ExternalEntry GetThreadAwarenessContext = {"User32.dll", "GetThreadDpiAwarenessContext"};
ExternalEntry AwarenessFromContext = {"User32.dll", "GetAwarenessFromDpiAwarenessContext"};
ExternalEntry SetAwareness = {"Shcore.dll", "SetProcessDpiAwareness"};
ExternalEntry SetAware = {"User32.dll", "SetProcessDPIAware"};
ExternalEntry DpiForSystem = {"User32.dll", "GetDpiForSystem"};
ExternalEntry DpiForWindow = {"User32.dll", "GetDpiForWindow"};
ExternalEntry MetricsForDpi = {"User32.dll", "GetSystemMetricsForDpi"};
ExternalEntry AdjustForDpi = {"User32.dll", "AdjustWindowRectExForDpi"};

const int kKeptFonts = 4;
struct KeptFont {
    int dpi;
    HFONT font;
};
KeptFont g_Fonts[kKeptFonts];

// 2: per monitor; -1 when the system cannot say.
int ThreadAwareness()
{
    void* current = TryResolveExternal(GetThreadAwarenessContext);
    void* awareness = TryResolveExternal(AwarenessFromContext);
    if (!current || !awareness) return -1;
    HANDLE context = reinterpret_cast<HANDLE(WINAPI*)()>(current)();
    return reinterpret_cast<int(WINAPI*)(HANDLE)>(awareness)(context);
}

}  // namespace

void DeclareDpiAwareness()
{
    if (ThreadAwareness() == kProcessPerMonitorAware) return;
    if (void* set = TryResolveExternal(SetAwarenessContext)) {
        auto call = reinterpret_cast<BOOL(WINAPI*)(HANDLE)>(set);
        if (call(reinterpret_cast<HANDLE>(kPerMonitorAwareV2)) || call(reinterpret_cast<HANDLE>(kPerMonitorAware)))
            return;
    }
    if (void* set = TryResolveExternal(SetAwareness)) {
        if (SUCCEEDED(reinterpret_cast<HRESULT(WINAPI*)(int)>(set)(kProcessPerMonitorAware))) return;
    }
    if (void* set = TryResolveExternal(SetAware)) reinterpret_cast<BOOL(WINAPI*)()>(set)();
}

int SystemDpi()
{
    if (void* dpi = TryResolveExternal(DpiForSystem)) return static_cast<int>(reinterpret_cast<UINT(WINAPI*)()>(dpi)());
    HDC screen = GetDC(nullptr);
    int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSY) : kBaseDpi;
    if (screen) ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : kBaseDpi;
}

int WindowDpi(void* window)
{
    if (void* dpi = TryResolveExternal(DpiForWindow)) {
        UINT value = reinterpret_cast<UINT(WINAPI*)(HWND)>(dpi)(static_cast<HWND>(window));
        if (value) return static_cast<int>(value);
    }
    return SystemDpi();
}

int ScaleToDpi(int length, int dpi) { return dpi == kBaseDpi ? length : MulDiv(length, dpi, kBaseDpi); }

int SystemMetricAtDpi(int index, int dpi)
{
    if (void* metric = TryResolveExternal(MetricsForDpi))
        return reinterpret_cast<int(WINAPI*)(int, UINT)>(metric)(index, static_cast<UINT>(dpi));
    int system = SystemDpi();
    int value = GetSystemMetrics(index);
    return dpi == system ? value : MulDiv(value, dpi, system);
}

void OuterRectAtDpi(RECT* rect, unsigned long style, unsigned long exStyle, int dpi)
{
    void* adjust = TryResolveExternal(AdjustForDpi);
    if (!adjust || !reinterpret_cast<BOOL(WINAPI*)(RECT*, DWORD, BOOL, DWORD, UINT)>(adjust)(
                       rect, style, FALSE, exStyle, static_cast<UINT>(dpi))) {
        // The frame at the system DPI, scaled: what a system without per-window DPI would draw.
        RECT frame = {0, 0, 0, 0};
        AdjustWindowRectEx(&frame, style, FALSE, exStyle);
        int system = SystemDpi();
        rect->left += MulDiv(frame.left, dpi, system);
        rect->top += MulDiv(frame.top, dpi, system);
        rect->right += MulDiv(frame.right, dpi, system);
        rect->bottom += MulDiv(frame.bottom, dpi, system);
    }
}

void* GuiFontAtDpi(int dpi)
{
    HGDIOBJ stock = GetStockObject(DEFAULT_GUI_FONT);
    LOGFONTW font = {};
    if (!GetObjectW(stock, sizeof font, &font)) return stock;
    // The texts are Chinese. Where the system's own font is not (any Windows but a Chinese one),
    // the same font is asked for in the Chinese character set, and the font mapper answers with a
    // face that has the glyphs instead of drawing boxes.
    bool chinese = font.lfCharSet == GB2312_CHARSET || GetACP() == 936;
    int system = SystemDpi();
    if (dpi == system && chinese) return stock;
    for (const KeptFont& kept : g_Fonts)
        if (kept.font && kept.dpi == dpi) return kept.font;
    if (!chinese) font.lfCharSet = GB2312_CHARSET;
    // The stock font is made for the system DPI: the same points at another DPI take more pixels.
    font.lfHeight = MulDiv(font.lfHeight, dpi, system);
    font.lfWidth = MulDiv(font.lfWidth, dpi, system);
    HFONT made = CreateFontIndirectW(&font);
    if (!made) return stock;
    for (KeptFont& kept : g_Fonts)
        if (kept.font == nullptr) {
            kept = KeptFont{dpi, made};
            break;
        }
    // More DPIs in one run than are kept: the font is not kept, as a control may still use it.
    return made;
}
