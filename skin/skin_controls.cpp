/*
 * Paints push buttons, check boxes, labels and combo boxes in the skin's look in place of their
 * own drawing, and redraws edit controls' borders. ControlMessage is the subclass entry: PainterOf
 * picks a painter by the window's kind, PaintBuffered runs it on an off-screen DC, and the
 * messages not fully handled here go on to the control's original procedure. The hot flag on
 * SkinnedWindow is set on mouse move and cleared on mouse leave, and the painters read it to
 * choose a hover frame. After the messages ChangesLook lists, the control is invalidated so our
 * painting replaces whatever the default procedure drew.
 */
#include "skin/skin_engine.h"

namespace {

// Border width at 96 DPI that DrawPicture keeps unstretched on each side of the button picture
// while the middle stretches.
const int kButtonEdge = 4;
const int kCheckSize = 13;

// Fills with the top-level window's background tile, shifted by the control's place in it, so the
// control blends into its parent's tiling.
void ParentBackground(HWND control, HDC dc, const RECT& client)
{
    FillBackground(dc, client, OffsetInRoot(control), DpiOf(control));
}

void TextOf(HWND window, wchar_t* text, int size)
{
    // Cleared first so the buffer holds an empty string even if the call writes nothing; longer
    // text is cut to size - 1 characters.
    text[0] = 0;
    GetWindowTextW(window, text, size);
}

void PaintPushButton(HWND button, HDC dc, const RECT& client)
{
    SkinnedWindow* skinned = FindSkinned(button);
    LRESULT state = SendMessageW(button, BM_GETSTATE, 0, 0);
    // Disabled beats pressed, pressed beats hot, hot beats focus. The look's value is both the
    // picture frame and the index into kTextColours, so ButtonPressed (2) draws frame 2 with
    // ButtonTextPressed.
    ButtonLook look = !IsWindowEnabled(button)      ? ButtonDisabled
                      : (state & BST_PUSHED)        ? ButtonPressed
                      : skinned && skinned->hot     ? ButtonHot
                      : GetFocus() == button        ? ButtonFocused
                                                    : ButtonNormal;
    // Indexed by ButtonLook, so its order must follow that enum; the focused look reuses the
    // normal text colour.
    static const SkinColour kTextColours[] = {ButtonText, ButtonTextHot, ButtonTextPressed, ButtonText,
                                              ButtonTextDisabled};
    ParentBackground(button, dc, client);
    DrawPicture(dc, ButtonPicture, look, ButtonFrames, client, kButtonEdge, DpiOf(button));
    wchar_t text[256];
    TextOf(button, text, 256);
    RECT place = client;
    // The label moves one pixel right and down while pressed, so it seems to sink with the face.
    if (look == ButtonPressed) OffsetRect(&place, 1, 1);
    HGDIOBJ old = SelectObject(dc, FontOf(button));
    SetTextColor(dc, SkinColourOf(kTextColours[look]));
    DWORD style = GetWindowLongW(button, GWL_STYLE);
    // Multiline buttons wrap from the top; the others draw one vertically centred line.
    UINT format = DT_CENTER | (style & BS_MULTILINE ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER);
    DrawTextW(dc, text, -1, &place, format);
    SelectObject(dc, old);
}

void PaintCheckBox(HWND box, HDC dc, const RECT& client)
{
    SkinnedWindow* skinned = FindSkinned(box);
    bool enabled = IsWindowEnabled(box) != FALSE;
    // Only BST_CHECKED counts, so an indeterminate three-state box draws as unchecked.
    bool checked = SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    COLORREF colour = ParentTextColour(box);
    ParentBackground(box, dc, client);
    DWORD style = GetWindowLongW(box, GWL_STYLE);
    // BS_LEFTTEXT puts the glyph at the right edge with the text to its left.
    bool rightBox = (style & BS_LEFTTEXT) != 0;
    int dpi = DpiOf(box), size = AtDpi(kCheckSize, dpi), space = AtDpi(4, dpi);
    // A client rectangle's top is 0, so bottom is the height: a 21-pixel-high box with a 13-pixel
    // glyph gives top 4.
    int top = (client.bottom - size) / 2;
    RECT glyph = {rightBox ? client.right - size : 0, top, 0, top + size};
    glyph.right = glyph.left + size;
    // Frames 0-2 are unchecked and 3-5 checked, each as normal, hot, disabled; disabled wins over
    // hot, so a hot checked box draws frame 4.
    int frame = (checked ? 3 : 0) + (!enabled ? 2 : skinned && skinned->hot ? 1 : 0);
    DrawPicture(dc, CheckPicture, frame, CheckFrames, glyph, 0, dpi);

    wchar_t text[256];
    TextOf(box, text, 256);
    RECT place = client;
    // A scaled 4-pixel gap separates glyph and text on whichever side the text lies.
    if (rightBox) place.right = glyph.left - space;
    else place.left = glyph.right + space;
    HGDIOBJ old = SelectObject(dc, FontOf(box));
    SetTextColor(dc, enabled ? colour : SkinColourOf(CheckTextDisabled));
    UINT format = style & BS_MULTILINE ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER;
    DrawTextW(dc, text, -1, &place, format);
    if (GetFocus() == box && text[0]) {
        RECT measured = place;
        // DT_CALCRECT measures without drawing; the box it returns starts at the top of place.
        DrawTextW(dc, text, -1, &measured, format | DT_CALCRECT);
        int height = measured.bottom - measured.top;
        // Single-line text was drawn vertically centred, so the measured box is moved to the same
        // centre before the focus mark goes round it.
        if (!(style & BS_MULTILINE)) OffsetRect(&measured, 0, (client.bottom - height) / 2 - measured.top);
        InflateRect(&measured, 1, 1);
        // One pixel of margin, then clipped so the mark stays inside the control.
        IntersectRect(&measured, &measured, &client);
        SetTextColor(dc, SkinColourOf(FocusMark));
        DrawFocusRect(dc, &measured);
    }
    SelectObject(dc, old);
}

void PaintLabel(HWND label, HDC dc, const RECT& client)
{
    COLORREF colour = ParentTextColour(label);
    ParentBackground(label, dc, client);
    wchar_t text[1024];
    TextOf(label, text, 1024);
    DWORD style = GetWindowLongW(label, GWL_STYLE);
    UINT format = DT_EXPANDTABS;
    // Centre, right and left alignments wrap; any other static type, SS_SIMPLE or
    // SS_LEFTNOWORDWRAP for one, draws a single line.
    switch (style & SS_TYPEMASK) {
    case SS_CENTER: format |= DT_CENTER | DT_WORDBREAK; break;
    case SS_RIGHT: format |= DT_RIGHT | DT_WORDBREAK; break;
    case SS_LEFT: format |= DT_WORDBREAK; break;
    default: format |= DT_SINGLELINE; break;
    }
    if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
    // SS_CENTERIMAGE overrides the wrapping chosen above with one vertically centred line.
    if (style & SS_CENTERIMAGE) format = (format & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    HGDIOBJ old = SelectObject(dc, FontOf(label));
    SetTextColor(dc, IsWindowEnabled(label) ? colour : SkinColourOf(CheckTextDisabled));
    RECT place = client;
    DrawTextW(dc, text, -1, &place, format);
    SelectObject(dc, old);
}

void PaintCombo(HWND combo, HDC dc, const RECT& client)
{
    SkinnedWindow* skinned = FindSkinned(combo);
    bool enabled = IsWindowEnabled(combo) != FALSE;
    bool dropped = SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
    bool focused = GetFocus() == combo;
    // Flat colours rather than the background tile: the combo's face is opaque.
    FillColour(dc, client, ComboFace);
    OutlineColour(dc, client, !enabled ? EditBorderDisabled : focused ? ComboBorderFocused : ComboBorder);
    // The system's arrow width, so our arrow covers the part that opens the list.
    int dpi = DpiOf(combo), inset = AtDpi(2, dpi);
    // Full height inside the 1-pixel outline at the right edge, as wide as a vertical scroll bar
    // at this DPI.
    RECT arrow = {client.right - 1 - MetricAtDpi(SM_CXVSCROLL, dpi), 1, client.right - 1, client.bottom - 1};
    // Frame 2 while the list is open, 1 when hot, else 0; a 2-pixel edge stays unstretched.
    DrawPicture(dc, ComboArrowPicture, dropped ? 2 : skinned && skinned->hot ? 1 : 0, ComboArrowFrames, arrow, 2, dpi);

    RECT place = {inset, inset, arrow.left - 1, client.bottom - inset};
    // The current item is highlighted only while focused with the list closed.
    bool marked = focused && !dropped;
    if (marked) FillColour(dc, place, ComboSelectedFace);
    LRESULT selected = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    wchar_t text[512] = {};
    // No selection (CB_ERR) or an item of 512 characters or more leaves the text empty.
    if (selected != CB_ERR && SendMessageW(combo, CB_GETLBTEXTLEN, selected, 0) < 512)
        SendMessageW(combo, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text));
    HGDIOBJ old = SelectObject(dc, FontOf(combo));
    SetTextColor(dc, SkinColourOf(!enabled ? CheckTextDisabled : marked ? ComboSelectedText : ComboText));
    place.left += inset;
    DrawTextW(dc, text, -1, &place, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, old);
}

// Edits with neither a client edge nor a border are left to the system.
void PaintEditBorder(HWND edit)
{
    DWORD exStyle = GetWindowLongW(edit, GWL_EXSTYLE);
    if (!(exStyle & WS_EX_CLIENTEDGE) && !(GetWindowLongW(edit, GWL_STYLE) & WS_BORDER)) return;
    HDC dc = GetWindowDC(edit);
    RECT whole;
    GetWindowRect(edit, &whole);
    // GetWindowDC coordinates start at the window's top-left, so the screen rectangle is moved to
    // the origin.
    OffsetRect(&whole, -whole.left, -whole.top);
    SkinColour border = !IsWindowEnabled(edit) ? EditBorderDisabled : GetFocus() == edit ? EditBorderFocused : EditBorder;
    OutlineColour(dc, whole, border);
    if (exStyle & WS_EX_CLIENTEDGE) {
        // The inner ring of a client edge is painted with the face colour, so one outline shows.
        InflateRect(&whole, -1, -1);
        OutlineColour(dc, whole, ComboFace);
    }
    ReleaseDC(edit, dc);
}

// Messages after which the control's default procedure has drawn a state of its own.
bool ChangesLook(UINT message)
{
    switch (message) {
    case WM_LBUTTONDOWN: case WM_LBUTTONUP: case WM_LBUTTONDBLCLK: case WM_SETFOCUS: case WM_KILLFOCUS:
    case WM_ENABLE: case WM_SETTEXT: case WM_KEYDOWN: case WM_KEYUP: case WM_CHAR: case WM_CAPTURECHANGED:
    case WM_UPDATEUISTATE: case WM_SETFONT: case WM_MOUSEWHEEL:
    case BM_SETSTATE: case BM_SETCHECK: case BM_SETSTYLE: case BM_CLICK:
    case CB_SETCURSEL: case CB_RESETCONTENT: case CB_SHOWDROPDOWN: case CB_SELECTSTRING: case CB_DELETESTRING:
        return true;
    default:
        return false;
    }
}

// Returns the painter for a kind, or null for frames and edits, which keep their own client
// painting.
void (*PainterOf(SkinKind kind))(HWND, HDC, const RECT&)
{
    switch (kind) {
    case PushButtonKind: return PaintPushButton;
    case CheckBoxKind: return PaintCheckBox;
    case LabelKind: return PaintLabel;
    case ComboKind: return PaintCombo;
    default: return nullptr;
    }
}

}  // namespace

LRESULT ControlMessage(SkinnedWindow* skinned, UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND control = skinned->hwnd;
    auto paint = PainterOf(skinned->kind);
    switch (message) {
    case WM_PAINT:
        // Without a painter the control paints its client area itself.
        if (!paint) break;
        PaintBuffered(control, wParam, paint);
        return 0;
    case WM_ERASEBKGND:
        // Claiming the erase avoids a flash of background before the buffered paint covers the
        // whole client.
        if (paint) return 1;
        break;
    case WM_NCPAINT:
        if (skinned->kind != EditKind) break;
        PaintEditBorder(control);
        return 0;
    case WM_MOUSEMOVE:
        // Labels and edits have no hover look; the hot check starts leave tracking once per entry.
        if (!skinned->hot && skinned->kind != LabelKind && skinned->kind != EditKind) {
            skinned->hot = true;
            // The WM_MOUSELEAVE asked for here clears hot below.
            TrackMouseLeave(control, false);
            InvalidateRect(control, nullptr, FALSE);
        }
        break;
    case WM_MOUSELEAVE:
        skinned->hot = false;
        InvalidateRect(control, nullptr, FALSE);
        break;
    }
    // Messages handled above that broke out of the switch still reach the original procedure.
    LRESULT result = CallOriginal(skinned, message, wParam, lParam);
    // A hidden control is painted whole when it shows: nothing to redo before then.
    if (ChangesLook(message) && IsWindow(control) && IsWindowVisible(control)) {
        // Deferred: the default procedure may still draw directly after it returns.
        if (skinned->kind == EditKind) RedrawWindow(control, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
        else if (paint) InvalidateRect(control, nullptr, FALSE);
    }
    return result;
}
