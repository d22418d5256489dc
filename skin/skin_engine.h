// Our skin engine: the attached skin image's colours, metrics and bitmaps at each scale and what
// painting keeps made from them, the painting, and the windows of the GUI thread it has subclassed.
#pragma once
#include <windows.h>

// SkinH_AttachRes results; anything but SkinAttached means nothing was changed.
enum SkinResult { SkinAttached = 0, SkinBadLength = 1, SkinBadMagic = 2, SkinBadHeader = 3, SkinNoResources = 4,
                  SkinNoHook = 5 };

// In the order of the image's colour table (tools/make-skin.py).
enum SkinColour {
    CaptionTextActive, CaptionTextInactive, FrameOuterActive, FrameInnerActive, FrameOuterInactive,
    FrameInnerInactive, ButtonText, ButtonTextHot, ButtonTextPressed, ButtonTextDisabled, FocusMark,
    EditBorder, EditBorderFocused, EditBorderDisabled, ComboFace, ComboText, ComboSelectedFace,
    ComboSelectedText, ComboBorder, ComboBorderFocused, CheckTextDisabled, WindowFace, SkinColourCount
};

// In the order of the image's pictures, with their frame counts.
enum SkinPicture { ButtonPicture, CheckPicture, CaptionPicture, CaptionButtonsPicture, ComboArrowPicture,
                   BackgroundPicture, SkinPictureCount };
enum { ButtonFrames = 5, CheckFrames = 6, CaptionFrames = 2, CaptionButtonFrames = 6, ComboArrowFrames = 3 };
enum ButtonLook { ButtonNormal, ButtonHot, ButtonPressed, ButtonFocused, ButtonDisabled };

// The frame's border and the caption below it, in pixels at 96 DPI.
struct SkinMetrics {
    int frame, caption;
};

// skin_image.cpp
SkinResult CheckSkinImage(const void* image, unsigned length);
// Keeps a copy of an image CheckSkinImage accepted; its pictures are decoded when first drawn.
void LoadSkin(const unsigned char* image, unsigned length);
void FreeSkin();  // the image and everything made from it
COLORREF SkinColourOf(SkinColour colour);
SkinMetrics SkinFrameMetrics();
// A set is one scale's pictures: at 100% and at each larger scale the image names, those it does
// not carry made from the 100% ones when first drawn.
int SkinScaleSetFor(int dpi);  // the nearest scale at or above the DPI
int SkinScalePercent(int set);
HBITMAP SkinPictureBitmap(SkinPicture picture, int set, int* width, int* height);  // null when it cannot be made
HBRUSH SkinBackgroundBrush(int set);

// skin_scale.cpp: the DPI of what is drawn, through calls older Windows lacks when it has them.
int SystemDpiOf();
int DpiOf(HWND window);           // a skinned window's: its top-level window's, as last told
int AtDpi(int length, int dpi);   // a length at 96 DPI, at dpi
int MetricAtDpi(int index, int dpi);

// skin_cache.cpp: what painting needs again and again, made once and kept until the skin is freed.
HBITMAP MakeSection(int width, int height, int bitCount, void** bits);  // top-down, bits filled by the caller
HBRUSH SkinBrushOf(SkinColour colour);
HFONT CaptionFont(int dpi);  // the system's caption font at a DPI, kept until the settings change
void ForgetCaptionFont();
// One frame of a picture at a size, stretched as DrawPicture describes: a 32-bit premultiplied
// bitmap whose transparent pixels have alpha 0.
HBITMAP ComposedPicture(SkinPicture picture, int frame, int frameCount, int width, int height, int edge, int dpi);
HDC SourceDC();       // a memory DC to select a bitmap into for a moment
HDC QuestionDC();     // a memory DC to hand a window that is asked for its colours
// An off-screen DC with a bitmap of at least width x height, like target, for painting window;
// given back after use.
HDC BorrowBuffer(HWND window, HDC target, int width, int height);
void ReturnBuffer(HDC buffer);
void FreeSkinCache();

// skin_draw.cpp
// One frame of a picture into target, from the picture set for the DPI; edge pixels (at 96 DPI) on
// every side keep their scaled size, the rest stretches.
void DrawPicture(HDC dc, SkinPicture picture, int frame, int frameCount, const RECT& target, int edge, int dpi);
// The background tile, aligned to the client area of the window at offset (the area's place in it).
void FillBackground(HDC dc, const RECT& area, POINT offset, int dpi);
void FillColour(HDC dc, const RECT& area, SkinColour colour);
void OutlineColour(HDC dc, const RECT& area, SkinColour colour);
HFONT FontOf(HWND window);
// Paints through an off-screen bitmap, into wParam's DC when the message brings one.
void PaintBuffered(HWND window, WPARAM wParam, void (*paint)(HWND window, HDC dc, const RECT& client));
// The offset of a control's client area in its top-level window's client area.
POINT OffsetInRoot(HWND control);
// The text colour the control's parent asks for through WM_CTLCOLORSTATIC.
COLORREF ParentTextColour(HWND control);

// skin_windows.cpp
enum SkinKind { FrameKind, PushButtonKind, CheckBoxKind, LabelKind, EditKind, ComboKind };
struct SkinnedWindow {
    HWND hwnd;
    WNDPROC original;     // as SetWindowLongPtrW gave it: called through CallWindowProcW
    bool ansi;            // an ANSI window before we subclassed it, given back as one
    SkinKind kind;
    bool skinFrame;       // FrameKind: the caption and border are ours
    bool hot;             // the mouse is over it
    bool active;          // FrameKind: the caption shows the active look
    int hotButton;        // FrameKind: HTCLOSE, HTMINBUTTON or 0
    int pressedButton;
    int dpi;              // FrameKind: the DPI it is drawn at
};
SkinnedWindow* FindSkinned(HWND window);
SIZE LargestControlIn(HWND root);  // the largest client area among the skinned controls under root
LRESULT CallOriginal(SkinnedWindow* skinned, UINT message, WPARAM wParam, LPARAM lParam);
void TrackMouseLeave(HWND window, bool nonClient);

// skin_frame.cpp / skin_controls.cpp: each kind's messages
LRESULT FrameMessage(SkinnedWindow* skinned, UINT message, WPARAM wParam, LPARAM lParam);
bool CanSkinFrame(DWORD style, DWORD exStyle, bool hasMenu);
bool FrameNeedsOurSize(SkinnedWindow* skinned);  // its client area is not yet inside the skin's frame
void PaintFrame(SkinnedWindow* skinned);
LRESULT ControlMessage(SkinnedWindow* skinned, UINT message, WPARAM wParam, LPARAM lParam);
