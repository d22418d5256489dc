#include <gtest/gtest.h>
#include <windows.h>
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
