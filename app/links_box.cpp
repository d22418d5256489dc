/*
 * Draws two text links side by side in a custom child window and opens the one clicked. Each paint
 * records every label's rectangle, and mouse messages hit-test those rectangles to underline the
 * hot link, show a hand cursor and open a link on release. The fonts, their DPI, the link
 * rectangles and the hot link are file-level state shared by every box of the class.
 */
#include "app/links_box.h"
#include "app/window_class.h"
#include <shellapi.h>
#include "sys/sys_dpi.h"
#include "sys/sys_exit.h"
#include "sys/sys_external.h"
#include "sys/sys_files.h"
#include "sys/sys_registry.h"

const wchar_t* const kHomePageLink = L"https://brinkvale.example/";
const wchar_t* const kPersonalPageLink = L"https://brinkvale.example/about";

namespace {

void OpenLink(const Text& target)
{
    // The shell may hand the link to a COM handler; its library is loaded on the first click.
    static ExternalEntry shellExecute{"shell32", "ShellExecuteW"};
    using ShellExecuteFunction = HINSTANCE(WINAPI*)(HWND, const wchar_t*, const wchar_t*, const wchar_t*, const wchar_t*, int);
    EnsureCom();
    INT_PTR result = reinterpret_cast<INT_PTR>(ExternalCall<ShellExecuteFunction>(
        shellExecute, static_cast<HWND>(nullptr), L"open", target.c_str(), static_cast<const wchar_t*>(nullptr),
        static_cast<const wchar_t*>(nullptr), int(SW_SHOW)));
    // A shell result above 32 is success; otherwise the .htm class and its open command are read
    // from the registry, and a missing value comes back as the default 无, which ends the attempt.
    if (result > 32) return;
    Text htmClass = ReadRegistryText(ClassesRoot, L".htm\\", L"无");
    if (TextEquals(htmClass, L"无")) return;
    Text command = ReadRegistryText(ClassesRoot, JoinTexts(htmClass, L"\\shell\\open\\command\\"), L"无");
    if (TextEquals(command, L"无")) return;
    RunProgram(BrowserCommandLine(command, target), false);
}

const wchar_t* const kLinksClass = L"BrinkvaleLinks";
const wchar_t* const kSeparator = L"|";
const wchar_t* const kPreferredFace = L"宋体";
const wchar_t* const kFallbackFace = L"Verdana";
const COLORREF kLinkBlue = RGB(0, 0, 255);
const COLORREF kTextBlack = RGB(0, 0, 0);
const int kNoLink = -1;

struct Link {
    const wchar_t* label;
    const wchar_t* const* target;
    RECT area;
};

// Each link points at its link constant; area is filled by the last paint and stays empty until
// then, so nothing is hit before the first paint.
Link g_Links[] = {{L"访问官网", &kHomePageLink, {}}, {L"空间", &kPersonalPageLink, {}}};
const int kLinkCount = 2;
int g_HotLink = kNoLink;
HFONT g_PlainFont = nullptr;
HFONT g_UnderlinedFont = nullptr;
int g_Dpi = kBaseDpi;

}  // namespace

// 9 pt at the DPI in the preferred family, or the fallback when the system does not have it.
HFONT MakeLinksFont(HDC dc, bool underlined, int dpi)
{
    // A negative height asks for the character height in pixels: 9 pt at 96 DPI is MulDiv(9, 96,
    // 72) = 12, so -12; at 144 DPI it is -18.
    int height = -MulDiv(9, dpi, 72);
    HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, underlined, FALSE, DEFAULT_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, kPreferredFace);
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, old);
    // GetTextFaceW reports the face the font mapper actually chose, which may be the preferred
    // face under its Latin name SimSun.
    if (lstrcmpiW(face, kPreferredFace) == 0 || lstrcmpiW(face, L"SimSun") == 0) return font;
    DeleteObject(font);
    // The links are Chinese: in the Chinese character set, so that a system without the preferred
    // face draws them with one that has the glyphs, not with boxes.
    return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, underlined, FALSE, GB2312_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, kFallbackFace);
}

namespace {

int TextWidth(HDC dc, const wchar_t* text)
{
    SIZE size = {};
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
    return size.cx;
}

// The links side by side with the separator between them; each link remembers where it is.
void OnPaint(HWND box)
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(box, &paint);
    RECT client;
    GetClientRect(box, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    SetBkMode(dc, TRANSPARENT);
    // Text starts one scaled pixel below the top; separators use the plain black font whichever
    // link is hot.
    int x = 0, y = ScaleToDpi(1, g_Dpi);
    for (int i = 0; i < kLinkCount; i++) {
        if (i > 0) {
            SelectObject(dc, g_PlainFont);
            SetTextColor(dc, kTextBlack);
            int width = TextWidth(dc, kSeparator);
            TextOutW(dc, x, y, kSeparator, 1);
            x += width;
        }
        SelectObject(dc, i == g_HotLink ? g_UnderlinedFont : g_PlainFont);
        SetTextColor(dc, kLinkBlue);
        int width = TextWidth(dc, g_Links[i].label);
        TextOutW(dc, x, y, g_Links[i].label, lstrlenW(g_Links[i].label));
        // The hit area spans the whole client height, not just the glyphs, so a click above or
        // below a label still reaches it.
        g_Links[i].area = {x, 0, x + width, client.bottom};
        x += width;
    }
    EndPaint(box, &paint);
}

int LinkAt(LPARAM point)
{
    // The casts keep points left of or above the box negative instead of large positive values.
    POINT p = {static_cast<short>(LOWORD(point)), static_cast<short>(HIWORD(point))};
    for (int i = 0; i < kLinkCount; i++)
        if (PtInRect(&g_Links[i].area, p)) return i;
    return kNoLink;
}

void SetHotLink(HWND box, int link)
{
    if (link == g_HotLink) return;
    g_HotLink = link;
    InvalidateRect(box, nullptr, FALSE);
}

void OnMouseMove(HWND box, LPARAM point)
{
    // A leave notice is sent once per request, so it is asked for again on every move.
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE, box, 0};
    TrackMouseEvent(&track);
    SetHotLink(box, LinkAt(point));
}

bool OnSetCursor(HWND box)
{
    POINT p;
    GetCursorPos(&p);
    ScreenToClient(box, &p);
    // Returning false lets the default handling set the class cursor away from a link.
    if (LinkAt(MAKELPARAM(p.x, p.y)) == kNoLink) return false;
    SetCursor(LoadCursor(nullptr, IDC_HAND));
    return true;
}

void MakeFonts(HWND box, int dpi)
{
    HDC dc = GetDC(box);
    g_PlainFont = MakeLinksFont(dc, false, dpi);
    g_UnderlinedFont = MakeLinksFont(dc, true, dpi);
    ReleaseDC(box, dc);
    g_Dpi = dpi;
}

void OnCreate(HWND box, const CREATESTRUCTA& create)
{
    int dpi = static_cast<int>(reinterpret_cast<INT_PTR>(create.lpCreateParams));
    // The DPI arrives through the creation parameter that CreateLinksBox passes; fonts already
    // made for that DPI are reused.
    if (!g_PlainFont || dpi != g_Dpi) MakeFonts(box, dpi);
}

LRESULT CALLBACK LinksBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE: OnCreate(box, *reinterpret_cast<const CREATESTRUCTA*>(lParam)); return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(g_PlainFont);
    case WM_PAINT: OnPaint(box); return 0;
    // Claims the background as erased so it is not cleared before OnPaint fills it, which avoids
    // flicker.
    case WM_ERASEBKGND: return 1;
    case WM_MOUSEMOVE: OnMouseMove(box, lParam); return 0;
    case WM_MOUSELEAVE: SetHotLink(box, kNoLink); return 0;
    case WM_SETCURSOR:
        if (OnSetCursor(box)) return TRUE;
        break;
    case WM_LBUTTONUP: {
        int link = LinkAt(lParam);
        // Only the point of release is tested; a press elsewhere that ends over a link still opens
        // it.
        if (link != kNoLink) OpenLink(*g_Links[link].target);
        return 0;
    }
    }
    return DefWindowProcW(box, message, wParam, lParam);
}

}  // namespace

HWND CreateLinksBox(HWND parent, int id, int left, int top, int width, int height, int dpi)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    RegisterWindowClassOnce(kLinksClass, LinksBoxProc, WindowLook::Control);
    return CreateWindowExW(0, kLinksClass, L"访问官网|空间", WS_CHILD | WS_VISIBLE, left, top, width, height,
                           parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance,
                           reinterpret_cast<void*>(static_cast<INT_PTR>(dpi)));
}

void SetLinksBoxDpi(HWND box, int dpi)
{
    if (dpi == g_Dpi && g_PlainFont) return;
    HFONT plain = g_PlainFont, underlined = g_UnderlinedFont;
    // The new fonts are made before the old ones are deleted, so the shared handles never name a
    // deleted font.
    MakeFonts(box, dpi);
    if (plain) DeleteObject(plain);
    if (underlined) DeleteObject(underlined);
    InvalidateRect(box, nullptr, FALSE);
}

Text BrowserCommandLine(const Text& openCommand, const Text& target)
{
    // The quoted placeholder is sought first so its opening quote goes with it; with neither
    // placeholder the whole command is kept and the target follows after a space.
    int cut = FindText(openCommand, L"\"%1\"");
    if (cut == -1) cut = FindText(openCommand, L"%1");
    Text command = cut == -1 ? openCommand : LeftText(openCommand, cut - 1);
    return JoinTexts(command, L" ", target);
}

