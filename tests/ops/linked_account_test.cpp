// Folders linked elsewhere, as users who moved data to another drive have them: the whole account
// folder, or a folder inside it. A restore works where the link leads and never moves the link;
// the files the links lead to survive every restore, tidying and undo.
#include "wide_world.h"

namespace {

class LinkedFolders : public WideWorld {
protected:
    // The account moved out of the data folder (to stand for another drive) and linked back.
    void MoveAccountAway()
    {
        MakeFolders(Elsewhere());
        ASSERT_TRUE(MoveFileA(Account().c_str(), (Elsewhere() + "\\12345").c_str()));
        ASSERT_TRUE(LinkFolder(Account(), Elsewhere() + "\\12345"));
    }
    std::string Elsewhere() const { return *root_ / "D盘\\QQ 数据"; }
    std::wstring Target() const { return Wide(Elsewhere() + "\\12345"); }
    std::wstring KeptBesideTarget(int copy) const
    {
        return Wide(Elsewhere() + "\\.brinkvale\\before-restore\\12345\\" + std::to_string(copy));
    }
};

TEST_F(LinkedFolders, LinkedAccountIsRestoredWhereItLeadsAndUndoPutsTheReplacedDataBack)
{
    MakeWideTree(WideAccount(), {{L"表情 😀.txt", "emoji"}, {L"FileRecv\\한국어\\Straße ő.txt", "nested"}});
    MoveAccountAway();
    StartWindow();
    const std::string backup = backups_ + "\\12345.qq";
    ASSERT_EQ(BackupFromWindow(backup, true), kBackupDone);
    const WideTree older = WithoutPictures(SnapshotWideTree(Target()));
    EXPECT_EQ(Differences(Unpacked(backup), older), "");
    WriteWideFile(Target() + L"\\Info.db", "newer profile");
    WriteWideFile(Target() + L"\\FileRecv\\한국어\\새 😀.txt", "newer file");
    const WideTree newer = SnapshotWideTree(Target());

    EXPECT_EQ(RestoreFromWindow(backup), kRestoreDone);
    EXPECT_TRUE(IsLinkPath(Account())) << "the link itself stays in the data folder";
    EXPECT_EQ(Differences(SnapshotWideTree(Target()), Restored(older, newer)), "");
    EXPECT_EQ(Differences(SnapshotWideTree(WideAccount()), Restored(older, newer)), "") << "the link leads there still";
    EXPECT_EQ(Differences(SnapshotWideTree(KeptBesideTarget(1)), newer), "") << "what it replaced is kept on its volume";
    EXPECT_FALSE(WidePathExists(Wide(users_ + "\\.brinkvale\\before-restore\\12345")));

    WriteWideFile(Target() + L"\\한 newest.txt", "newest");
    const WideTree newest = SnapshotWideTree(Target());
    EXPECT_EQ(RestoreFromWindow(backup), kRestoreDone);
    CloseWindowAndWait();  // the window tidies once the message is read
    EXPECT_TRUE(IsLinkPath(Account()));
    EXPECT_EQ(Differences(SnapshotWideTree(Target()), Restored(older, newest)), "");
    EXPECT_EQ(Differences(SnapshotWideTree(KeptBesideTarget(2)), newest), "");
    EXPECT_FALSE(WidePathExists(KeptBesideTarget(1))) << "only the last restore's copy is kept";

    EXPECT_EQ(RunToMessage("/undo"), kUndoDone);
    EXPECT_TRUE(IsLinkPath(Account()));
    EXPECT_EQ(Differences(SnapshotWideTree(Target()), newest), "");
    EXPECT_EQ(Differences(SnapshotWideTree(WideAccount()), newest), "");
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
