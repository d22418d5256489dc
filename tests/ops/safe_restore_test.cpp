// A restore never destroys what it replaces: an older backup over newer data keeps the newer data
// whole beside the accounts, "/undo" puts it back, and the window shows the accounts as they are
// after any restore.
#include "ops_fixture.h"

namespace {

inline constexpr char kUndone[] = "已撤销上次还原，账号数据已恢复到还原之前的状态！请启动QQ查看！";
inline constexpr char kNothingToUndo[] = "撤销失败！没有找到上次还原之前保存的数据。";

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

    EXPECT_EQ(Run("/undo"), kUndone);
    EXPECT_EQ(SnapshotTree(Account()), newer);
    EXPECT_EQ(Run("/undo"), kNothingToUndo);
    EXPECT_EQ(Run("/UNDO 99999"), kNothingToUndo);
    EXPECT_EQ(SnapshotTree(Account()), newer);
}

// Only the last restore's copy is kept: the one before it goes once the user has read the message.
TEST_F(SafeRestore, EachRestoreKeepsWhatItReplacedUntilTheNextOne)
{
    const std::string backup = MakeBackup(backups_ + "\\12345.qq");
    const std::string kept = users_ + "\\.brinkvale\\before-restore\\12345";
    WriteFileBytes(Account() + "\\Info.db", "first");
    const auto first = SnapshotTree(Account());
    EXPECT_EQ(Run("\"" + backup + "\""), kRestoreDone);
    WriteFileBytes(Account() + "\\Info.db", "second");
    const auto second = SnapshotTree(Account());
    EXPECT_EQ(Run("\"" + backup + "\""), kRestoreDone);
    EXPECT_FALSE(PathExists(kept + "\\1"));
    EXPECT_EQ(SnapshotTree(kept + "\\2"), second);
    EXPECT_NE(first, second);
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
