/*
 * Replaces the system caption and border of skinned top-level windows with the skin's.
 * WM_NCCALCSIZE shrinks the client to SkinClient's rectangle, LayOut measures the frame that
 * results, and PaintFrame draws the caption picture, icon, title and close and minimise buttons
 * through a buffer. FrameMessage handles settings, DPI, erase and command messages for every frame
 * window, and the non-client messages only when skinFrame is set and the window is not minimised.
 * The active, hotButton, pressedButton and dpi fields carry state between messages and each
 * repaint reads them. A press on one of our buttons runs TrackCaptionButton's own loop instead of
 * the system's.
 */
#include <windowsx.h>
#include "skin/skin_engine.h"

namespace {

// Caption button size, and the gap between buttons and at the caption's right end, at 96 DPI.
const int kButtonWidth = 16, kButtonHeight = 14, kButtonGap = 2;

// All rectangles are relative to the window's top-left corner, as a DC from GetWindowDC expects.
struct FrameLayout {
    int width, height;
    RECT client;   // in window coordinates
    RECT caption;
    RECT close, minimise;  // empty when the window has no such button
};

// Works from the client position the system holds after WM_NCCALCSIZE, so it follows SkinClient's
// result without reading the skin's metrics again.
FrameLayout LayOut(HWND window)
{
    int dpi = DpiOf(window);
    int buttonWidth = AtDpi(kButtonWidth, dpi), buttonHeight = AtDpi(kButtonHeight, dpi), gap = AtDpi(kButtonGap, dpi);
    FrameLayout layout = {};
    RECT outer, inner;
    GetWindowRect(window, &outer);
    GetClientRect(window, &inner);
    POINT origin = {0, 0};
    ClientToScreen(window, &origin);
    layout.width = outer.right - outer.left;
    layout.height = outer.bottom - outer.top;
    layout.client = {origin.x - outer.left, origin.y - outer.top, origin.x - outer.left + inner.right,
                     origin.y - outer.top + inner.bottom};
    // The bottom border's thickness is reused as the caption's distance from the top edge.
    int border = layout.height - layout.client.bottom;
    // The caption spans the client's width from the border down to the client's top: a 300x200
    // window with client {4,28,296,196} gives border 4 and caption {4,4,296,28}.
    layout.caption = {layout.client.left, border, layout.width - (layout.width - layout.client.right), layout.client.top};
    DWORD style = GetWindowLongW(window, GWL_STYLE);
    // Centres the buttons: (4 + 28 - 14) / 2 = 9 for that caption at 96 DPI.
    int top = (layout.caption.top + layout.caption.bottom - buttonHeight) / 2;
    int right = layout.caption.right - gap;
    // Close needs a system menu, and minimise appears only beside a close button, one button and
    // gap to its left.
    if (style & WS_SYSMENU) {
        layout.close = {right - buttonWidth, top, right, top + buttonHeight};
        right -= buttonWidth + gap;
        if (style & WS_MINIMIZEBOX) layout.minimise = {right - buttonWidth, top, right, top + buttonHeight};
    }
    return layout;
}

// Converts a screen point to the layout's window coordinates; empty button rectangles never match,
// so 0 comes back.
int CaptionButtonAt(HWND window, POINT screen)
{
    RECT outer;
    GetWindowRect(window, &outer);
    POINT at = {screen.x - outer.left, screen.y - outer.top};
    FrameLayout layout = LayOut(window);
    if (PtInRect(&layout.close, at)) return HTCLOSE;
    if (PtInRect(&layout.minimise, at)) return HTMINBUTTON;
    return 0;
}

HICON SmallIcon(HWND window)
{
    // Tries the window's small icon, the class's small icon, then the big ones; null if none is
    // set.
    HICON icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_SMALL, 0));
    if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICONSM));
    if (!icon) icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
    if (!icon) icon = reinterpret_cast<HICON>(GetClassLongPtrW(window, GCLP_HICON));
    return icon;
}

void DrawCaptionButton(HDC dc, const RECT& place, int first, int hit, const SkinnedWindow* skinned)
{
    if (IsRectEmpty(&place)) return;
    // Each button has three frames from first, normal, hot and pressed, so close uses 0-2 and
    // minimise 3-5; pressed wins over hot.
    int look = skinned->pressedButton == hit ? 2 : skinned->hotButton == hit ? 1 : 0;
    DrawPicture(dc, CaptionButtonsPicture, first + look, CaptionButtonFrames, place, 0, skinned->dpi);
}

// A one-pixel outer outline over an inner fill of the whole window; callers clip away what must
// not be covered.
void DrawBorder(bool active, HDC dc, const FrameLayout& layout)
{
    RECT whole = {0, 0, layout.width, layout.height};
    FillColour(dc, whole, active ? FrameInnerActive : FrameInnerInactive);
    OutlineColour(dc, whole, active ? FrameOuterActive : FrameOuterInactive);
}

void DrawFrame(SkinnedWindow* skinned, HDC dc, const FrameLayout& layout)
{
    HWND window = skinned->hwnd;
    bool active = skinned->active;
    int dpi = skinned->dpi, space = AtDpi(4, dpi);
    DrawBorder(active, dc, layout);
    DrawPicture(dc, CaptionPicture, active ? 0 : 1, CaptionFrames, layout.caption, 0, dpi);

    RECT text = layout.caption;
    text.left += space;
    if (GetWindowLongW(window, GWL_STYLE) & WS_SYSMENU) {
        if (HICON icon = SmallIcon(window)) {
            int size = MetricAtDpi(SM_CXSMICON, dpi);
            DrawIconEx(dc, text.left, (text.top + text.bottom - size) / 2, icon, size, size, 0, nullptr, DI_NORMAL);
            text.left += size + space;
        }
    }
    // The title stops a gap before the leftmost button, or before the caption's right end when
    // there is no close button.
    text.right = (IsRectEmpty(&layout.minimise) ? layout.close.left : layout.minimise.left) - space;
    if (IsRectEmpty(&layout.close)) text.right = layout.caption.right - space;

    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    HGDIOBJ oldFont = SelectObject(dc, CaptionFont(dpi));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, SkinColourOf(active ? CaptionTextActive : CaptionTextInactive));
    DrawTextW(dc, title, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);

    DrawCaptionButton(dc, layout.close, 0, HTCLOSE, skinned);
    DrawCaptionButton(dc, layout.minimise, 3, HTMINBUTTON, skinned);
}

// Our own press of a caption button, so the system never draws its classic one over ours.
void TrackCaptionButton(SkinnedWindow* skinned, int hit)
{
    HWND window = skinned->hwnd;
    // The pressed look shows before the loop starts.
    skinned->pressedButton = hit;
    PaintFrame(skinned);
    SetCapture(window);
    bool inside = true;
    for (;;) {
        MSG message;
        // WM_QUIT cancels the press and is posted again so the outer message loop still ends.
        if (!GetMessageW(&message, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(message.wParam));
            inside = false;
            break;
        }
        if (message.message == WM_LBUTTONUP) {
            // A release counts as a click only over the same button; message.pt is in screen
            // coordinates.
            inside = CaptionButtonAt(window, message.pt) == hit;
            break;
        }
        // Moves are not dispatched; they only toggle the pressed look as the pointer crosses the
        // button's edge.
        if (message.message == WM_MOUSEMOVE) {
            bool now = CaptionButtonAt(window, message.pt) == hit;
            if (now != inside) {
                inside = now;
                skinned->pressedButton = inside ? hit : 0;
                PaintFrame(skinned);
            }
            continue;
        }
        if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
            inside = false;
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
        // If a dispatched message took the capture away, the press is cancelled.
        if (GetCapture() != window) {
            inside = false;
            break;
        }
    }
    if (GetCapture() == window) ReleaseCapture();
    // Dispatched messages may have destroyed the window; skinned is then left alone.
    if (!IsWindow(window)) return;
    skinned->pressedButton = 0;
    PaintFrame(skinned);
    // The button is drawn up before the command runs.
    if (inside) SendMessageW(window, WM_SYSCOMMAND, hit == HTCLOSE ? SC_CLOSE : SC_MINIMIZE, 0);
}

// The client area inside the skin's frame and caption at the window's DPI.
RECT SkinClient(const SkinnedWindow* skinned, const RECT& outer)
{
    SkinMetrics metrics = SkinFrameMetrics();
    int frame = AtDpi(metrics.frame, skinned->dpi), caption = AtDpi(metrics.caption, skinned->dpi);
    // At 96 DPI with frame 4 and caption 24, outer {100,100,400,300} gives {104,128,396,296}.
    RECT client = {outer.left + frame, outer.top + frame + caption, outer.right - frame, outer.bottom - frame};
    // A window smaller than the frame gets an empty client, never an inverted one.
    if (client.right < client.left) client.right = client.left;
    if (client.bottom < client.top) client.bottom = client.top;
    return client;
}

}  // namespace

bool FrameNeedsOurSize(SkinnedWindow* skinned)
{
    if (!skinned->skinFrame || IsIconic(skinned->hwnd)) return false;
    RECT outer, client;
    GetWindowRect(skinned->hwnd, &outer);
    GetClientRect(skinned->hwnd, &client);
    RECT ours = SkinClient(skinned, outer);
    POINT origin = {0, 0};
    ClientToScreen(skinned->hwnd, &origin);
    // Both the client's screen position and its size must match what SkinClient wants.
    return ours.left != origin.x || ours.top != origin.y || ours.right - ours.left != client.right ||
           ours.bottom - ours.top != client.bottom;
}

bool CanSkinFrame(DWORD style, DWORD, bool hasMenu)
{
    // A menu bar, scroll bars or a maximise box would need more than our caption draws.
    return !hasMenu && !(style & (WS_VSCROLL | WS_HSCROLL | WS_MAXIMIZEBOX));
}

void PaintFrame(SkinnedWindow* skinned)
{
    HWND window = skinned->hwnd;
    if (!skinned->skinFrame || IsIconic(window) || !IsWindowVisible(window)) return;
    FrameLayout layout = LayOut(window);
    HDC target = GetWindowDC(window);
    // The client is clipped out so the frame paint never covers client content.
    ExcludeClipRect(target, layout.client.left, layout.client.top, layout.client.right, layout.client.bottom);
    // Only the strip above the client goes through a buffer: there the picture, the title and the
    // buttons draw over each other. The border below it is two plain rectangles, drawn straight, so
    // no paint needs a buffer the size of the whole window.
    int top = layout.client.top;
    if (HDC buffer = BorrowBuffer(window, target, layout.width, top)) {
        DrawFrame(skinned, buffer, layout);
        BitBlt(target, 0, 0, layout.width, top, buffer, 0, 0, SRCCOPY);
        ReturnBuffer(buffer);
    }
    // Then the strip is clipped out too, so DrawBorder's whole-window fill reaches only the sides
    // and bottom.
    ExcludeClipRect(target, 0, 0, layout.width, top);
    DrawBorder(skinned->active, target, layout);
    ReleaseDC(window, target);
}

LRESULT FrameMessage(SkinnedWindow* skinned, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND window = skinned->hwnd;
    switch (message) {
    case WM_SETTINGCHANGE:
        // The cached caption font may no longer match the system settings.
        ForgetCaptionFont();
        break;
    case WM_DPICHANGED: {
        // Known before the window's own handler moves it, so that its frame is measured at the new DPI.
        skinned->dpi = HIWORD(wParam);
        LRESULT result = CallOriginal(skinned, message, wParam, lParam);
        // SWP_FRAMECHANGED sends WM_NCCALCSIZE again so the client fits the frame at the new
        // scale.
        if (IsWindow(window) && FrameNeedsOurSize(skinned))
            SetWindowPos(window, nullptr, 0, 0, 0, 0,
                         SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (IsWindow(window))
            RedrawWindow(window, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return result;
    }
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(window, &client);
        // Offset 0: this client area is the origin that controls align their tiles to through
        // OffsetInRoot.
        FillBackground(reinterpret_cast<HDC>(wParam), client, POINT{0, 0}, skinned->dpi);
        return 1;
    }
    case WM_COMMAND: {
        LRESULT result = CallOriginal(skinned, message, wParam, lParam);
        // The combo box draws its own text when its list closes; ours follows.
        SkinnedWindow* control = FindSkinned(reinterpret_cast<HWND>(lParam));
        // lParam is the notifying control; only skinned combo boxes are repainted.
        if (control && control->kind == ComboKind) InvalidateRect(control->hwnd, nullptr, FALSE);
        return result;
    }
    }
    // Without our frame, or while minimised, every remaining message goes to the original
    // procedure.
    if (!skinned->skinFrame || IsIconic(window)) return CallOriginal(skinned, message, wParam, lParam);
    switch (message) {
    case WM_NCCALCSIZE: {
        // The frame and caption are the skin's, at the window's scale.
        RECT* outer = wParam ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0] : reinterpret_cast<RECT*>(lParam);
        *outer = SkinClient(skinned, *outer);
        return 0;
    }
    case WM_NCPAINT:
        PaintFrame(skinned);
        return 0;
    case WM_NCACTIVATE: {
        // Stored before painting so PaintFrame picks the active or inactive colours.
        skinned->active = wParam != 0;
        // -1: the system keeps its own caption undrawn, as ours covers it at once.
        LRESULT result = CallOriginal(skinned, message, wParam, -1);
        PaintFrame(skinned);
        return result;
    }
    case WM_NCHITTEST: {
        LRESULT hit = CallOriginal(skinned, message, wParam, lParam);
        // Our buttons are tested first, as they lie where the system sees plain caption.
        int ours = CaptionButtonAt(window, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        if (ours) return ours;
        // The system's own buttons sit elsewhere than ours; there the caption is just a caption.
        if (hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON) return HTCAPTION;
        // Our caption may be taller than the system's: all of it moves the window.
        if (hit != HTSYSMENU && hit != HTCAPTION) {
            RECT outer;
            GetWindowRect(window, &outer);
            FrameLayout layout = LayOut(window);
            POINT at = {GET_X_LPARAM(lParam) - outer.left, GET_Y_LPARAM(lParam) - outer.top};
            if (PtInRect(&layout.caption, at)) return HTCAPTION;
        }
        return hit;
    }
    case WM_NCLBUTTONDOWN:
        if (wParam == HTCLOSE || wParam == HTMINBUTTON) {
            TrackCaptionButton(skinned, static_cast<int>(wParam));
            return 0;
        }
        break;
    case WM_NCLBUTTONDBLCLK:
        // Double-clicks on our buttons are swallowed so the system does not act on them itself.
        if (wParam == HTCLOSE || wParam == HTMINBUTTON) return 0;
        break;
    case WM_NCMOUSEMOVE: {
        // Any other hit area clears the hot button.
        int hot = wParam == HTCLOSE || wParam == HTMINBUTTON ? static_cast<int>(wParam) : 0;
        if (hot != skinned->hotButton) {
            skinned->hotButton = hot;
            PaintFrame(skinned);
        }
        TrackMouseLeave(window, true);
        break;
    }
    case WM_NCMOUSELEAVE:
        if (skinned->hotButton) {
            skinned->hotButton = 0;
            PaintFrame(skinned);
        }
        break;
    }
    LRESULT result = CallOriginal(skinned, message, wParam, lParam);
    switch (message) {
    // After these messages the system may have drawn its own caption, so ours is painted over it,
    // if the window still exists.
    case WM_SETTEXT: case WM_SETICON: case WM_NCLBUTTONDOWN: case WM_NCLBUTTONUP: case WM_NCLBUTTONDBLCLK:
    case WM_NCRBUTTONUP: case WM_SYSCOMMAND: case WM_ACTIVATE: case WM_ENABLE: case WM_SHOWWINDOW:
        if (IsWindow(window)) PaintFrame(skinned);
        break;
    }
    return result;
}
