// The engine keeps what it draws from (decoded pictures, stretched pictures, brushes, fonts, DCs):
// what is drawn must still follow the skin, the window's answers and the control's state.
#include <gtest/gtest.h>
#include <windows.h>
#include <vector>
#include "engine_fixture.h"
#include "screen_capture.h"

namespace {

// The colour table starts 32 bytes into the skin image, with 4 bytes per colour entry. For
// example, index 14 starts at 32 + 56 = 88.
const size_t kColourTable = 32;
// The first picture follows 22 colour entries: 32 + 22 × 4 = 120. It runs for 90 × 18 × 3 = 4860
// bytes.
const size_t kButtonPicture = kColourTable + 22 * 4;  // the first picture: 90 x 18 RGB triples
const size_t kButtonPictureBytes = 90 * 18 * 3;
enum { FrameInnerActiveIndex = 3, ComboFaceIndex = 14 };

void SetColour(std::vector<unsigned char>& image, int index, COLORREF colour)
{
    // Only the first three bytes of an entry are written, in red, green, blue order. The fourth
    // byte is left as it was.
    unsigned char* at = &image[kColourTable + index * 4];
    at[0] = GetRValue(colour);
    at[1] = GetGValue(colour);
    at[2] = GetBValue(colour);
}

// Every drawn pixel of the button picture in one colour; transparent ones stay transparent.
void PaintButtonPicture(std::vector<unsigned char>& image, COLORREF colour)
{
    for (size_t at = kButtonPicture; at < kButtonPicture + kButtonPictureBytes; at += 3) {
        // A pixel whose bytes are FF 00 FF is treated as transparent and skipped, so the button
        // keeps its shape and only its drawn pixels change colour.
        if (image[at] == 0xFF && image[at + 1] == 0 && image[at + 2] == 0xFF) continue;
        image[at] = GetRValue(colour);
        image[at + 1] = GetGValue(colour);
        image[at + 2] = GetBValue(colour);
    }
}

// Width times height in pixels, which gives the threshold scale for CountNear.
int Area(const RECT& rect) { return (rect.right - rect.left) * (rect.bottom - rect.top); }

RECT BottomBorder(HWND window)
{
    RECT frame = ScreenRect(window), client;
    GetClientRect(window, &client);
    POINT bottom = {0, client.bottom};
    ClientToScreen(window, &bottom);
    // The strip runs from the client area's bottom edge to one pixel above the frame's bottom,
    // inset two pixels on each side so the corners are left out.
    return RECT{frame.left + 2, bottom.y, frame.right - 2, frame.bottom - 1};
}

TEST_F(SkinEngine, AWindowMadeAfterTheAttachLooksLikeOneMadeBefore)
{
    ASSERT_EQ(Attach(), 0);
    RECT place = ScreenRect(sample.window);
    Screen before, after;
    ASSERT_TRUE(CaptureScreen("cache-made-before", &before, sample.window));
    DestroyWindow(sample.window);
    ASSERT_TRUE(MakeSample());
    ASSERT_TRUE(CaptureScreen("cache-made-after", &after, sample.window));
    // The sample is rebuilt at the same place after the attach, so its captured rectangle must
    // match the first one pixel for pixel.
    EXPECT_EQ(DifferingShare(before, after, place), 0.0);
}

TEST_F(SkinEngine, ASecondAttachRepaintsWithTheNewSkin)
{
    const COLORREF green = RGB(0, 200, 0), red = RGB(200, 0, 0), blue = RGB(0, 0, 200);
    ASSERT_EQ(Attach(), 0);
    Screen first, second;
    ASSERT_TRUE(CaptureScreen("cache-first-skin", &first, sample.window));

    // The image is modified in memory, with three colours that the first skin never shows in these
    // areas. A cached brush, font or stretched picture would keep the old look and fail the second
    // check.
    std::vector<unsigned char> image = EmbeddedImage();
    SetColour(image, ComboFaceIndex, green);
    SetColour(image, FrameInnerActiveIndex, red);
    PaintButtonPicture(image, blue);
    ASSERT_EQ(Attach(image), 0);
    ASSERT_TRUE(CaptureScreen("cache-second-skin", &second, sample.window));

    struct Case { const char* name; RECT area; COLORREF colour; double share; } cases[] = {
        {"combo box face", ScreenRect(sample.combo), green, 0.3},
        {"window border", BottomBorder(sample.window), red, 0.8},
        {"button picture", ScreenRect(sample.backup), blue, 0.3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each area holds none of the new colour before the second attach. Afterwards the colour
        // must cover more than the given share: for a 90 × 18 button, more than 0.3 × 1620 = 486
        // pixels.
        EXPECT_EQ(CountNear(first, c.area, c.colour, 0), 0);
        EXPECT_GT(CountNear(second, c.area, c.colour, 0), c.share * Area(c.area));
    }
}

TEST_F(SkinEngine, AButtonComesBackToItsLookWhenTheMouseLeaves)
{
    ASSERT_EQ(Attach(), 0);
    RECT button = ScreenRect(sample.backup);
    Screen normal, hot, left;
    ASSERT_TRUE(CaptureScreen("cache-button-normal", &normal, sample.window));
    ASSERT_TRUE(PointAt(sample.backup, CentreOf(sample.backup)));
    // The button follows the pointer once it has seen it move in.
    EXPECT_TRUE(PumpUntil([&] { return TrackedWindow() == sample.backup; }, 10000)) << "the button saw the pointer";
    ASSERT_TRUE(CaptureScreen("cache-button-hot", &hot, sample.window));
    ASSERT_TRUE(ParkPointer());
    ASSERT_TRUE(CaptureScreen("cache-button-left", &left, sample.window));
    EXPECT_GT(DifferingShare(normal, hot, button), 0.5) << "the hot picture, not only the hot text";
    // After the pointer is parked elsewhere, the button must match its first capture exactly. Any
    // cached hot picture left on screen would fail this.
    EXPECT_EQ(DifferingShare(normal, left, button), 0.0) << "the normal look again";
}

TEST_F(SkinEngine, ALabelFollowsTheColourItsWindowAnswersNow)
{
    const COLORREF blue = RGB(0, 0, 255);
    ASSERT_EQ(Attach(), 0);
    // The window is painted once with the original hint colour before the answer changes.
    PaintNow(sample.window);
    SetHintColour(blue);
    InvalidateRect(sample.hint, nullptr, FALSE);
    Screen shot;
    ASSERT_TRUE(CaptureScreen("cache-hint-blue", &shot, sample.window));
    RECT hint = ScreenRect(sample.hint);
    EXPECT_GT(CountNear(shot, hint, blue, 40), 100);
    // The label is invalidated without erasing, so no pixel near the old red may remain. This
    // shows the new colour is asked for at paint time.
    EXPECT_EQ(CountNear(shot, hint, kHintRed, 40), 0);
}

}  // namespace
