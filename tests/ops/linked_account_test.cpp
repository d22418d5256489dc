// Folders linked elsewhere, as users who moved data to another drive have them: the whole account
// folder, or a folder inside it. A restore works where the link leads and never moves the link;
// the files the links lead to survive every restore, tidying and undo.
#include "wide_world.h"

namespace {

class LinkedFolders : public WideWorld {
protected:
    // The account moved out of the data folder (to stand for another drive), perhaps under
    // another name, and linked back.
    void MoveAccountAway(const std::wstring& target)
    {
        target_ = target;
        MakeWideTree(ParentOfTarget(), {});
        ASSERT_TRUE(MoveFileW(LongForm(WideAccount()).c_str(), LongForm(target_).c_str()));
        ASSERT_TRUE(LinkFolder(WideAccount(), target_));
    }
    std::wstring ParentOfTarget() const { return target_.substr(0, target_.rfind(L'\\')); }
    std::wstring KeptBesideTarget(int copy) const
    {
        return ParentOfTarget() + L"\\.brinkvale\\before-restore\\12345\\" + std::to_wstring(copy);
    }

    std::wstring target_;
};

class LinkedAccount : public LinkedFolders, public ::testing::WithParamInterface<const char*> {};

TEST_P(LinkedAccount, IsRestoredWhereItLeadsAndUndoPutsTheReplacedDataBack)
{
    MakeWideTree(WideAccount(), {{L"表情 😀.txt", "emoji"}, {L"FileRecv\\한국어\\Straße ő.txt", "nested"}});
    MoveAccountAway(Wide(*root_ / "D盘\\QQ 数据\\" + GetParam()));
    const std::wstring target = target_;
    StartWindow();
    const std::string backup = backups_ + "\\12345.qq";
    ASSERT_EQ(BackupFromWindow(backup, true), kBackupDone);
    const WideTree older = WithoutPictures(SnapshotWideTree(target));
    EXPECT_EQ(Differences(Unpacked(backup), older), "");
    WriteWideFile(target + L"\\Info.db", "newer profile");
    WriteWideFile(target + L"\\FileRecv\\한국어\\새 😀.txt", "newer file");
    const WideTree newer = SnapshotWideTree(target);

    EXPECT_EQ(RestoreFromWindow(backup), kRestoreDone);
    EXPECT_TRUE(IsLinkPath(Account())) << "the link itself stays in the data folder";
    EXPECT_EQ(Differences(SnapshotWideTree(target), Restored(older, newer)), "");
    EXPECT_EQ(Differences(SnapshotWideTree(WideAccount()), Restored(older, newer)), "") << "the link leads there still";
    EXPECT_EQ(Differences(SnapshotWideTree(KeptBesideTarget(1)), newer), "") << "what it replaced, kept on its volume";
    EXPECT_FALSE(WidePathExists(Wide(users_ + "\\.brinkvale\\before-restore\\12345")));

    WriteWideFile(target + L"\\한 newest.txt", "newest");
    const WideTree newest = SnapshotWideTree(target);
    EXPECT_EQ(RestoreFromWindow(backup), kRestoreDone);
    CloseWindowAndWait();  // the window tidies once the message is read
    EXPECT_TRUE(IsLinkPath(Account()));
    EXPECT_EQ(Differences(SnapshotWideTree(target), Restored(older, newest)), "");
    EXPECT_EQ(Differences(SnapshotWideTree(KeptBesideTarget(2)), newest), "");
    EXPECT_EQ(Differences(SnapshotWideTree(KeptBesideTarget(1)), newer), "") << "the first restore's copy stays too";

    const std::string undone = RunToMessage("/undo 12345 1");
    EXPECT_EQ(undone.rfind(kUndoDonePrefix + backup + " 之前的状态", 0), 0u) << undone;
    EXPECT_TRUE(IsLinkPath(Account()));
    EXPECT_EQ(Differences(SnapshotWideTree(target), newest), "");
    EXPECT_EQ(Differences(SnapshotWideTree(WideAccount()), newest), "");
}

// The folder the link leads to keeps the account's name, or was given another when it moved.
INSTANTIATE_TEST_SUITE_P(Target, LinkedAccount, ::testing::Values("12345", "我的 QQ 账号"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0 ? "SameName" : "OtherName");
                         });

// The archiver is told where to unpack through the wide functions: a place no code page but
// Unicode names is restored into like any other, and the link stays a link.
TEST_F(LinkedFolders, LinkToAPlaceInAnyScriptIsRestoredWhereItLeads)
{
    const std::string backup = MakeBackup(backups_ + "\\12345.qq");
    MoveAccountAway(Wide(root_->path()) + L"\\D盘\\😀 데이터\\12345");
    WriteWideFile(target_ + L"\\Info.db", "newer profile");
    EXPECT_EQ(RestoreFromCommandLine(backup), kRestoreDone);
    EXPECT_TRUE(IsLinkPath(Account()));
    EXPECT_EQ(ReadWideFile(target_ + L"\\Info.db"), "profile");
    EXPECT_TRUE(WidePathExists(ParentOfTarget() + L"\\.brinkvale")) << "what it replaced is kept beside it";
}

TEST_F(LinkedFolders, FolderLinkedIntoTheAccountIsPackedWholeAndItsFilesStay)
{
    const std::wstring outside = Wide(*root_ / "E盘\\接收的文件");
    MakeWideTree(outside, {{L"한국어 문서.txt", "document"}, {L"sub 😀\\ß.bin", "binary"}, {L"空\\", ""}});
    ASSERT_TRUE(LinkFolder(Account() + "\\FileRecv", *root_ / "E盘\\接收的文件"));
    MakeWideTree(WideAccount(), {{L"nt_qq\\nt_data\\Pic\\한.jpg", "picture"}});
    const WideTree account = SnapshotWideTree(WideAccount());
    const std::wstring throughLink = L"FileRecv\\sub 😀\\ß.bin";
    ASSERT_EQ(account.count(throughLink), 1u);

    StartWindow();
    const std::string ticked = backups_ + "\\ticked.qq", unticked = backups_ + "\\unticked.qq";
    ASSERT_EQ(BackupFromWindow(ticked, true), kBackupDone);
    ASSERT_EQ(BackupFromWindow(unticked, false), kBackupDone);
    EXPECT_EQ(Differences(Unpacked(unticked), account), "");
    EXPECT_EQ(Differences(Unpacked(ticked), WithoutPictures(account)), "");
    EXPECT_TRUE(IsLinkPath(Account() + "\\FileRecv"));
    EXPECT_EQ(Differences(SnapshotWideTree(WideAccount()), account), "") << "taking the account aside changes nothing";

    WriteWideFile(outside + L"\\새 ő.txt", "received after the backup");
    const WideTree newer = SnapshotWideTree(WideAccount());
    const WideTree outsideNow = SnapshotWideTree(outside);
    EXPECT_EQ(RestoreFromWindow(ticked), kRestoreDone);
    EXPECT_EQ(Differences(SnapshotWideTree(WideAccount()), Restored(WithoutPictures(account), newer)), "");
    EXPECT_EQ(Differences(SnapshotWideTree(outside), outsideNow), "");

    // The next restore drops the copy the first one kept, which holds the link.
    EXPECT_EQ(RestoreFromWindow(unticked), kRestoreDone);
    CloseWindowAndWait();
    EXPECT_EQ(Differences(SnapshotWideTree(WideAccount()), Restored(account, newer)), "");
    EXPECT_EQ(Differences(SnapshotWideTree(outside), outsideNow), "");
}

}  // namespace
