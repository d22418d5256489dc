/*
 * Drawing helpers the control and frame painters share: stretched, alpha-blended skin pictures, a
 * background tile aligned to the top-level window, flat fills and outlines, a control's font,
 * buffered WM_PAINT handling and the text colour a parent picks. Pictures, brushes and memory DCs
 * come from the skin cache and are held only for the length of a call.
 */
#include "skin/skin_engine.h"

void DrawPicture(HDC dc, SkinPicture picture, int frame, int frameCount, const RECT& target, int edge, int dpi)
{
    int width = target.right - target.left, height = target.bottom - target.top;
    // An empty or inverted target draws nothing.
    if (width <= 0 || height <= 0) return;
    HBITMAP bitmap = ComposedPicture(picture, frame, frameCount, width, height, edge, dpi);
    if (bitmap == nullptr) return;
    HDC source = SourceDC();
    HGDIOBJ old = SelectObject(source, bitmap);
    // Per-pixel alpha with full constant alpha, so the picture's transparent pixels leave the
    // target unchanged.
    const BLENDFUNCTION kWhereDrawn = {AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    // Source and target sizes match: ComposedPicture already stretched the frame.
    GdiAlphaBlend(dc, target.left, target.top, width, height, source, 0, 0, width, height, kWhereDrawn);
    SelectObject(source, old);
}

void FillBackground(HDC dc, const RECT& area, POINT offset, int dpi)
{
    int set = SkinScaleSetFor(dpi);
    HBRUSH brush = SkinBackgroundBrush(set);
    if (brush == nullptr) return;
    int width, height;
    SkinPictureBitmap(BackgroundPicture, set, &width, &height);
    // The brush origin is in device units; the tile must line up with the window's own tiling.
    POINT origin = {area.left, area.top};
    LPtoDP(dc, &origin, 1);
    // The double modulo keeps the origin in 0..width-1 when the sum is negative: width 64,
    // offset.x 10, area.left 0 and origin.x 0 give (-10 % 64 + 64) % 64 = 54.
    int x = ((-(offset.x + area.left) + origin.x) % width + width) % width;
    int y = ((-(offset.y + area.top) + origin.y) % height + height) % height;
    SetBrushOrgEx(dc, x, y, nullptr);
    FillRect(dc, &area, brush);
}

void FillColour(HDC dc, const RECT& area, SkinColour colour) { FillRect(dc, &area, SkinBrushOf(colour)); }

void OutlineColour(HDC dc, const RECT& area, SkinColour colour) { FrameRect(dc, &area, SkinBrushOf(colour)); }

HFONT FontOf(HWND window)
{
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    // A control that reports no font uses the stock GUI font.
    return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

void PaintBuffered(HWND window, WPARAM wParam, void (*paint)(HWND window, HDC dc, const RECT& client))
{
    PAINTSTRUCT ps;
    // A nonzero wParam is a DC the sender supplies; only otherwise are BeginPaint and EndPaint
    // paired.
    HDC target = wParam ? reinterpret_cast<HDC>(wParam) : BeginPaint(window, &ps);
    RECT client;
    GetClientRect(window, &client);
    if (HDC buffer = BorrowBuffer(window, target, client.right, client.bottom)) {
        // Transparent, so text the painters draw leaves the background under it.
        SetBkMode(buffer, TRANSPARENT);
        paint(window, buffer, client);
        BitBlt(target, 0, 0, client.right, client.bottom, buffer, 0, 0, SRCCOPY);
        ReturnBuffer(buffer);
    }
    if (!wParam) EndPaint(window, &ps);
}

POINT OffsetInRoot(HWND control)
{
    POINT offset = {0, 0};
    MapWindowPoints(control, GetAncestor(control, GA_ROOT), &offset, 1);
    return offset;
}

COLORREF ParentTextColour(HWND control)
{
    HDC dc = QuestionDC();
    // Set first, so a parent that sets no colour yields the window text colour.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // The returned brush is ignored; only the text colour the parent set on the DC is read back.
    SendMessageW(GetParent(control), WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(control));
    return GetTextColor(dc);
}
