/*
 * Applies the skin to one thread's windows. A CBT hook catches each window as it is created,
 * KindOf accepts captioned top-level frames and plain controls inside them, and Skin swaps the
 * window's procedure for SkinnedProc and records it in a fixed table. SkinnedProc passes each
 * message to FrameMessage or ControlMessage and puts the original procedure back on WM_NCDESTROY.
 * SkinH_AttachRes checks and loads the image, installs the hook once and skins the thread's
 * existing windows. Unloading the library unhooks and gives windows back their procedures.
 */
#include <cstring>
#include "skin/skin_engine.h"

namespace {

const int kMaxWindows = 512;

HINSTANCE instance;
HHOOK createHook;
DWORD skinnedThread;
SkinnedWindow windows[kMaxWindows];  // fixed places: a nested creation never moves an entry
int windowsUsed;                      // entries past this one have never been taken

bool ClassIs(HWND window, const wchar_t* name)
{
    wchar_t className[64] = {};
    // A longer class name is cut short and then matches none of the short names compared here.
    GetClassNameW(window, className, 64);
    return lstrcmpiW(className, name) == 0;
}

// Message boxes and file dialogs keep the system's look: we never learn their inner controls.
bool InsideDialog(HWND window)
{
    for (HWND at = window; at != nullptr; at = GetParent(at))
        if (ClassIs(at, L"#32770")) return true;
    return false;
}

bool KindOf(HWND window, HWND parent, DWORD style, DWORD exStyle, bool hasMenu, SkinKind* kind, bool* skinFrame)
{
    if (InsideDialog(window) || (parent && InsideDialog(parent))) return false;
    if (!(style & WS_CHILD)) {
        // WS_CAPTION is border and dialog frame together, so both bits must be set.
        if ((style & WS_CAPTION) != WS_CAPTION || (exStyle & WS_EX_TOOLWINDOW)) return false;
        *kind = FrameKind;
        *skinFrame = CanSkinFrame(style, exStyle, hasMenu);
        return true;
    }
    // A control is ours only where the window around it is.
    SkinnedWindow* root = FindSkinned(GetAncestor(parent ? parent : window, GA_ROOT));
    if (root == nullptr || root->kind != FrameKind) return false;
    if (ClassIs(window, L"Button")) {
        // Radio buttons, three-state boxes, group boxes and other types keep the system look.
        if (style & (BS_BITMAP | BS_ICON)) return false;
        switch (style & BS_TYPEMASK) {
        case BS_PUSHBUTTON:
        case BS_DEFPUSHBUTTON: *kind = PushButtonKind; return true;
        case BS_CHECKBOX:
        case BS_AUTOCHECKBOX: *kind = CheckBoxKind; return true;
        default: return false;
        }
    }
    if (ClassIs(window, L"Static")) {
        switch (style & SS_TYPEMASK) {
        case SS_LEFT: case SS_CENTER: case SS_RIGHT: case SS_LEFTNOWORDWRAP: case SS_SIMPLE:
            *kind = LabelKind;
            return !(style & WS_BORDER) && !(exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE));
        default: return false;
        }
    }
    if (ClassIs(window, L"Edit")) {
        *kind = EditKind;
        // An edit inside a combo box is not skinned on its own.
        return !(style & (WS_VSCROLL | WS_HSCROLL)) && !ClassIs(parent ? parent : GetParent(window), L"ComboBox");
    }
    if (ClassIs(window, L"ComboBox")) {
        *kind = ComboKind;
        // The low two bits hold the combo type; only the drop-down list, which has no edit box, is
        // skinned.
        return (style & 3) == CBS_DROPDOWNLIST;
    }
    return false;
}

// The window's own procedure back, an ANSI window as an ANSI one (the W call would leave it a
// Unicode window); no text passes through this call.
void GiveBack(const SkinnedWindow& entry)
{
    LONG_PTR original = reinterpret_cast<LONG_PTR>(entry.original);
    if (entry.ansi) SetWindowLongPtrA(entry.hwnd, GWLP_WNDPROC, original);
    else SetWindowLongPtrW(entry.hwnd, GWLP_WNDPROC, original);
}

LRESULT CALLBACK SkinnedProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    SkinnedWindow* skinned = FindSkinned(window);
    // A window no longer in the table gets the default procedure.
    if (skinned == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        // Kept before the slot is cleared: the window's own procedure still gets this last
        // message, and the slot is free for reuse.
        WNDPROC original = skinned->original;
        GiveBack(*skinned);
        skinned->hwnd = nullptr;
        return CallWindowProcW(original, window, message, wParam, lParam);
    }
    return skinned->kind == FrameKind ? FrameMessage(skinned, message, wParam, lParam)
                                      : ControlMessage(skinned, message, wParam, lParam);
}

void Skin(HWND window, HWND parent, DWORD style, DWORD exStyle, bool hasMenu)
{
    SkinKind kind;
    bool skinFrame = false;
    // A window already in the table is never subclassed twice.
    if (FindSkinned(window) || !KindOf(window, parent, style, exStyle, hasMenu, &kind, &skinFrame)) return;
    for (int i = 0; i < kMaxWindows; ++i) {
        SkinnedWindow& entry = windows[i];
        if (entry.hwnd != nullptr) continue;
        if (i >= windowsUsed) windowsUsed = i + 1;
        bool active = kind == FrameKind && GetActiveWindow() == window;
        // IsWindowUnicode is read before the swap below makes the window Unicode, so GiveBack can
        // later restore it as ANSI.
        entry = SkinnedWindow{window, nullptr, !IsWindowUnicode(window), kind, skinFrame, false, active, 0, 0, 0};
        if (kind == FrameKind) entry.dpi = DpiOf(window);
        // A wide procedure makes the window a Unicode one while skinned: no text set on it or read
        // from it passes through the code page.
        entry.original = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(SkinnedProc)));
        // A failed swap frees the slot again; a full table leaves the window unskinned.
        if (entry.original == nullptr) entry.hwnd = nullptr;
        return;
    }
}

void SkinExisting(HWND window)
{
    DWORD style = GetWindowLongW(window, GWL_STYLE);
    // GetMenu of a child gives its control id, so only top-level windows count as having a menu.
    Skin(window, GetParent(window), style, GetWindowLongW(window, GWL_EXSTYLE),
         GetMenu(window) != nullptr && !(style & WS_CHILD));
    // A window made before the skin has the system's frame: ours may take another size.
    SkinnedWindow* skinned = FindSkinned(window);
    // SWP_FRAMECHANGED makes the system measure the frame again through the new procedure while
    // position, size and order stay.
    if (skinned && skinned->kind == FrameKind && FrameNeedsOurSize(skinned))
        SetWindowPos(window, nullptr, 0, 0, 0, 0,
                     SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL CALLBACK SkinChild(HWND window, LPARAM)
{
    SkinExisting(window);
    return TRUE;
}

BOOL CALLBACK SkinTopLevel(HWND window, LPARAM)
{
    SkinExisting(window);
    if (FindSkinned(window)) {
        // Children come only after their top-level window, as KindOf requires the root to be a
        // skinned frame.
        EnumChildWindows(window, SkinChild, 0);
        // A hidden window is painted whole when it shows; until then there is nothing to redo.
        if (IsWindowVisible(window))
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
    }
    return TRUE;
}

LRESULT CALLBACK CreateHookProc(int code, WPARAM wParam, LPARAM lParam)
{
    // This code arrives before the window receives WM_NCCREATE, so the skinned procedure sees the
    // creation messages too.
    if (code == HCBT_CREATEWND) {
        // The hook was set with the W call, so the create data is the wide form.
        const CREATESTRUCTW* create = reinterpret_cast<CBT_CREATEWNDW*>(lParam)->lpcs;
        HWND window = reinterpret_cast<HWND>(wParam);
        bool hasMenu = !(create->style & WS_CHILD) && create->hMenu != nullptr;
        Skin(window, create->hwndParent, create->style, create->dwExStyle, hasMenu);
    }
    // Zero from the chain lets the creation go ahead.
    return CallNextHookEx(createHook, code, wParam, lParam);
}

void Unskin()
{
    for (int i = 0; i < windowsUsed; ++i) {
        SkinnedWindow& entry = windows[i];
        if (entry.hwnd == nullptr) continue;
        // Give the window back only where nobody subclassed it after us.
        if (GetWindowLongPtrW(entry.hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(SkinnedProc)) {
            // Restoring under a later subclass would cut that subclass out of the chain.
            GiveBack(entry);
            RedrawWindow(entry.hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
        }
        // Dropped even where the window stays subclassed.
        entry.hwnd = nullptr;
    }
}

}  // namespace

SkinnedWindow* FindSkinned(HWND window)
{
    if (window == nullptr) return nullptr;
    // Only entries below windowsUsed can hold a window.
    for (int i = 0; i < windowsUsed; ++i)
        if (windows[i].hwnd == window) return &windows[i];
    return nullptr;
}

SIZE LargestControlIn(HWND root)
{
    SIZE largest = {0, 0};
    for (int i = 0; i < windowsUsed; ++i) {
        const SkinnedWindow& entry = windows[i];
        // With no matching control the result stays 0 x 0.
        if (entry.hwnd == nullptr || entry.kind == FrameKind || GetAncestor(entry.hwnd, GA_ROOT) != root) continue;
        RECT client;
        if (!GetClientRect(entry.hwnd, &client)) continue;
        // A client rectangle starts at 0, 0, so right and bottom are width and height; width and
        // height may come from different controls.
        if (client.right > largest.cx) largest.cx = client.right;
        if (client.bottom > largest.cy) largest.cy = client.bottom;
    }
    return largest;
}

LRESULT CallOriginal(SkinnedWindow* skinned, UINT message, WPARAM wParam, LPARAM lParam)
{
    // CallWindowProcW converts messages when the original procedure is an ANSI one.
    return CallWindowProcW(skinned->original, skinned->hwnd, message, wParam, lParam);
}

void TrackMouseLeave(HWND window, bool nonClient)
{
    // One leave message per request: it must be asked for again after each one arrives.
    TRACKMOUSEEVENT track = {sizeof track, TME_LEAVE | (nonClient ? TME_NONCLIENT : 0u), window, 0};
    TrackMouseEvent(&track);
}

extern "C" int __stdcall SkinH_AttachRes(const void* image, unsigned length, const char* /*password*/, int, int, int)
{
    SkinResult checked = CheckSkinImage(image, length);
    // A bad image returns before LoadSkin, so any skin already loaded stays.
    if (checked != SkinAttached) return checked;
    LoadSkin(static_cast<const unsigned char*>(image), length);
    if (createHook == nullptr) {
        // A thread hook: only windows this thread creates are caught.
        createHook = SetWindowsHookExW(WH_CBT, CreateHookProc, instance, GetCurrentThreadId());
        if (createHook == nullptr) {
            FreeSkin();
            return SkinNoHook;
        }
        skinnedThread = GetCurrentThreadId();
    }
    // On a later attach this redraws the windows already skinned with the new image, as Skin skips
    // those in the table.
    EnumThreadWindows(skinnedThread, SkinTopLevel, 0);
    return SkinAttached;
}

BOOL WINAPI DllMain(HINSTANCE dll, DWORD reason, LPVOID reserved)
{
    if (reason == DLL_PROCESS_ATTACH) {
        instance = dll;
        // Thread notifications are not needed.
        DisableThreadLibraryCalls(dll);
    } else if (reason == DLL_PROCESS_DETACH) {
        // Unhooked in either case; a non-null reserved means the process is ending and its windows
        // end with it.
        if (createHook) UnhookWindowsHookEx(createHook);
        createHook = nullptr;
        // Unloaded while the program goes on: its windows must not keep procedures of ours.
        if (reserved == nullptr) {
            Unskin();
            FreeSkin();
        }
    }
    return TRUE;
}
