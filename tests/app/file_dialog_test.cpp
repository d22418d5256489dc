// The file dialog component through the real Open and Save dialogs, answered as a user would.
#include <gtest/gtest.h>
#include "app_fixture.h"
#include <commdlg.h>
#include "app/file_dialog.h"

namespace {

const DWORD kWait = 30000;

class FileDialogTest : public ::testing::Test {
protected:
    // One dialog per entry, in order: "open" or "save", with ":" and a proposed name when given.
    Program Start(const std::vector<std::string>& dialogs)
    {
        std::string arguments = "\"" + result_ + "\"";
        for (const std::string& dialog : dialogs) arguments += " \"" + dialog + "\"";
        return StartBuilt("app_file_dialog_host.exe", arguments);
    }
    // What each dialog returned: "1 " and the chosen path, or "0".
    std::vector<std::string> Results(Program& program)
    {
        EXPECT_EQ(ExitCodeWithin(program, kWait), 0);
        std::vector<std::string> lines;
        std::string text = ReadFileBytes(result_);
        for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
            lines.push_back(text.substr(start, end - start));
        return lines;
    }
    // The dialog, once the one before it has gone.
    HWND NextDialog(DWORD pid, HWND previous)
    {
        for (DWORD start = GetTickCount(); previous && IsWindow(previous) && GetTickCount() - start < kWait;) Sleep(20);
        return WaitForFileDialog(pid, kWait);
    }

    ScratchDir scratch_{"app-dialog"};
    std::string result_ = scratch_ / "result.txt";
};

// A dialog starts from the name proposed to it, else from the name proposed or accepted last:
// what a cancelled Save left is what the next Open shows.
TEST_F(FileDialogTest, StartsFromTheProposedOrTheLastName)
{
    struct Case {
        const char* name;
        std::vector<std::string> dialogs;
        std::vector<std::string> shown;
    } cases[] = {
        {"save proposes the account", {"save:10001"}, {"10001"}},
        {"open on first use", {"open"}, {""}},
        {"open after a cancelled save", {"save:10001", "open"}, {"10001", "10001"}},
        {"save after a cancelled open of an earlier name", {"open:old.qq", "save"}, {"old.qq", "old.qq"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Program program = Start(c.dialogs);
        ProgramGuard guard{program};
        HWND dialog = nullptr;
        for (const std::string& expected : c.shown) {
            dialog = NextDialog(program.pid, dialog);
            ASSERT_TRUE(dialog);
            EXPECT_EQ(FileDialogName(dialog), expected);
            ASSERT_TRUE(CancelFileDialog(program.pid, kWait));
        }
        EXPECT_EQ(Results(program), std::vector<std::string>(c.shown.size(), "0"));
    }
}

TEST_F(FileDialogTest, AcceptedNamesComeBackAsFullPaths)
{
    struct Case {
        const char* name;
        const char* dialog;
        const char* existing;  // a file there before, or null
        const char* typed;
        bool replaceQuestion;  // the dialog asks before replacing; the answer is yes
        const char* expected;
    } cases[] = {
        {"save adds the extension to a typed name", "save:10001", nullptr, "my backup", false, "my backup.qq"},
        {"save over an existing file asks first", "save:10001", "old.qq", "old.qq", true, "old.qq"},
        {"open takes an existing file", "open", "10001.qq", "10001.qq", false, "10001.qq"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.existing) WriteFileBytes(scratch_ / c.existing, "backup");
        Program program = Start({c.dialog});
        ProgramGuard guard{program};
        ASSERT_TRUE(AnswerFileDialog(program.pid, scratch_ / c.typed, kWait));
        if (c.replaceQuestion) {
            MessageBoxInfo question;
            ASSERT_TRUE(WaitForMessageBox(program.pid, kWait, &question)) << "no question before replacing";
            PressDialogButton(question.hwnd, IDYES);
        }
        EXPECT_EQ(Results(program), std::vector<std::string>{"1 " + scratch_ / c.expected});
    }
}

TEST_F(FileDialogTest, DialogIsOwnedByTheWindowAndBlocksIt)
{
    Program program = Start({"save:10001"});
    ProgramGuard guard{program};
    HWND dialog = WaitForFileDialog(program.pid, kWait);
    ASSERT_TRUE(dialog);
    HWND window = FindProcessWindow(program.pid, kMainWindowClass, nullptr);
    ASSERT_TRUE(window);
    EXPECT_EQ(GetWindow(dialog, GW_OWNER), window);
    EXPECT_FALSE(IsWindowEnabled(window));
    ASSERT_TRUE(CancelFileDialog(program.pid, kWait));
    Results(program);
}

TEST_F(FileDialogTest, OpenRefusesAMissingFile)
{
    Program program = Start({"open:old.qq"});
    ProgramGuard guard{program};
    ASSERT_TRUE(AnswerFileDialog(program.pid, scratch_ / "missing.qq", kWait));
    MessageBoxInfo refusal;
    ASSERT_TRUE(WaitForMessageBox(program.pid, kWait, &refusal)) << "the missing file was not refused";
    PressDialogButton(refusal.hwnd, IDOK);
    ASSERT_TRUE(CancelFileDialog(program.pid, kWait));
    EXPECT_EQ(Results(program), std::vector<std::string>{"0"});
}

// Windows documents "file must exist" for the Open dialog only; in a Save dialog it may refuse a
// new name, and Wine ignores it there, so no dialog test here would show that.
TEST(FileDialogFlags, OnlyOpenDemandsAnExistingFile)
{
    EXPECT_TRUE(FileDialogFlags(Open) & OFN_FILEMUSTEXIST);
    EXPECT_FALSE(FileDialogFlags(Save) & OFN_FILEMUSTEXIST);
    EXPECT_EQ(FileDialogFlags(Open) & ~OFN_FILEMUSTEXIST, FileDialogFlags(Save)) << "every other setting is shared";
}

}  // namespace
