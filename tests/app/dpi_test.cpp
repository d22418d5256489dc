// The windows at the display's scale: sizes, texts that fit their controls, the skin's pictures at
// the scale, and a move to a monitor of another scale. Run once per DPI, each in a Wine session
// whose display was set to that DPI (run-at-dpi.sh), or at 96 in the usual session.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "app/main_window.h"
#include "app/progress_window.h"
#include "app/skin_setup.h"
#include "app_fixture.h"
#include "res/skin/skin_ids.h"
#include "skin/screen_capture.h"  // tests/skin
#include "sys/sys_resource.h"

namespace {

const DWORD kWait = 30000;
const int kSlack = 2;  // pixels a scaled rectangle may differ from the exact product

// The session's DPI as the script that started the test set it.
int SessionDpi()
{
    const char* value = std::getenv("BV_TEST_DPI");
    return value && *value ? std::atoi(value) : 96;
}

int Times(int length, int dpi) { return (length * dpi + 48) / 96; }

struct Expected {
    int id;
    RECT at96;  // left, top, right, bottom in client pixels
};

// The rectangles of the window at 96 DPI, as the window's own description gives them.
const Expected kControls[] = {
    {101, {16, 8, 96, 32}},    {102, {104, 8, 280, 32}},  {103, {16, 40, 104, 64}},
    {104, {104, 40, 280, 60}}, {105, {16, 72, 272, 88}},  {106, {32, 96, 128, 128}},
    {107, {160, 96, 256, 128}}, {108, {8, 136, 280, 176}}, {109, {200, 184, 280, 200}},
};
const int kComboId = 104, kSkipId = 105, kHintId = 108, kLinksId = 109;

RECT ClientRectOf(HWND control)
{
    RECT rect;
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void ExpectNear(const RECT& actual, const RECT& at96, int dpi, bool checkHeight = true)
{
    EXPECT_NEAR(actual.left, Times(at96.left, dpi), kSlack);
    EXPECT_NEAR(actual.top, Times(at96.top, dpi), kSlack);
    EXPECT_NEAR(actual.right, Times(at96.right, dpi), kSlack);
    if (checkHeight) {
        EXPECT_NEAR(actual.bottom, Times(at96.bottom, dpi), kSlack);
    }
}

// Every control where the scale puts it, and the window's outer size.
void ExpectLaidOutAt(HWND window, int dpi)
{
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_NEAR(outer.right - outer.left, Times(296, dpi), kSlack);
    EXPECT_NEAR(outer.bottom - outer.top, Times(235, dpi), kSlack);
    RECT client;
    GetClientRect(window, &client);
    for (const Expected& control : kControls) {
        SCOPED_TRACE("control " + std::to_string(control.id) + " at " + std::to_string(dpi) + " DPI");
        HWND child = GetDlgItem(window, control.id);
        ASSERT_TRUE(child);
        RECT rect = ClientRectOf(child);
        // The closed list box keeps at least the height its font needs: held to that below.
        ExpectNear(rect, control.at96, dpi, control.id != kComboId);
        EXPECT_LE(rect.right, client.right);
        EXPECT_LE(rect.bottom, client.bottom) << "below the client area";
    }
}

std::string TextOf(HWND control)
{
    char text[1024] = {};
    GetWindowTextA(control, text, sizeof text);
    return text;
}

// The size of a text in the control's own font; with width, wrapped at that width.
SIZE Measure(HWND control, const std::string& text, int wrapWidth = 0)
{
    HDC dc = GetDC(control);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0));
    HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
    SIZE size = {};
    if (wrapWidth) {
        RECT rect = {0, 0, wrapWidth, 0};
        DrawTextA(dc, text.c_str(), -1, &rect, DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX);
        size = {rect.right, rect.bottom};
    } else {
        GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
    }
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return size;
}

TEXTMETRICA FontMetrics(HWND control)
{
    HDC dc = GetDC(control);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(control, WM_GETFONT, 0, 0)));
    TEXTMETRICA metrics = {};
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    return metrics;
}

// No text wider or taller than its control, in the font the control uses.
void ExpectTextsFit(HWND window, int dpi)
{
    for (const Expected& control : kControls) {
        HWND child = GetDlgItem(window, control.id);
        SCOPED_TRACE("control " + std::to_string(control.id) + " at " + std::to_string(dpi) + " DPI");
        ASSERT_TRUE(child);
        ASSERT_TRUE(SendMessageA(child, WM_GETFONT, 0, 0)) << "no font of its own";
        RECT client;
        GetClientRect(child, &client);
        std::string text = control.id == kComboId ? "1234567890" : TextOf(child);
        int room = client.right;
        if (control.id == kSkipId) room -= Times(13, dpi) + Times(4, dpi);  // the check square and its gap
        if (control.id == kHintId) {
            // The rectangle it has at 96 DPI ends inside the last line's space for descenders,
            // where the characters of that line draw nothing: every line must show down to it.
            SIZE wrapped = Measure(child, text, client.right);
            TEXTMETRICA metrics = FontMetrics(child);
            EXPECT_LE(wrapped.cy - metrics.tmDescent, client.bottom) << "the hint's last line";
            continue;
        }
        SIZE size = Measure(child, text);
        if (control.id != 102 && control.id != kComboId) {
            EXPECT_LE(size.cx, room);
        }
        EXPECT_LE(size.cy, client.bottom);
    }
}

// The skin image's pictures at a scale, read by the format make-skin.py writes.
struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    COLORREF At(int x, int y) const
    {
        const unsigned char* p = rgb.data() + (y * width + x) * 3;
        return RGB(p[0], p[1], p[2]);
    }
};

unsigned Word(const unsigned char* at) { return at[0] | at[1] << 8; }

// A picture the image leaves to the engine, as the skin's designer is promised it: each frame on
// its own, every pixel the one under its centre in the picture at 100%.
Picture ScaledPicture(const Picture& source, int frames, int percent)
{
    Picture scaled;
    const int sourceFrame = source.width / frames, frame = (sourceFrame * percent + 50) / 100;
    scaled.width = frame * frames;
    scaled.height = (source.height * percent + 50) / 100;
    for (int y = 0; y < scaled.height; ++y)
        for (int x = 0; x < scaled.width; ++x) {
            int sx = x / frame * sourceFrame + (2 * (x % frame) + 1) * sourceFrame / (2 * frame);
            int sy = (2 * y + 1) * source.height / (2 * scaled.height);
            const unsigned char* p = source.rgb.data() + (sy * source.width + sx) * 3;
            scaled.rgb.insert(scaled.rgb.end(), p, p + 3);
        }
    return scaled;
}

bool PictureAt(int percent, int index, Picture* picture)
{
    static const int kSizes[6][3] = {{90, 18, 5}, {78, 13, 6}, {32, 24, 2}, {96, 14, 6}, {48, 20, 3}, {60, 75, 1}};
    ByteBlock image = LoadEmbeddedBlock(IDR_SKIN_IMAGE);
    const unsigned char* bytes = image.data;
    size_t at = 32 + 22 * 4;
    Picture first;
    for (int i = 0; i < 6; ++i) {
        const unsigned char* rgb = bytes + at;
        at += kSizes[i][0] * kSizes[i][1] * 3;
        if (i == index) first = Picture{kSizes[i][0], kSizes[i][1], {rgb, bytes + at}};
    }
    if (percent == 100) {
        *picture = first;
        return true;
    }
    unsigned scales = Word(bytes + at + 4);
    at += 6;
    for (unsigned s = 0; s < scales; ++s) {
        int scale = static_cast<int>(Word(bytes + at));
        at += 2;
        for (int i = 0; i < 6; ++i) {
            int width = static_cast<int>(Word(bytes + at)), height = static_cast<int>(Word(bytes + at + 2));
            const unsigned char* rgb = bytes + at + 4;
            at += 4 + width * height * 3;
            if (scale != percent || i != index) continue;
            *picture = width == 0 ? ScaledPicture(first, kSizes[i][2], percent)
                                  : Picture{width, height, {rgb, rgb + width * height * 3}};
            return true;
        }
    }
    return false;
}

// The share of a frame's drawn pixels found unchanged in the screenshot at place.
double FrameMatch(const Screen& screen, const Picture& picture, int frame, int frames, POINT place)
{
    int frameWidth = picture.width / frames, drawn = 0, same = 0;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < frameWidth; ++x) {
            COLORREF want = picture.At(frame * frameWidth + x, y);
            if (want == RGB(255, 0, 255)) continue;
            ++drawn;
            if (screen.At(place.x + x, place.y + y) == want) ++same;
        }
    return drawn ? static_cast<double>(same) / drawn : 0;
}

// The window as the program makes it, in this process: its fonts can be measured here.
class DpiWindow : public ::testing::Test {
protected:
    static void Fill(DataFolder&)
    {
        ApplySkin();
        SetFolderText(L"C:\\Program Files\\Tencent\\QQ\\Users\\");
        AddAccountItem(L"1234567890");
        SetAccountSelection(0);
    }
    void SetUp() override
    {
        dpi_ = SessionDpi();
        LoadMainWindow(data_, Fill);
        window_ = static_cast<HWND>(MainWindowHandle());
        ASSERT_TRUE(window_);
    }
    void TearDown() override
    {
        CloseProgressWindow();
        if (MainWindowHandle()) DestroyWindow(static_cast<HWND>(MainWindowHandle()));
        // The window's end asks the loop to quit: that is not for the next test.
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }
    // Whatever the queue holds, handled now.
    static void PumpPending()
    {
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) continue;
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    // The window in front with the pointer parked away from it, so that nothing shows its hover
    // look; painted whole, then captured until two captures in a row agree on it.
    bool CaptureWindow(const std::string& name, Screen* screen)
    {
        SetForegroundWindow(window_);
        SetCursorPos(0, 0);
        for (int i = 0; i < 100 && GetForegroundWindow() != window_; ++i) {
            PumpPending();
            Sleep(20);
        }
        EXPECT_EQ(GetForegroundWindow(), window_) << "the window did not come to the front";
        RECT place;
        GetWindowRect(window_, &place);
        Screen previous;
        for (int i = 0; i < 20; ++i) {
            PumpPending();
            RedrawWindow(window_, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW | RDW_ALLCHILDREN);
            GdiFlush();
            if (!CaptureScreen(name, screen)) return false;
            if (i > 0 && DifferingShare(previous, *screen, place) == 0.0) return true;
            previous = *screen;
        }
        ADD_FAILURE() << "two captures in a row never agreed";
        return false;
    }

    int dpi_ = 96;
    HWND window_ = nullptr;
    DataFolder data_;  // the window's, empty: the test fills the window itself
};

// This program carries the product's manifest and declares nothing at run time itself.
TEST_F(DpiWindow, TheSessionIsAtItsDpiAndTheManifestMakesTheProcessPerMonitorAware)
{
    HDC screen = GetDC(nullptr);
    EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), dpi_);
    ReleaseDC(nullptr, screen);
    HMODULE user = GetModuleHandleA("user32.dll");
    auto context = reinterpret_cast<HANDLE(WINAPI*)()>(
        reinterpret_cast<void*>(GetProcAddress(user, "GetThreadDpiAwarenessContext")));
    auto awareness = reinterpret_cast<int(WINAPI*)(HANDLE)>(
        reinterpret_cast<void*>(GetProcAddress(user, "GetAwarenessFromDpiAwarenessContext")));
    ASSERT_TRUE(context && awareness);
    EXPECT_EQ(awareness(context()), 2) << "not per-monitor aware";
}

TEST_F(DpiWindow, WindowAndControlsAreScaled)
{
    ExpectLaidOutAt(window_, dpi_);
    // The closed list box: its scaled height, or the least its font lets the system give it.
    HWND combo = GetDlgItem(window_, kComboId);
    RECT closed = ClientRectOf(combo);
    int text = static_cast<int>(Measure(combo, "1").cy);
    EXPECT_GE(closed.bottom - closed.top, text);
    EXPECT_LE(closed.bottom - closed.top, std::max(Times(20, dpi_) + kSlack, text + 8));
}

TEST_F(DpiWindow, NoTextIsLargerThanItsControl) { ExpectTextsFit(window_, dpi_); }

// The progress window's inside, its step, bar and Cancel where the scale puts them, their texts fitting.
void ExpectProgressAt(HWND progress, int dpi)
{
    RECT client;
    GetClientRect(progress, &client);
    EXPECT_NEAR(client.right, Times(264, dpi), kSlack);
    EXPECT_NEAR(client.bottom, Times(104, dpi), kSlack);
    const Expected children[] = {{201, {12, 10, 252, 32}}, {202, {12, 38, 252, 56}}, {IDCANCEL, {168, 66, 252, 94}}};
    for (const Expected& child : children) {
        SCOPED_TRACE("child " + std::to_string(child.id) + " at " + std::to_string(dpi) + " DPI");
        HWND control = GetDlgItem(progress, child.id);
        ASSERT_TRUE(control);
        ExpectNear(ClientRectOf(control), child.at96, dpi);
        if (child.id == 202) continue;
        RECT inside;
        GetClientRect(control, &inside);
        SIZE size = Measure(control, TextOf(control));
        EXPECT_LE(size.cx, inside.right);
        EXPECT_LE(size.cy, inside.bottom);
    }
}

TEST_F(DpiWindow, ProgressWindowIsScaledAndFollowsAMove)
{
    OpenProgressWindow(L"备份", window_, nullptr);
    JobReport report = {true, JobStep::Carrying, 1, 4, true};
    UpdateProgressWindow(report);
    HWND progress = FindWindowA("BrinkvaleProgress", nullptr);
    ASSERT_TRUE(progress);
    ExpectProgressAt(progress, dpi_);
    if (dpi_ == 96) {
        // At 96 DPI the skin's frame is the system's: the window has the size it always had.
        RECT expected = {0, 0, 264, 104}, outer;
        DWORD style = GetWindowLongA(progress, GWL_STYLE), exStyle = GetWindowLongA(progress, GWL_EXSTYLE);
        AdjustWindowRectEx(&expected, style, FALSE, exStyle);
        GetWindowRect(progress, &outer);
        EXPECT_EQ(outer.right - outer.left, expected.right - expected.left);
        EXPECT_EQ(outer.bottom - outer.top, expected.bottom - expected.top);
    }

    const int other = dpi_ == 96 ? 192 : 96;
    RECT outer;
    GetWindowRect(progress, &outer);
    RECT suggested = {outer.left, outer.top, outer.left + (outer.right - outer.left) * other / dpi_,
                      outer.top + (outer.bottom - outer.top) * other / dpi_};
    SendMessageA(progress, WM_DPICHANGED, MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&suggested));
    ExpectProgressAt(progress, other);
}

TEST_F(DpiWindow, CaptionButtonsAndCheckSquareAreDrawnAtTheScale)
{
    int percent = dpi_ * 100 / 96;
    Picture buttons, check;
    ASSERT_TRUE(PictureAt(percent, 3, &buttons)) << "no pictures at " << percent << "%";
    ASSERT_TRUE(PictureAt(percent, 1, &check));
    EXPECT_EQ(buttons.width, 6 * Times(16, dpi_));
    EXPECT_EQ(buttons.height, Times(14, dpi_));
    EXPECT_EQ(check.width, 6 * Times(13, dpi_));

    Screen screen;
    ASSERT_TRUE(CaptureWindow("dpi-" + std::to_string(dpi_) + "-window", &screen));

    RECT outer;
    GetWindowRect(window_, &outer);
    POINT client = {0, 0};
    ClientToScreen(window_, &client);
    int frame = client.x - outer.left;
    int width = Times(16, dpi_), height = Times(14, dpi_), gap = Times(2, dpi_);
    int captionTop = outer.top + frame, captionBottom = client.y;
    POINT close = {outer.right - frame - gap - width, (captionTop + captionBottom - height) / 2};
    POINT minimise = {close.x - gap - width, close.y};
    EXPECT_GT(FrameMatch(screen, buttons, 0, 6, close), 0.95) << "the close button";
    EXPECT_GT(FrameMatch(screen, buttons, 3, 6, minimise), 0.95) << "the minimise button";

    HWND box = GetDlgItem(window_, kSkipId);
    RECT boxRect;
    GetClientRect(box, &boxRect);
    POINT square = {0, (boxRect.bottom - Times(13, dpi_)) / 2};
    ClientToScreen(box, &square);
    EXPECT_GT(FrameMatch(screen, check, 3, 6, square), 0.95) << "the ticked check square";
}

// Between the skin's scales the next larger pictures are made smaller: the close button at 175%
// from the 200% ones, its outline where a button of 175% has it.
TEST_F(DpiWindow, BetweenTheSkinsScalesItsPicturesAreMadeSmaller)
{
    const int dpi = 168;
    Picture buttons;
    ASSERT_TRUE(PictureAt(200, 3, &buttons));
    const COLORREF outline = buttons.At(0, buttons.height / 2);
    RECT outer;
    GetWindowRect(window_, &outer);
    RECT suggested = {outer.left, outer.top, outer.left + Times(296, dpi), outer.top + Times(235, dpi)};
    SendMessageA(window_, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(&suggested));
    Screen screen;
    ASSERT_TRUE(CaptureWindow("dpi-" + std::to_string(dpi_) + "-moved-to-168", &screen));

    GetWindowRect(window_, &outer);
    POINT client = {0, 0};
    ClientToScreen(window_, &client);
    int frame = client.x - outer.left, width = MulDiv(16, dpi, 96), gap = MulDiv(2, dpi, 96);
    int right = outer.right - frame - gap, left = right - width, middle = (outer.top + frame + client.y) / 2;
    EXPECT_TRUE(NearColour(screen.At(left, middle), outline, 8)) << "the close button's left edge";
    EXPECT_TRUE(NearColour(screen.At(right - 1, middle), outline, 8)) << "its right edge";
    EXPECT_FALSE(NearColour(screen.At(left - 1, middle), outline, 8)) << "left of the button";
    EXPECT_FALSE(NearColour(screen.At(right, middle), outline, 8)) << "right of the button";
}

TEST_F(DpiWindow, AMoveToAnotherScaleLaysTheWindowOutAgain)
{
    const int other = dpi_ == 96 ? 144 : 96;
    HWND links = GetDlgItem(window_, kLinksId);
    int linksHeight = Measure(links, "访问官网|空间").cy;
    RECT outer;
    GetWindowRect(window_, &outer);
    RECT suggested = {outer.left, outer.top, outer.left + Times(296, other), outer.top + Times(235, other)};
    SendMessageA(window_, WM_DPICHANGED, MAKEWPARAM(other, other), reinterpret_cast<LPARAM>(&suggested));
    RECT now;
    GetWindowRect(window_, &now);
    EXPECT_EQ(now.left, suggested.left);
    EXPECT_EQ(now.top, suggested.top);
    ExpectLaidOutAt(window_, other);
    ExpectTextsFit(window_, other);
    // The links box took fonts of the same points at the new scale too.
    EXPECT_NEAR(Measure(links, "访问官网|空间").cy, linksHeight * other / dpi_, 3);

    Screen screen;
    ASSERT_TRUE(CaptureWindow("dpi-" + std::to_string(dpi_) + "-moved-to-" + std::to_string(other), &screen));
}

// The program itself: its manifest makes it aware of the scale, so it lays itself out for it.
TEST(DpiProgram, TheProgramLaysItselfOutAtTheScale)
{
    RecordedMachine machine("app-dpi");
    machine.RecordQq({"10001", "20002"});
    machine.RecordWinRar();
    Program program = StartBuilt("brinkvale.exe");
    ProgramGuard guard{program};
    HWND window = WaitForWindow(program.pid, kMainWindowClass, nullptr, kWait);
    ASSERT_TRUE(window);
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
    ExpectLaidOutAt(window, SessionDpi());
    Screen screen;
    CaptureScreen("dpi-" + std::to_string(SessionDpi()) + "-program", &screen);
}

TEST(DpiProgram, TheManifestDeclaresPerMonitorAwareness)
{
    HMODULE program = LoadLibraryExA(BinPath("brinkvale.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_TRUE(program);
    HRSRC found = FindResourceA(program, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));
    ASSERT_TRUE(found) << "no manifest";
    const char* text = static_cast<const char*>(LockResource(LoadResource(program, found)));
    std::string manifest(text, SizeofResource(program, found));
    FreeLibrary(program);
    EXPECT_NE(manifest.find(">PerMonitorV2, PerMonitor</dpiAwareness>"), std::string::npos);
    EXPECT_NE(manifest.find(">true/pm</dpiAware>"), std::string::npos);
}

}  // namespace
