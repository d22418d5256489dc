/*
 * Runs the sys_probe program as a child process for each scenario and checks what a user sees and
 * what the program leaves behind. It checks the message boxes, found by process id and answered by
 * button, key or close. It also checks the exit code and the lines the probe appends to the file
 * named by BV_PROBE_OUT. Start launches the probe with that variable pointing into a scratch
 * folder. Tests that start it more than once call CloseProgram between runs, and TearDown kills
 * whatever is still running.
 */
#include <gtest/gtest.h>
#include "driver/driver.h"
#include "support/test_support.h"
#include "support/wide_tree.h"

namespace {

// The one wait limit used both for a box to appear and for the program to end.
const DWORD kBoxWait = 20000;
// The exit code every fatal-box test expects once OK is pressed: all 32 bits set.
const DWORD kFatalExit = 0xFFFFFFFF;

class SysProbe : public ::testing::Test {
protected:
    ScratchDir dir_{"sys-probe"};
    Program program_;

    void TearDown() override { KillProgram(program_); }

    std::string Output() const { return dir_ / "out.txt"; }

    void Start(const std::string& arguments, const std::string& exe = "")
    {
        // An empty exe runs the probe from the bin folder; PlantedSystemLibrariesAreNotLoaded
        // passes its renamed copy instead.
        std::string path = exe.empty() ? BinPath("sys_probe.exe") : exe;
        // BV_PROBE_OUT is handed to the child so the probe's AppendOutput writes into this test's
        // scratch folder.
        program_ = StartProgram("\"" + path + "\" " + arguments, "", {"BV_PROBE_OUT=" + Output()});
        ASSERT_NE(program_.process, nullptr) << arguments;
    }

    MessageBoxInfo Box()
    {
        MessageBoxInfo box;
        // A missing box is recorded as a failure, but the default-constructed info is still
        // returned, so the caller goes on.
        EXPECT_TRUE(WaitForMessageBox(program_.pid, kBoxWait, &box)) << "no box appeared";
        return box;
    }

    DWORD ExitCode()
    {
        DWORD code = 0;
        EXPECT_TRUE(WaitForExit(program_, kBoxWait, &code)) << "the program did not end";
        return code;
    }

    // The fatal box: its text, title, one OK button and the error icon; then the exit code.
    void ExpectFatalBox(const std::string& text)
    {
        MessageBoxInfo box = Box();
        EXPECT_EQ(box.title, "错误");
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.buttons.size(), 1u);
        EXPECT_TRUE(box.hasIcon);
        PressDialogButton(box.hwnd, IDOK);
        EXPECT_EQ(ExitCode(), kFatalExit);
    }
};

TEST_F(SysProbe, ShowMessageResults)
{
    enum Answer { PressOk, PressCancel, PressEscape, CloseBox };
    // The expected code follows the answer. OK gives 0. Cancel, Esc and the close box give 1 when
    // there is a Cancel button, and 0 when OK is the only button.
    struct Case {
        const char* name;
        const char* buttons;
        Answer answer;
        size_t buttonCount;
        DWORD expected;
    } cases[] = {
        {"OK of OK/Cancel", "okcancel", PressOk, 2, 0},
        {"Cancel of OK/Cancel", "okcancel", PressCancel, 2, 1},
        {"Esc in OK/Cancel", "okcancel", PressEscape, 2, 1},
        {"close box of OK/Cancel", "okcancel", CloseBox, 2, 1},
        {"OK of OK only", "ok", PressOk, 1, 0},
        {"Esc in OK only", "ok", PressEscape, 1, 0},
        {"close box of OK only", "ok", CloseBox, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start(std::string("message ") + c.buttons);
        MessageBoxInfo box = Box();
        EXPECT_EQ(box.title, "信息：");
        EXPECT_EQ(box.text, "探针消息：请选择");
        EXPECT_EQ(box.buttons.size(), c.buttonCount);
        EXPECT_FALSE(box.hasIcon);
        switch (c.answer) {
        case PressOk: PressDialogButton(box.hwnd, IDOK); break;
        case PressCancel: PressDialogButton(box.hwnd, IDCANCEL); break;
        case PressEscape: PressKey(GetDlgItem(box.hwnd, IDOK), VK_ESCAPE); break;
        case CloseBox: CloseDialog(box.hwnd); break;
        }
        EXPECT_EQ(ExitCode(), c.expected);
        // Each row starts a fresh probe, so the previous one is closed before the next Start
        // replaces program_.
        CloseProgram(program_);
    }
}

TEST_F(SysProbe, ListPositionOutsideTheListIsFatal)
{
    // Position 0 or below gives error code 4. On the probe's empty list even position 1 is past
    // the end, and it gives code 1 with its own message.
    struct Case {
        const char* position;
        const char* text;
    } cases[] = {
        {"0", "运行时出错!\r\n\r\n错误代码：4\r\n\r\n错误信息：数组成员引用下标必须大于等于1\r\n"},
        {"-3", "运行时出错!\r\n\r\n错误代码：4\r\n\r\n错误信息：数组成员引用下标必须大于等于1\r\n"},
        {"1", "运行时出错!\r\n\r\n错误代码：1\r\n\r\n错误信息：数组成员引用下标超出定义范围\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        Start(std::string("listat ") + c.position);
        ExpectFatalBox(c.text);
        CloseProgram(program_);
    }
}

TEST_F(SysProbe, FatalErrorSkipsTheExitCallback)
{
    // The text after the scenario name becomes the fatal message; the probe sets an exit callback
    // and a window release before failing.
    Start("fatal 探针故障");
    ExpectFatalBox("运行时出错!\r\n\r\n错误信息：探针故障\r\n");
    // The window and libraries are still released; the program's own clean-up is not run.
    EXPECT_EQ(ReadFileBytes(Output()), "window\n");
}

TEST_F(SysProbe, FatalErrorWithoutCodeOrMessageShowsTheHeaderOnly)
{
    // With no second argument the probe passes empty text, and the box then holds only the header
    // and its blank line.
    Start("fatal");
    ExpectFatalBox("运行时出错!\r\n\r\n");
}

TEST_F(SysProbe, RefusedAllocationNamesTheBytes)
{
    Start("allocate");
    // The same expression the probe uses for its request, so the number in the text matches on
    // either pointer width.
    ExpectFatalBox("运行时出错!\r\n\r\n错误信息：分配 " + std::to_string(static_cast<size_t>(-1) / 16 * 15) +
                   " 字节内存失败!\r\n");
}

TEST_F(SysProbe, EndProgramRunsTheExitCallbackOnce)
{
    DWORD code = 0;
    Start("exit-callback");
    ASSERT_TRUE(WaitForExit(program_, kBoxWait, &code));
    // Code 7 is what the probe passes to EndProgram; the file shows the callback ran once, before
    // the window release.
    EXPECT_EQ(code, 7u);
    EXPECT_EQ(ReadFileBytes(Output()), "callback\nwindow\n");
    CloseProgram(program_);

    // A callback that ends the program itself is not run a second time.
    DeleteFileW(Wide(Output()).c_str());
    // Output was deleted just above so the two runs' lines do not stack. Here the callback's own
    // EndProgram(9) sets the final code, yet "callback" must still appear only once.
    Start("exit-callback-reenter");
    ASSERT_TRUE(WaitForExit(program_, kBoxWait, &code));
    EXPECT_EQ(code, 9u);
    EXPECT_EQ(ReadFileBytes(Output()), "callback\nwindow\n");
}

TEST_F(SysProbe, MissingLibraryOrEntryIsFatal)
{
    // Three ways an entry can fail to resolve: a named library that cannot be found, a system
    // library without the entry, and an entry with no library name. The last one's text leaves the
    // library out.
    struct Case {
        const char* scenario;
        const char* text;
    } cases[] = {
        {"missing-library",
         "运行时出错!\r\n\r\n错误信息：无法找到指定DLL库文件“bv_missing_library.dll”中的输出命令“BvMissingEntry”\r\n"},
        {"missing-kernel32-entry",
         "运行时出错!\r\n\r\n错误信息：无法找到指定DLL库文件“kernel32”中的输出命令“BvMissingEntry”\r\n"},
        {"missing-entry", "运行时出错!\r\n\r\n错误信息：无法找到指定DLL库文件中的输出命令“BvMissingEntry”\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scenario);
        Start(c.scenario);
        ExpectFatalBox(c.text);
        CloseProgram(program_);
    }
}

TEST_F(SysProbe, SystemEntriesResolve)
{
    // The probe writes the image name it finds for its own process id, which must be the exe name
    // alone.
    Start("process-list");
    EXPECT_EQ(ExitCode(), 0u);
    EXPECT_EQ(ReadFileBytes(Output()), "sys_probe.exe\n");
    CloseProgram(program_);
    // The probe calls SHChangeNotify through an external entry and ends with 0 only if the call
    // returned.
    Start("shell-notify");
    EXPECT_EQ(ExitCode(), 0u);
}

// Wine itself prefers its own copy of a system library, whatever the program asks for. A probe
// copy that Wine is told to give the native mpr.dll first loads a planted one wherever it looks
// beside itself, as a program on Windows would; this is how the test can see a wrong load.
TEST_F(SysProbe, PlantedSystemLibrariesAreNotLoaded)
{
    const std::string nativeName = "bv_native_probe.exe";
    // The override below is set under a key named for this exe file name, so it applies only to
    // the renamed copy; the guard holds that key for the test.
    RegistryKeyGuard nativeFirst(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\" + nativeName);
    SetRegistryString(HKEY_CURRENT_USER, "Software\\Wine\\AppDefaults\\" + nativeName + "\\DllOverrides", "mpr",
                      "native,builtin");
    std::string probe = dir_ / nativeName;
    std::string plant = BinDir() + "\\sys_plant\\bv_plant.dll";
    std::string marker = dir_ / "loaded.txt";
    ASSERT_TRUE(CopyFileW(Wide(BinPath("sys_probe.exe")).c_str(), Wide(probe).c_str(), FALSE));
    // The one planted library is copied beside the probe copy under each name the probe might
    // load. The test takes loaded.txt appearing as proof that one of them was loaded.
    for (const char* name : {"shell32.dll", "kernel32.dll", "mpr.dll", "bv_marker.dll"}) {
        ASSERT_TRUE(CopyFileW(Wide(plant).c_str(), Wide((dir_ / name)).c_str(), FALSE)) << name;
    }
    auto run = [&](const std::string& arguments) {
        // The marker is deleted before each run so that a file left by an earlier run is not taken
        // for a load.
        DeleteFileW(Wide(marker).c_str());
        Start(arguments, probe);
        DWORD code = ExitCode();
        CloseProgram(program_);
        return code;
    };

    // The test can see a load: the planted library by its full path, and under a name of its own.
    EXPECT_EQ(run("load " + (dir_ / "mpr.dll")), 0u);
    EXPECT_TRUE(PathExists(marker)) << "the planted library did not load by its full path";
    EXPECT_EQ(run("library-notify"), 0u);
    EXPECT_TRUE(PathExists(marker)) << "a library of its own name is looked for beside the program";

    // A named system library, and the list tried for an empty name, come from the system folder.
    struct Case {
        // The "" row reaches the probe as an empty library name, which exercises the list of
        // libraries tried for an entry with no library.
        const char* arguments;
    } cases[] = {{"resolve mpr WNetGetConnectionA"}, {"resolve \"\" WNetGetConnectionA"}, {"shell-notify"},
                 {"process-list"}};
    for (const Case& c : cases) {
        EXPECT_EQ(run(c.arguments), 0u) << c.arguments;
        // Each run must end with 0 and leave no marker, so the entry came from the system library
        // and not from a copy beside the probe.
        EXPECT_FALSE(PathExists(marker)) << c.arguments;
    }
}

}  // namespace
