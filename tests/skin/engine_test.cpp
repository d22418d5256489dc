/*
 * Checks the skin engine loaded into this process against the fixture's sample window: the
 * embedded image's header, refusal of bad images, which windows an attach restyles, procedures
 * given back on unload, mouse and keyboard through skinned controls, the caption buttons,
 * screenshots, and wide texts. SetUp gives each TEST_F a freshly loaded engine and a new sample
 * window. Most tests call Attach first, then compare the window procedures (ProcOf) or the screen
 * pictures from before and after it.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>
#include "engine_fixture.h"
#include "screen_capture.h"
#include "support/test_support.h"

namespace {

TEST(SkinImage, EmbeddedImageIsOurFormat)
{
    std::vector<unsigned char> image = EmbeddedImage();
    ASSERT_GT(image.size(), 30738u) << "the pictures at 100% and the further scales";
    EXPECT_EQ(std::memcmp(image.data(), ".SHE", 4), 0);
    EXPECT_EQ(image[4], 3);  // version
    // Bytes 8 to 11, read as a little-endian 32-bit number, must equal the length of the whole
    // image.
    EXPECT_EQ(image[8] | image[9] << 8 | image[10] << 16 | image[11] << 24, static_cast<int>(image.size()));
}

// One kind of bad input for the attach: a single byte changed, a length off from the true one, or
// no image at all.
struct BadImage {
    const char* name;
    // Any offset at or past the resized buffer's end leaves every byte as embedded, so SIZE_MAX
    // means no change.
    size_t offset;     // byte to change, or past the end for none
    unsigned char value;
    long lengthDelta;  // added to the length passed
    bool nullImage;
};

TEST_F(SkinEngine, RejectsABadImageOrLengthAndChangesNothing)
{
    const BadImage cases[] = {
        {"no image", SIZE_MAX, 0, 0, true},
        {"one byte short", SIZE_MAX, 0, -1, false},
        {"one byte long", SIZE_MAX, 0, +1, false},
        {"length zero", SIZE_MAX, 0, -static_cast<long>(kImageSize), false},
        {"wrong magic", 3, 'F', 0, false},
        {"lower-case magic", 1, 's', 0, false},
        {"version 2", 4, 2, 0, false},
        {"version 4", 4, 4, 0, false},
        {"header size", 6, 31, 0, false},
        {"length field", 8, 0x13, 0, false},
        {"colour count", 12, 21, 0, false},
        {"image count", 14, 7, 0, false},
        // The first further scale's first picture, left to the engine (no width), given a height.
        {"a picture to make with a height", 30748, 1, 0, false},
    };
    // Made before any attach, so it carries the plain Button procedure; each button made after a
    // refused attach must still match it.
    HWND reference = CreateWindowExA(0, "Button", "x", WS_CHILD, 0, 0, 10, 10, sample.window, nullptr, nullptr, nullptr);
    std::vector<LONG_PTR> before = Procs();
    for (const BadImage& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<unsigned char> image = EmbeddedImage();
        // One byte more than the image, so that "one byte long" hands the engine a real, zero byte
        // rather than reading past the buffer.
        image.resize(kImageSize + 1);
        if (c.offset < image.size()) image[c.offset] = c.value;
        // For example, "one byte short" passes kImageSize - 1, and "length zero" cancels
        // kImageSize exactly to pass 0.
        unsigned length = static_cast<unsigned>(static_cast<long>(kImageSize) + c.lengthDelta);
        EXPECT_NE(attach(c.nullImage ? nullptr : image.data(), length, "", 0, 0, 0), 0);
        // No window of the sample may keep a changed procedure after a refused attach, not even
        // for part of its controls.
        EXPECT_EQ(Procs(), before);
        // Nothing watches for new windows either.
        HWND later = CreateWindowExA(0, "Button", "y", WS_CHILD, 0, 0, 10, 10, sample.window, nullptr, nullptr, nullptr);
        EXPECT_EQ(ProcOf(later), ProcOf(reference));
        DestroyWindow(later);
    }
}

// Returns TRUE only for WM_INITDIALOG, so the dialog manager sets the default focus; every other
// message goes to the default dialog handling.
INT_PTR CALLBACK QuietDialogProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

// A dialog from a template in memory: the class of message boxes and file dialogs.
HWND CreateTestDialog()
{
    // The in-memory layout CreateDialogIndirectParamA reads. The zeroed menu, class and title
    // words mean no menu, the default dialog class and an empty title. The item class 0xFFFF,
    // 0x0080 is the predefined Button atom. Items must start on a 4-byte boundary, hence the
    // alignment.
    struct alignas(4) Template {
        DLGTEMPLATE dialog;
        WORD menu, windowClass, title;
        DLGITEMTEMPLATE item;
        WORD itemClass[2];
        WORD itemText, itemData;
    } t = {};
    t.dialog.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    t.dialog.cdit = 1;
    t.dialog.cx = 100;
    t.dialog.cy = 50;
    t.item.style = WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON;
    t.item.cx = 40;
    t.item.cy = 14;
    t.item.id = IDOK;
    t.itemClass[0] = 0xFFFF;
    t.itemClass[1] = 0x0080;  // Button
    return CreateDialogIndirectParamA(GetModuleHandleA(nullptr), &t.dialog, nullptr, QuietDialogProc, 0);
}

TEST_F(SkinEngine, RestylesExistingAndLaterWindowsButLeavesDialogsAlone)
{
    // Made before the attach, to show that the attach leaves an existing dialog alone as well as a
    // later one.
    HWND dialogBefore = CreateTestDialog();
    ASSERT_NE(dialogBefore, nullptr);
    LONG_PTR dialogProc = ProcOf(dialogBefore);
    LONG_PTR dialogButtonProc = ProcOf(GetDlgItem(dialogBefore, IDOK));
    std::vector<LONG_PTR> before = Procs();

    ASSERT_EQ(Attach(), 0);
    std::vector<LONG_PTR> after = Procs();
    // Every window of the sample, frame and controls alike, must have been given a new procedure.
    for (size_t i = 0; i < before.size(); ++i) EXPECT_NE(after[i], before[i]) << "window " << i;

    HWND later = CreateWindowExA(0, "Button", "y", WS_CHILD | BS_PUSHBUTTON, 0, 0, 10, 10, sample.window, nullptr,
                                 nullptr, nullptr);
    // The same procedure as the skinned backup button, not the system's, shows the engine hooks
    // the creation of new windows.
    EXPECT_EQ(ProcOf(later), ProcOf(sample.backup)) << "a button made later is skinned like the others";
    HWND dialogAfter = CreateTestDialog();
    ASSERT_NE(dialogAfter, nullptr);
    EXPECT_EQ(ProcOf(dialogAfter), dialogProc);
    EXPECT_EQ(ProcOf(GetDlgItem(dialogAfter, IDOK)), dialogButtonProc);
    EXPECT_EQ(ProcOf(dialogBefore), dialogProc);
    DestroyWindow(dialogAfter);
    DestroyWindow(dialogBefore);
    DestroyWindow(later);
}

// One flag per window, in the order of the list given, so two calls on All() can be compared
// directly.
std::vector<bool> UnicodeWindows(const std::vector<HWND>& windows)
{
    std::vector<bool> unicode;
    for (HWND window : windows) unicode.push_back(IsWindowUnicode(window) != FALSE);
    return unicode;
}

TEST_F(SkinEngine, UnloadingGivesTheWindowsTheirProceduresBack)
{
    std::vector<LONG_PTR> before = Procs();
    std::vector<bool> unicodeBefore = UnicodeWindows(All());
    ASSERT_EQ(Attach(), 0);
    ASSERT_NE(Procs(), before);
    // Unloading while attached; clearing engine keeps TearDown from freeing the library a second
    // time.
    FreeLibrary(engine);
    engine = nullptr;
    EXPECT_EQ(Procs(), before);
    EXPECT_EQ(UnicodeWindows(All()), unicodeBefore) << "an ANSI window is given back as one";
    // The windows still paint and answer, with their own procedures.
    RedrawWindow(sample.window, nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_ALLCHILDREN);
    EXPECT_TRUE(PaintNow(sample.window));
    EXPECT_TRUE(IsWindow(sample.window));
}

TEST_F(SkinEngine, ControlsStillWorkWithMouseAndKeyboard)
{
    ASSERT_EQ(Attach(), 0);
    PaintNow(sample.window);

    // ClicksOf counts the notifications the window got for that id, so exactly one click must
    // arrive.
    ASSERT_TRUE(ClickOn(sample.backup, CentreOf(sample.backup)));
    EXPECT_TRUE(PumpUntil([] { return ClicksOf(BackupButtonId) == 1; }, 3000)) << "mouse click on a button";

    // A single click must leave the box unchecked, so the box starts checked; the space below then
    // checks it again.
    ASSERT_TRUE(ClickOn(sample.check, CentreOf(sample.check)));
    EXPECT_TRUE(PumpUntil([&] { return SendMessageA(sample.check, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }, 3000))
        << "mouse click on the check box";
    ASSERT_TRUE(TypeInto(sample.check, {VK_SPACE}));
    EXPECT_TRUE(PumpUntil([&] { return SendMessageA(sample.check, BM_GETCHECK, 0, 0) == BST_CHECKED; }, 3000))
        << "space on the check box";

    ASSERT_TRUE(TypeInto(sample.restore, {VK_SPACE}));
    EXPECT_TRUE(PumpUntil([] { return ClicksOf(RestoreButtonId) == 1; }, 3000)) << "space on a button";

    // One arrow press must move the selection to index 1.
    ASSERT_TRUE(TypeInto(sample.combo, {VK_DOWN}));
    EXPECT_TRUE(PumpUntil([&] { return SendMessageA(sample.combo, CB_GETCURSEL, 0, 0) == 1; }, 3000))
        << "arrow key in the drop-down list";
    // Opened by message rather than by a click, so that only the Esc key's effect on the dropped
    // list is tested.
    SendMessageA(sample.combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_TRUE(PumpUntil([&] { return SendMessageA(sample.combo, CB_GETDROPPEDSTATE, 0, 0) != 0; }, 3000));
    ASSERT_TRUE(TypeInto(sample.combo, {VK_ESCAPE}));
    EXPECT_TRUE(PumpUntil([&] { return SendMessageA(sample.combo, CB_GETDROPPEDSTATE, 0, 0) == 0; }, 3000))
        << "Esc closes the opened list";

    ASSERT_TRUE(ClickOn(sample.edit, CentreOf(sample.edit)));
    // The keys go where the focus is once the click has been handled, not before.
    EXPECT_TRUE(PumpUntil([&] { return GetFocus() == sample.edit; }, 3000)) << "a click on the edit box focuses it";
    // Virtual keys without Shift give lower-case letters, hence "ab1".
    ASSERT_TRUE(TypeInto(sample.edit, {'A', 'B', '1'}));
    EXPECT_TRUE(PumpUntil([&] {
        char text[16] = {};
        GetWindowTextA(sample.edit, text, sizeof text);
        return std::string(text) == "ab1";
    }, 3000)) << "typing into the edit box";
}

TEST_F(SkinEngine, CaptionButtonsAreOursAndWork)
{
    ASSERT_EQ(Attach(), 0);
    PaintNow(sample.window);
    RECT frame = ScreenRect(sample.window);
    POINT client = {0, 0};
    ClientToScreen(sample.window, &client);
    // Our close button: the right end of the caption.
    POINT close = {frame.right - (client.x - frame.left) - 2 - 8, (frame.top + client.y) / 2 + 1};
    LRESULT hit = SendMessageA(sample.window, WM_NCHITTEST, 0, MAKELPARAM(close.x, close.y));
    EXPECT_EQ(hit, HTCLOSE);
    // 18 pixels to the left of the close button must hit the minimise button.
    POINT minimise = {close.x - 18, close.y};
    EXPECT_EQ(SendMessageA(sample.window, WM_NCHITTEST, 0, MAKELPARAM(minimise.x, minimise.y)), HTMINBUTTON);
    ASSERT_TRUE(ClickOn(sample.window, close));
    EXPECT_TRUE(PumpUntil([] { return SampleWindowDestroyed(); }, 3000)) << "a click on our close button";
}

TEST_F(SkinEngine, ScreenshotsDifferInTheSkinnedAreasAndTheTextsStay)
{
    Screen plain, skinned;
    ASSERT_TRUE(CaptureScreen("engine-plain", &plain, sample.window));
    ASSERT_EQ(Attach(), 0);
    ASSERT_TRUE(CaptureScreen("engine-skinned", &skinned, sample.window));

    RECT frame = ScreenRect(sample.window);
    POINT origin = {0, 0};
    ClientToScreen(sample.window, &origin);
    // The caption without its 4-pixel border and the 50 pixels at its right end, and a strip of
    // the client area below the controls, where only the window's background shows.
    RECT caption = {frame.left + 4, frame.top + 4, frame.right - 50, origin.y - 2};
    RECT background = {origin.x + 4, origin.y + 184, origin.x + 180, origin.y + 200};
    struct Area { const char* name; RECT rect; } areas[] = {
        {"caption", caption},
        {"background", background},
        {"button", ScreenRect(sample.backup)},
        {"check box", ScreenRect(sample.check)},
        {"combo box", ScreenRect(sample.combo)},
    };
    // More than a fifth of the pixels in each area must change once the window is skinned.
    for (const Area& area : areas)
        EXPECT_GT(DifferingShare(plain, skinned, area.rect), 0.2) << area.name;
    // The edit box is skinned only at its frame, so any change at all is enough.
    EXPECT_GT(DifferingShare(plain, skinned, ScreenRect(sample.edit)), 0.0) << "edit frame";

    // The texts are still there, in the colours the window asks for.
    const RECT hint = ScreenRect(sample.hint);
    EXPECT_GT(CountNear(plain, hint, kHintRed, 40), 100);
    EXPECT_GT(CountNear(skinned, hint, kHintRed, 40), 100) << "the hint stays red";
    EXPECT_GT(CountNear(skinned, ScreenRect(sample.label), RGB(0, 0, 0), 60), 15) << "label text";
    EXPECT_GT(CountNear(skinned, ScreenRect(sample.check), RGB(0, 0, 0), 60), 15) << "check box text";
    EXPECT_GT(CountNear(skinned, ScreenRect(sample.backup), RGB(20, 40, 80), 50), 15) << "button text";
    // Labels are transparent: around the hint's letters lies the window's own skinned background.
    COLORREF corner = skinned.At(hint.right - 2, hint.bottom - 2);
    EXPECT_EQ(corner, skinned.At(hint.right + 2, hint.bottom - 2));
    EXPECT_NE(corner, plain.At(hint.right - 2, hint.bottom - 2));
}

// The sample window as a program of UTF-16 texts makes it: W class, W controls, wide texts.
class SkinEngineWide : public SkinEngine {
protected:
    // Set in the constructor, before SetUp runs MakeSample, so the sample window is made with wide
    // texts.
    SkinEngineWide() { texts = SampleTexts::Wide; }
};

// What is set on a skinned window after the attach reaches it whole: subclassed through ANSI calls,
// a window of wide texts would become an ANSI one, and every text would pass the code page.
TEST_F(SkinEngineWide, SkinnedWindowsKeepTextsTheCodePageCannotSpell)
{
    // Hangul, a Latin letter with a diaeresis and an emoji: none of them is in the Chinese code page.
    const wchar_t kOutside[] = L"백업 📦 Zoë";
    // The attach must have reached the windows at all, or the checks below would only test the
    // unskinned window.
    std::vector<LONG_PTR> before = Procs();
    ASSERT_EQ(Attach(), 0);
    ASSERT_NE(Procs(), before);
    for (HWND window : All()) {
        SCOPED_TRACE(GetDlgCtrlID(window));
        EXPECT_TRUE(IsWindowUnicode(window));
        if (window == sample.combo) {
            // Inserted at index 0, so the call returns 0 and the item is read back from that same
            // index.
            ASSERT_EQ(SendMessageW(window, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(kOutside)), 0);
            wchar_t item[64] = {};
            // Below 64 characters, so the item with its terminator fits the buffer.
            ASSERT_LT(SendMessageW(window, CB_GETLBTEXTLEN, 0, 0), 64);
            SendMessageW(window, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(item));
            EXPECT_STREQ(item, kOutside);
            continue;
        }
        // Each text goes in and comes back through the wide calls, so a window turned ANSI would
        // lose the characters outside the code page.
        ASSERT_TRUE(SetWindowTextW(window, kOutside));
        wchar_t text[64] = {};
        GetWindowTextW(window, text, 64);
        EXPECT_STREQ(text, kOutside);
    }
}

}  // namespace
