// The program on a PC shared with another Windows user: WinRAR recorded only for the whole
// machine, and another signed-in user's QQ running, which this user can neither end nor needs to.
#include "ops_fixture.h"

#include <chrono>

namespace {

const char* const kAppPathKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\WinRAR.exe";

class OtherUser : public OpsWorld {
protected:
    RegistryKeyGuard appPath32_{HKEY_LOCAL_MACHINE, kAppPathKey};
    RegistryKeyGuard appPath64_{HKEY_LOCAL_MACHINE, kAppPathKey, KEY_WOW64_64KEY};
};

// A user who never ran WinRAR: no value of its own, only the machine's App Paths entry of a
// 32-bit WinRAR in a folder the per-user value could never name.
TEST_F(OtherUser, WinRarOfTheMachineIsFoundAndPacks)
{
    const std::string program = *root_ / "Program Files (x86)\\WinRAR\\WinRAR.exe";
    MakeFolders(*root_ / "Program Files (x86)\\WinRAR");
    ASSERT_TRUE(CopyFileW(Wide(BinPath("standin\\winrar\\WinRAR.exe")).c_str(), Wide(program).c_str(), FALSE));
    DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\WinRAR SFX");
    SetRegistryString(HKEY_LOCAL_MACHINE, kAppPathKey, "", program);

    StartWindow();
    Click("备份数据");
    ASSERT_TRUE(AnswerFileDialog(program_.pid, backups_ + "\\12345.qq", 20000));
    EXPECT_EQ(NextMessage(), kBackupDone);
    EXPECT_EQ(ArchiverLog().rfind("\"" + program + "\" a ", 0), 0u) << ArchiverLog();
    ASSERT_TRUE(ExtractWithPython(backups_ + "\\12345.qq", *root_ / "unpacked"));
    EXPECT_EQ(ReadFileBytes(*root_ / "unpacked\\12345\\Info.db"), "profile");
    CloseWindowAndWait();
}

// Another user's QQ is in the process list but cannot be opened: no prompt, no wait, no refusal;
// the Save dialog follows the click at once and that QQ keeps running.
TEST_F(OtherUser, QqOfAnotherUserDoesNotStandInTheWay)
{
    // The program built with a process list in which every QQ.exe is another user's.
    ASSERT_TRUE(CopyFileW(Wide(BinPath("ops_other_user_probe.exe")).c_str(), Wide((appDir_ + "\\brinkvale.exe")).c_str(), FALSE));
    Program qq = StartProgram("\"" + BinPath("standin\\qq\\QQ.exe") + "\" 120");
    ASSERT_NE(qq.process, nullptr);
    StartWindow();

    auto clicked = std::chrono::steady_clock::now();
    Click("备份数据");
    HWND dialog = WaitForFileDialog(program_.pid, 20000);
    auto shown = std::chrono::steady_clock::now();
    MessageBoxInfo box;
    if (!dialog && WaitForMessageBox(program_.pid, 0, &box)) ADD_FAILURE() << "instead of the dialog: " << box.text;
    ASSERT_NE(dialog, nullptr);
    EXPECT_LT(shown - clicked, std::chrono::seconds(4)) << "the click froze the window before the dialog";

    ASSERT_TRUE(AnswerFileDialog(program_.pid, backups_ + "\\12345.qq", 20000));
    EXPECT_EQ(NextMessage(), kBackupDone);
    DWORD code = 0;
    EXPECT_FALSE(WaitForExit(qq, 0, &code)) << "the other user's QQ was ended";
    CloseWindowAndWait();
    KillProgram(qq);
}

}  // namespace
