// A restore never destroys what it replaces: an older backup over newer data keeps the newer data
// whole beside the accounts, "/undo" puts it back, and the window shows the accounts as they are
// after any restore.
#include "ops_fixture.h"

#include <algorithm>

namespace {

inline constexpr char kNothingToUndo[] = "撤销失败！没有找到上次还原之前保存的数据。";

// An undo's message names the state that is back: which kind of copy, from which backup, and
// when it was set aside ("YYYY-MM-DD HH:MM").
bool SaysUndone(const std::string& message, const std::string& state)
{
    const std::string saved = "，这份数据保存于 ", end = "！请启动QQ查看！";
    return message.rfind(state + saved, 0) == 0 && message.size() == state.size() + saved.size() + 16 + end.size() &&
           message.compare(message.size() - end.size(), end.size(), end) == 0;
}
std::string BeforeRestoreOf(const std::string& backup) { return "已撤销还原，账号数据已恢复到还原 " + backup + " 之前的状态"; }
std::string BeforeUndoAfter(const std::string& backup)
{
    return "已撤销一次撤销操作，账号数据已恢复到那次撤销之前的状态（还原 " + backup + " 之后的数据）";
}

class SafeRestore : public OpsWorld {
protected:
    std::string Run(const std::string& arguments) { return RunToMessage(arguments); }
    std::string Kept() const { return users_ + "\\.brinkvale\\before-restore\\12345\\1"; }
};

TEST_F(SafeRestore, AnOlderBackupKeepsTheNewerDataAndUndoPutsItBack)
{
    const auto older = SnapshotTree(Account());
    const std::string backup = MakeBackup(backups_ + "\\12345.qq");
    WriteFileBytes(Account() + "\\Info.db", "newer profile");
    WriteFileBytes(Account() + "\\Msg\\since.db", "history since the backup");
    RemoveTree(Account() + "\\Note");
    const auto newer = SnapshotTree(Account());

    EXPECT_EQ(Run("\"" + backup + "\""), kRestoreDone);
    EXPECT_EQ(SnapshotTree(Account()), Restored(older, newer));
    EXPECT_EQ(SnapshotTree(Kept()), newer) << "every byte of the newer data stays on disk";
    // The account listing never shows the program's own folder.
    StartWindow();
    EXPECT_EQ(ComboItems(GetDlgItem(window_, 104)), std::vector<std::string>{"12345"});
    CloseWindowAndWait();

    // Without a number the kept copies are listed, with the backup whose restore replaced each.
    const std::string listed = Run("/undo");
    EXPECT_EQ(listed.rfind("账号 12345 保存有以下数据（最新的在前）：\r\n1. ", 0), 0u) << listed;
    EXPECT_NE(listed.find("还原 " + backup + " 之前的数据"), std::string::npos) << listed;
    EXPECT_EQ(SnapshotTree(Account()), Restored(older, newer)) << "a listing changes nothing";

    const std::string undone = Run("/undo 12345 1");
    EXPECT_TRUE(SaysUndone(undone, BeforeRestoreOf(backup))) << undone;
    EXPECT_EQ(SnapshotTree(Account()), newer);
    // What the undo took out is kept in turn, and can be put back the same way.
    const std::string afterUndo = Run("/undo 12345");
    EXPECT_NE(afterUndo.find("1. "), std::string::npos) << afterUndo;
    EXPECT_NE(afterUndo.find("撤销还原之前的数据（还原 " + backup + " 之后的数据）"), std::string::npos) << afterUndo;
    EXPECT_EQ(Run("/UNDO 99999 1"), kNothingToUndo);
    EXPECT_EQ(Run("/undo 12345 7"), kNothingToUndo);
    EXPECT_EQ(SnapshotTree(Account()), newer);
}

// The wrong backup first, then the right one: what the first replaced (the newest history) is
// still there after the second, and the user can go back to it.
TEST_F(SafeRestore, TwoRestoresInARowKeepWhatTheFirstReplaced)
{
    const std::string backup = MakeBackup(backups_ + "\\12345.qq");
    WriteFileBytes(Account() + "\\Msg3.0.db", "newest history");
    const auto newest = SnapshotTree(Account());
    EXPECT_EQ(Run("\"" + backup + "\""), kRestoreDone);
    const auto afterFirst = SnapshotTree(Account());
    EXPECT_EQ(Run("\"" + backup + "\""), kRestoreDone);
    const std::string kept = users_ + "\\.brinkvale\\before-restore\\12345";
    EXPECT_EQ(SnapshotTree(kept + "\\1"), newest);
    EXPECT_EQ(SnapshotTree(kept + "\\2"), afterFirst);
    const std::string undone = Run("/undo 12345 2");
    EXPECT_TRUE(SaysUndone(undone, BeforeRestoreOf(backup))) << undone;
    EXPECT_EQ(SnapshotTree(Account()), newest);
}

// The same undo given twice: the first puts back what the restore replaced, the second undoes
// that undo, and each says which state is back.
TEST_F(SafeRestore, UndoingTwiceSaysEachTimeWhichStateIsBack)
{
    const auto older = SnapshotTree(Account());
    const std::string backup = MakeBackup(backups_ + "\\12345.qq");
    WriteFileBytes(Account() + "\\Info.db", "newer profile");
    const auto newer = SnapshotTree(Account());
    ASSERT_EQ(Run("\"" + backup + "\""), kRestoreDone);
    const auto restored = SnapshotTree(Account());
    EXPECT_EQ(restored, Restored(older, newer));

    struct Step {
        const char* name;
        std::string said;
        const std::map<std::string, std::string>* account;
    } steps[] = {
        {"the first undo puts back what the restore replaced", BeforeRestoreOf(backup), &newer},
        {"the second undoes the first: the restored backup is back, and said so", BeforeUndoAfter(backup), &restored},
        {"a third undoes the second", "已撤销一次撤销操作，账号数据已恢复到那次撤销之前的状态", &newer},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::string message = Run("/undo 12345 1");
        EXPECT_TRUE(SaysUndone(message, step.said)) << message;
        EXPECT_EQ(SnapshotTree(Account()), *step.account);
    }
}

// QQ rewrites a file in place after the restore (a database it had only in the newer data, carried
// into the restored account): what the restore replaced stays as it was, byte for byte, and an
// undo puts that back.
TEST_F(SafeRestore, RewritingACarriedFileLeavesTheKeptCopyAsItWas)
{
    const std::string backup = MakeBackup(backups_ + "\\12345.qq");
    MakeTree(Account(), {{"Msg\\since.db", "history since the backup"}});
    const auto newer = SnapshotTree(Account());
    ASSERT_EQ(Run("\"" + backup + "\""), kRestoreDone);
    ASSERT_EQ(ReadFileBytes(Account() + "\\Msg\\since.db"), "history since the backup");
    // Written in place through the same file, as a database engine writes its pages.
    HANDLE file = CreateFileW(Wide((Account() + "\\Msg\\since.db")).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "REWRITTEN", 9, &written, nullptr);
    CloseHandle(file);
    EXPECT_EQ(SnapshotTree(Kept()), newer);
    const std::string undone = Run("/undo 12345 1");
    EXPECT_TRUE(SaysUndone(undone, BeforeRestoreOf(backup))) << undone;
    EXPECT_EQ(SnapshotTree(Account()), newer);
}

// Each account keeps the copies of its last three restores; older ones go only after a restore
// has succeeded.
TEST_F(SafeRestore, TheLastThreeRestoresOfAnAccountAreKept)
{
    const std::string backup = MakeBackup(backups_ + "\\12345.qq");
    const std::string kept = users_ + "\\.brinkvale\\before-restore\\12345";
    std::vector<std::map<std::string, std::string>> replaced;
    for (int i = 1; i <= 5; ++i) {
        WriteFileBytes(Account() + "\\Info.db", "state " + std::to_string(i));
        replaced.push_back(SnapshotTree(Account()));
        EXPECT_EQ(Run("\"" + backup + "\""), kRestoreDone);
    }
    std::vector<std::string> left;
    for (const std::string& name : ListedFolders(kept)) left.push_back(name);
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"3", "4", "5"}));
    for (int i = 3; i <= 5; ++i) EXPECT_EQ(SnapshotTree(kept + "\\" + std::to_string(i)), replaced[size_t(i - 1)]);
    // A failed restore takes nothing away.
    WriteFileBytes(backups_ + "\\damaged.qq", "not a backup");
    EXPECT_EQ(Run("\"" + backups_ + "\\damaged.qq\""), kDamaged);
    EXPECT_EQ(ListedFolders(kept).size(), 3u);
}

// A write-ahead log, shared memory or rollback journal belongs to the database beside it: beside
// the backup's older database it would be replayed onto it. Other newer files are carried.
TEST_F(SafeRestore, DatabaseCompanionsStayWithTheDatabaseTheyBelongTo)
{
    const std::string backup = MakeBackup(backups_ + "\\12345.qq");
    MakeTree(Account(), {{"Msg3.0.db-wal", "log of the newer state"},
                         {"Msg3.0.db-shm", "shared memory"},
                         {"Msg3.0.db-journal", "rollback journal"},
                         {"Other.db", "newer only"},
                         {"Lonely.db-wal", "its database is not in the backup"}});
    const auto newer = SnapshotTree(Account());
    EXPECT_EQ(Run("\"" + backup + "\""), kRestoreDone);
    const auto restored = SnapshotTree(Account());
    for (const char* companion : {"Msg3.0.db-wal", "Msg3.0.db-shm", "Msg3.0.db-journal"})
        EXPECT_EQ(restored.count(companion), 0u) << companion;
    EXPECT_EQ(restored.at("Other.db"), "newer only");
    EXPECT_EQ(restored.at("Lonely.db-wal"), "its database is not in the backup");
    EXPECT_EQ(SnapshotTree(Kept()), newer) << "the companions stay in the kept copy";
}

// Two restores of the same data started at once (the file opened twice): one waits for nothing
// and is refused with a message; the other restores; nothing replaced is lost.
TEST_F(SafeRestore, ASecondRestoreWhileOneRunsIsRefused)
{
    const std::string backup = MakeBackup(backups_ + "\\12345.qq");
    WriteFileBytes(Account() + "\\Msg3.0.db", "newest history");
    const auto newest = SnapshotTree(Account());
    Program first = StartRestore("\"" + backup + "\"", {"BRINKVALE_ARCHIVER_DELAY_MS=4000"});
    // The second starts once the first holds the data folder's lock.
    const std::string lock = users_ + "\\.brinkvale\\lock";
    ASSERT_TRUE(WaitForFile(lock, 30000)) << "the first restore never took the lock";
    EXPECT_EQ(RunToMessage("\"" + backup + "\""),
              "另一个备份或还原正在处理这些QQ数据，请等它完成后再试。您的数据没有改变。");
    program_ = first;
    EXPECT_EQ(NextMessage(), kRestoreDone);
    DWORD code = 1;
    EXPECT_TRUE(WaitForExit(program_, 20000, &code));
    CloseProgram(program_);
    EXPECT_EQ(SnapshotTree(Kept()), newest);
}

TEST_F(SafeRestore, TheWindowShowsTheAccountsAsTheyAreAfterAFailedRestore)
{
    StartWindow();
    HWND combo = GetDlgItem(window_, 104);
    ASSERT_EQ(ComboItems(combo), std::vector<std::string>{"12345"});
    // An account appears while the window is open; then a restore fails.
    MakeTree(users_ + "\\20002", {{"Msg3.0.db", "second account"}});
    const std::string damaged = backups_ + "\\damaged.qq";
    WriteFileBytes(damaged, "not a backup");
    Click("还原数据");
    ASSERT_TRUE(AnswerFileDialog(program_.pid, damaged, 20000));
    EXPECT_EQ(NextMessage(), kDamaged);
    EXPECT_EQ(ComboItems(combo), ListedFolders(users_));
    DWORD_PTR selected = static_cast<DWORD_PTR>(CB_ERR);
    SendMessageTimeoutA(combo, CB_GETCURSEL, 0, 0, SMTO_ABORTIFHUNG, 2000, &selected);
    ASSERT_LT(selected, ListedFolders(users_).size());
    // The account shown stays selected, and a backup packs that one.
    const std::string shown = ListedFolders(users_)[selected];
    EXPECT_EQ(shown, "12345");
    Click("不备份聊天内容中的图片");
    Click("备份数据");
    ASSERT_TRUE(AnswerFileDialog(program_.pid, backups_ + "\\after.qq", 20000));
    EXPECT_EQ(NextMessage(), kBackupDone);
    for (const std::string& name : ZipEntryNames(backups_ + "\\after.qq")) EXPECT_EQ(name.rfind(shown + "/", 0), 0u) << name;
    CloseWindowAndWait();
}

}  // namespace
