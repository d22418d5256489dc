// Backups and restores as jobs, through the real program: the window answers throughout, the
// progress window shows the step (on its own for a restore opened from the shell), Cancel at any
// step before the swap leaves everything as it was, and closing the window during a job asks.
#include "ops_fixture.h"

namespace {

const char kProgressClass[] = "BrinkvaleProgress";
const char kStopAndClose[] = "备份或还原正在进行中，确定要停止并关闭本软件吗？";
const char kSlowArchiver[] = "BRINKVALE_ARCHIVER_DELAY_MS=3000";

class JobWindow : public OpsWorld {
protected:
    // Enough small files that the program's own steps over them take a while.
    void AddFiles(const std::string& folder, int count)
    {
        MakeFolders(folder);
        for (int i = 0; i < count; ++i) WriteFileBytes(folder + "\\f" + std::to_string(i) + ".dat", std::to_string(i));
    }
    HWND Progress() const { return FindProcessWindow(program_.pid, kProgressClass, nullptr); }
    // The step the progress window shows, once it shows this one; null when it never did.
    HWND WaitForStep(const std::string& step, DWORD timeoutMs = 60000)
    {
        for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(20)) {
            HWND progress = Progress();
            if (!progress) continue;
            for (const ControlInfo& control : ListControls(progress))
                if (control.className == "Static" && control.text == step) return progress;
        }
        return nullptr;
    }
    void PressCancel(HWND progress)
    {
        for (const ControlInfo& control : ListControls(progress))
            if (control.className == "Button") ClickButton(control.hwnd);
    }
    // Samples the window with WM_NULL until the program shows a message; the slowest answer, or
    // -1 when one sample got none at all. How fast it answers is the benchmark's figure: a busy
    // machine may take its time, a window whose thread does the job's work never answers.
    long SlowestAnswerUntilMessage(DWORD timeoutMs = 120000)
    {
        long slowest = 0;
        for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(100)) {
            MessageBoxInfo box;
            if (WaitForMessageBox(program_.pid, 0, &box)) return slowest;
            DWORD asked = GetTickCount();
            DWORD_PTR ignored = 0;
            if (!SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, &ignored)) return -1;
            slowest = std::max<long>(slowest, long(GetTickCount() - asked));
        }
        return slowest;
    }
    // While the archiver is held, the job is sure to be running: the window answers then, or its
    // thread is the one waiting for the job. Then the archiver goes on.
    bool AnswersWhileTheArchiverIsHeld()
    {
        bool held = WaitForFile(goOn_ + ".held", kWaitMs);
        DWORD_PTR ignored = 0;
        bool answered = held && SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_NORMAL, kWaitMs, &ignored);
        WriteFileBytes(goOn_, "");
        return answered;
    }
    void HoldTheNextArchiver()
    {
        DeleteFileA(goOn_.c_str());
        DeleteFileA((goOn_ + ".held").c_str());
    }
    static const DWORD kWaitMs = 60000;
    std::string goOn_;
    std::map<std::string, std::string> Staging() const
    {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        return SnapshotTree(std::string(temp) + "Brinkvale");
    }
};

TEST_F(JobWindow, TheWindowAnswersThroughoutABackupAndARestore)
{
    AddFiles(Account() + "\\Msg", 1500);
    goOn_ = *root_ / "archiver-go-on";
    HoldTheNextArchiver();
    StartWindow({"BRINKVALE_ARCHIVER_HOLD_UNTIL=" + goOn_});
    Click("备份数据");
    ASSERT_TRUE(AnswerFileDialog(program_.pid, backups_ + "\\12345.qq", 20000));
    EXPECT_TRUE(AnswersWhileTheArchiverIsHeld()) << "the window did not answer while the backup packed";
    long backup = SlowestAnswerUntilMessage();
    EXPECT_EQ(NextMessage(), kBackupDone);
    HoldTheNextArchiver();
    Click("还原数据");
    ASSERT_TRUE(AnswerFileDialog(program_.pid, backups_ + "\\12345.qq", 20000));
    EXPECT_TRUE(AnswersWhileTheArchiverIsHeld()) << "the window did not answer while the restore unpacked";
    long restore = SlowestAnswerUntilMessage();
    EXPECT_EQ(NextMessage(), kRestoreDone);
    printf("slowest answer to WM_NULL: %ld ms in the backup, %ld ms in the restore\n", backup, restore);
    EXPECT_GE(backup, 0) << "the window stopped answering during the backup";
    EXPECT_GE(restore, 0) << "the window stopped answering during the restore";
    CloseWindowAndWait();
}

// Cancel while each step runs: the account, an earlier backup at the chosen path, the ".qq" file
// and the program's own folders are exactly as they were, and nothing is said.
TEST_F(JobWindow, CancelAtEachStepLeavesEverythingAsBefore)
{
    struct Case {
        const char* step;
        bool restore;
        bool ticked;
    } cases[] = {
        {"正在压缩……", false, false},
        {"正在解压……", true, false},
        {"正在保留账号中新增的文件……", true, false},
    };
    const std::string backup = MakeBackup(backups_ + "\\12345.qq");
    const std::string backupBytes = ReadFileBytes(backup);
    // Newer data the restore would carry across, and files enough for the taking aside.
    AddFiles(Account() + "\\Msg", 4000);
    const auto account = SnapshotTree(Account());
    const std::string earlier = backups_ + "\\earlier.qq";
    WriteFileBytes(earlier, "an earlier backup");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        bool slowArchiver = std::string(c.step) == "正在压缩……" || std::string(c.step) == "正在解压……";
        StartWindow(slowArchiver ? std::vector<std::string>{kSlowArchiver} : std::vector<std::string>{});
        if (!c.ticked && !c.restore) Click("不备份聊天内容中的图片");
        Click(c.restore ? "还原数据" : "备份数据");
        ASSERT_TRUE(AnswerFileDialog(program_.pid, c.restore ? backup : earlier, 20000));
        MessageBoxInfo replace;  // the save dialog asks before an existing file is replaced
        if (!c.restore && WaitForMessageBox(program_.pid, 5000, &replace)) PressDialogButton(replace.hwnd, IDYES);
        HWND progress = WaitForStep(c.step);
        ASSERT_NE(progress, nullptr) << "the step was never shown";
        PressCancel(progress);
        EXPECT_TRUE(NoMessageFor(3000)) << "a stopped job says nothing";
        EXPECT_FALSE(Progress());
        EXPECT_EQ(SnapshotTree(Account()), account);
        EXPECT_EQ(ReadFileBytes(earlier), "an earlier backup");
        EXPECT_EQ(ReadFileBytes(backup), backupBytes);
        EXPECT_EQ(SnapshotTree(backups_).size(), 2u) << "no unpacking name or partial file is left";
        EXPECT_EQ(SnapshotTree(users_ + "\\.brinkvale\\work").size(), 0u);
        EXPECT_EQ(SnapshotTree(users_ + "\\.brinkvale\\before-restore").size(), 0u);
        for (const auto& entry : Staging()) EXPECT_EQ(entry.second, "<dir>") << "left in the staging: " << entry.first;
        CloseWindowAndWait();
    }
}

TEST_F(JobWindow, ClosingTheWindowDuringAJobAsksAndOkStopsIt)
{
    const auto account = SnapshotTree(Account());
    StartWindow({kSlowArchiver});
    Click("备份数据");
    ASSERT_TRUE(AnswerFileDialog(program_.pid, backups_ + "\\12345.qq", 20000));
    ASSERT_NE(WaitForStep("正在压缩……"), nullptr);
    PostMessageA(window_, WM_CLOSE, 0, 0);
    MessageBoxInfo question;
    ASSERT_TRUE(WaitForProgramMessage(&question));
    EXPECT_EQ(question.text, kStopAndClose);
    PressDialogButton(question.hwnd, IDOK);
    DWORD code = 1;
    EXPECT_TRUE(WaitForExit(program_, 30000, &code));
    EXPECT_EQ(code, 0u);
    CloseProgram(program_);
    EXPECT_FALSE(PathExists(backups_ + "\\12345.qq"));
    EXPECT_EQ(SnapshotTree(Account()), account);
    for (const auto& entry : Staging()) EXPECT_EQ(entry.second, "<dir>") << "left in the staging: " << entry.first;
}

// A close that arrives as the restore begins, while the accounts are listed afresh, is asked about
// like any other during the job; OK stops it: nothing is restored and nothing is said.
TEST_F(JobWindow, ClosingAsARestoreBeginsAsksAndOkRestoresNothing)
{
    const std::string backup = MakeBackup(backups_ + "\\12345.qq");
    WriteFileBytes(Account() + "\\newer.txt", "changed after the backup");
    const auto account = SnapshotTree(Account());
    StartWindow({kSlowArchiver});
    Click("还原数据");
    ASSERT_TRUE(AnswerFileDialog(program_.pid, backup, 20000));
    PostMessageA(window_, WM_CLOSE, 0, 0);
    MessageBoxInfo question;
    ASSERT_TRUE(WaitForProgramMessage(&question));
    EXPECT_EQ(question.text, kStopAndClose);
    EXPECT_TRUE(IsWindow(window_)) << "closed before the answer";
    PressDialogButton(question.hwnd, IDOK);
    DWORD code = 1;
    EXPECT_TRUE(WaitForExit(program_, 30000, &code));
    EXPECT_EQ(code, 0u);
    CloseProgram(program_);
    EXPECT_EQ(SnapshotTree(Account()), account);
    EXPECT_EQ(SnapshotTree(users_ + "\\.brinkvale\\work").size(), 0u);
    EXPECT_EQ(SnapshotTree(users_ + "\\.brinkvale\\before-restore").size(), 0u);
}

// Opened from the shell, the program shows no main window: the progress window stands on its own.
TEST_F(JobWindow, ARestoreFromTheShellShowsItsProgressOnItsOwn)
{
    const std::string backup = MakeBackup(backups_ + "\\12345.qq");
    program_ = StartRestore("\"" + backup + "\"", {kSlowArchiver});
    HWND progress = WaitForStep("正在解压……");
    ASSERT_NE(progress, nullptr);
    EXPECT_EQ(WindowText(progress), "正在还原数据");
    EXPECT_EQ(GetWindow(progress, GW_OWNER), nullptr);
    EXPECT_TRUE(IsWindowVisible(progress));
    EXPECT_EQ(FindProcessWindow(program_.pid, "BrinkvaleMain", nullptr), nullptr) << "no main window is shown";
    EXPECT_EQ(NextMessage(), kRestoreDone);
    DWORD code = 1;
    EXPECT_TRUE(WaitForExit(program_, 30000, &code));
    EXPECT_EQ(code, 0u);
    CloseProgram(program_);
}

}  // namespace
