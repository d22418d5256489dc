#include <gtest/gtest.h>
#include <windows.h>
#include <vector>
#include "program_start.h"
#include "screen_capture.h"

namespace {

// Wine keeps only the DOS attributes it can store and reports every plain file as archived,
// so under Wine "hidden only" reads as hidden plus the archive bit.
DWORD HiddenOnlyAsReported()
{
    bool wine = GetProcAddress(GetModuleHandleA("ntdll"), "wine_get_version") != nullptr;
    return wine ? DWORD(FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE) : DWORD(FILE_ATTRIBUTE_HIDDEN);
}

FILETIME WrittenAt(const std::string& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data = {};
    GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data);
    return data.ftLastWriteTime;
}

bool SameTime(FILETIME a, FILETIME b) { return CompareFileTime(&a, &b) == 0; }

// The caption of the program's window: where the skin and the system look differ most.
RECT CaptionOf(HWND window)
{
    RECT frame = ScreenRect(window);
    POINT client = {0, 0};
    ClientToScreen(window, &client);
    return RECT{frame.left + 4, frame.top + 4, frame.right - 50, client.y - 2};
}

// The opaque pixels of the program's own small icon, as DrawIconEx draws it: where the icon drawn
// over black and over white agree, the background does not show through.
struct IconPixel {
    int x, y;
    COLORREF colour;
};
std::vector<IconPixel> OpaqueIconPixels(const std::string& exe, int size)
{
    std::vector<IconPixel> pixels;
    HMODULE module = LoadLibraryExA(exe.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!module) return pixels;
    HICON icon = static_cast<HICON>(LoadImageW(module, L"DEFAULT_ICON", IMAGE_ICON, size, size, 0));
    HDC dcs[2] = {CreateCompatibleDC(nullptr), CreateCompatibleDC(nullptr)};
    BITMAPINFO info = {};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), size, -size, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits[2] = {};
    HBITMAP bitmaps[2];
    for (int i = 0; i < 2; ++i) {
        bitmaps[i] = CreateDIBSection(dcs[i], &info, DIB_RGB_COLORS, &bits[i], nullptr, 0);
        SelectObject(dcs[i], bitmaps[i]);
        RECT all = {0, 0, size, size};
        FillRect(dcs[i], &all, static_cast<HBRUSH>(GetStockObject(i == 0 ? BLACK_BRUSH : WHITE_BRUSH)));
        if (icon) DrawIconEx(dcs[i], 0, 0, icon, size, size, 0, nullptr, DI_NORMAL);
    }
    GdiFlush();
    for (int y = 0; y < size && icon; ++y)
        for (int x = 0; x < size; ++x) {
            const unsigned char* black = static_cast<unsigned char*>(bits[0]) + (y * size + x) * 4;
            const unsigned char* white = static_cast<unsigned char*>(bits[1]) + (y * size + x) * 4;
            if (black[0] == white[0] && black[1] == white[1] && black[2] == white[2])
                pixels.push_back({x, y, RGB(black[2], black[1], black[0])});
        }
    for (int i = 0; i < 2; ++i) {
        DeleteDC(dcs[i]);
        DeleteObject(bitmaps[i]);
    }
    if (icon) DestroyIcon(icon);
    FreeLibrary(module);
    return pixels;
}

// Whether the icon's opaque pixels all show somewhere in the area.
bool ShowsIcon(const Screen& screen, const RECT& area, const std::vector<IconPixel>& icon)
{
    for (int top = area.top; top < area.bottom; ++top)
        for (int left = area.left; left < area.right; ++left) {
            bool all = true;
            for (const IconPixel& p : icon)
                if (!NearColour(screen.At(left + p.x, top + p.y), p.colour, 8)) {
                    all = false;
                    break;
                }
            if (all) return true;
        }
    return false;
}

// The title bar draws the program's own small icon, which the window's class carries.
TEST(SkinProgram, TheCaptionShowsTheProgramsIcon)
{
    ProgramFolder program;
    HWND window = program.Start();
    ASSERT_NE(window, nullptr);
    std::vector<IconPixel> icon = OpaqueIconPixels(program.exe(), GetSystemMetrics(SM_CXSMICON));
    ASSERT_GT(icon.size(), 40u) << "the program's icon could not be read";
    ASSERT_TRUE(BringToFront(window));
    Screen shot;
    ASSERT_TRUE(CaptureScreen("program-caption-icon", &shot, window));
    EXPECT_TRUE(ShowsIcon(shot, CaptionOf(window), icon));
    EXPECT_TRUE(program.Close());
}

TEST(SkinProgram, FirstStartWritesTheEngineHiddenAndSecondStartLeavesIt)
{
    ProgramFolder program;
    ASSERT_NE(program.Start(), nullptr);
    ASSERT_TRUE(program.Close());
    ASSERT_TRUE(PathExists(program.library()));
    EXPECT_EQ(GetFileAttributesA(program.library().c_str()), HiddenOnlyAsReported());
    std::string written = ReadFileBytes(program.library());
    EXPECT_EQ(written, ReadFileBytes(BinPath("SkinH_EL.dll"))) << "byte for byte the engine the program carries";

    FILETIME first = WrittenAt(program.library());
    Sleep(1100);  // the file times must be able to differ
    ASSERT_NE(program.Start(), nullptr);
    ASSERT_TRUE(program.Close());
    EXPECT_TRUE(SameTime(WrittenAt(program.library()), first)) << "the second start rewrote the library";
    EXPECT_EQ(GetFileAttributesA(program.library().c_str()), HiddenOnlyAsReported());
}

TEST(SkinProgram, AVisibleLibraryPlacedByHandKeepsItsAttributes)
{
    ProgramFolder program;
    ASSERT_TRUE(CopyFileA(BinPath("SkinH_EL.dll").c_str(), program.library().c_str(), FALSE));
    SetFileAttributesA(program.library().c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    FILETIME placed = WrittenAt(program.library());
    ASSERT_NE(program.Start(), nullptr);
    ASSERT_TRUE(program.Close());
    EXPECT_EQ(GetFileAttributesA(program.library().c_str()),
              static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_TRUE(SameTime(WrittenAt(program.library()), placed));
    SetFileAttributesA(program.library().c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Whatever else bears the engine's name beside the program (a file dropped into Downloads next to
// it, say) is never loaded: the program's own engine is written in its place and the window is
// skinned; where that cannot be done, the window opens unskinned.
TEST(SkinProgram, AForeignLibraryUnderTheEnginesNameIsNeverLoaded)
{
    const std::string planted = ReadFileBytes(BinPath("sys_plant\\bv_plant.dll"));
    ASSERT_FALSE(planted.empty());
    struct Case {
        const char* name;
        std::string content;
        DWORD attributes;
        bool heldByAnotherProgram;  // open without write sharing: it cannot be replaced
    } cases[] = {
        {"not a library", "this is no DLL", FILE_ATTRIBUTE_NORMAL, false},
        {"a library without the entry, hidden and read-only", ReadFileBytes("C:\\windows\\system32\\msimg32.dll"),
         FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_READONLY, false},
        {"a planted library", planted, FILE_ATTRIBUTE_NORMAL, false},
        {"a planted library that cannot be replaced", planted, FILE_ATTRIBUTE_NORMAL, true},
    };
    Screen skinned;
    {
        ProgramFolder program;
        HWND window = program.Start();
        ASSERT_NE(window, nullptr);
        // The caption's look depends on whether the window is active.
        ASSERT_TRUE(BringToFront(window));
        ASSERT_TRUE(CaptureScreen("program-skinned", &skinned, window));
        EXPECT_TRUE(program.Close());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_FALSE(c.content.empty());
        ProgramFolder program;
        WriteFileBytes(program.library(), c.content);
        SetFileAttributesA(program.library().c_str(), c.attributes);
        HANDLE held = c.heldByAnotherProgram ? CreateFileA(program.library().c_str(), GENERIC_READ, FILE_SHARE_READ,
                                                           nullptr, OPEN_EXISTING, 0, nullptr)
                                             : INVALID_HANDLE_VALUE;
        HWND window = program.Start();
        ASSERT_NE(window, nullptr) << "the window opens";
        MessageBoxInfo box;
        EXPECT_FALSE(WaitForMessageBox(program.program.pid, 500, &box)) << "no error box: " << box.text;
        Screen shown;
        ASSERT_TRUE(BringToFront(window));
        ASSERT_TRUE(CaptureScreen("program-foreign-library", &shown, window));
        double differing = DifferingShare(shown, skinned, CaptionOf(window));
        EXPECT_TRUE(program.Close());
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        EXPECT_FALSE(PathExists(program.folder() + "\\loaded.txt")) << "the foreign library was loaded";
        if (c.heldByAnotherProgram) {
            EXPECT_GT(differing, 0.3) << "the caption is the system's";
            EXPECT_TRUE(ReadFileBytes(program.library()) == c.content) << "the held file was changed";
        } else {
            EXPECT_LT(differing, 0.1) << "the caption is the skin's";
            EXPECT_TRUE(ReadFileBytes(program.library()) == ReadFileBytes(BinPath("SkinH_EL.dll")))
                << "the program's own engine was not written in its place";
            EXPECT_EQ(GetFileAttributesA(program.library().c_str()), HiddenOnlyAsReported());
        }
        SetFileAttributesA(program.library().c_str(), FILE_ATTRIBUTE_NORMAL);
    }
}

}  // namespace
