// The power cut: every process of a Wine prefix of its own, its wineserver included, stopped in one
// instant and killed, so nothing the program held is closed, flushed or deleted on close, at the
// points where a restore, a removal of a kept copy or a backup is most exposed. The next start
// finds the account whole, finishes what was begun with the notes the dead run would have
// written, and removes what the dead run left, judged by its lock, not by its process id.
#include "linux_world.h"

#include "ops/restore_area.h"
#include "ops/swap.h"
#include "sys/sys_wide_path.h"

namespace {

class PowerCut : public LinuxWorld {};

// Cut while the archiver unpacks: a second name of the user's backup stands beside it and half
// the backup lies in the dead run's work folder, with its lock file. The next start removes both;
// the account never changed.
TEST_F(PowerCut, DuringTheUnpackingLeavesNothingAfterTheNextStart)
{
    const std::string backup = MakeBackup(backups_ + "\\12345.qq");
    const std::string bytes = ReadFileBytes(backup);
    WriteFileBytes(Account() + "\\Info.db", "newer profile");
    const auto newer = SnapshotTree(Account());
    PrepareVictim();
    const std::string stalled = *root_ / "stalled";
    StartVictim({"BRINKVALE_ARCHIVER_STALL_AFTER=2", "BRINKVALE_ARCHIVER_STALL_MARK=" + ThroughZ(stalled)},
                {ThroughZ(backup)});
    ASSERT_TRUE(WaitForFile(stalled, 120000)) << "the archiver never reached its second file";
    Cut();

    // What the dead run left: the second name, its work folder and the lock file beside it.
    EXPECT_TRUE(PathExists(backups_ + "\\12345.zip"));
    std::vector<std::string> work = NamesIn(Area() + "\\work");
    EXPECT_EQ(work.size(), 2u) << "a run folder and its lock";
    EXPECT_EQ(SnapshotTree(Account()), newer);

    StartWindow();
    CloseWindowAndWait();
    EXPECT_EQ(SnapshotTree(Account()), newer);
    EXPECT_EQ(ReadFileBytes(backup), bytes);
    EXPECT_EQ(NamesIn(backups_), std::vector<std::string>{"12345.qq"});
    EXPECT_TRUE(NamesIn(Area() + "\\work").empty());
    EXPECT_FALSE(PathExists(Area() + "\\before-restore\\12345"));
}

// Cut between the two renames: the account folder is set aside and the restored one not yet in
// its place. The state is laid down as the dead run left it, its run named with the process id of
// a program that runs now (ids come round again after a reboot): the next start finishes the
// restore all the same, and writes the notes the dead run would have written, so "/undo" offers
// what the restore replaced and puts it back.
TEST_F(PowerCut, BetweenTheRenamesTheNextStartFinishesTheRestoreAndUndoSeesIt)
{
    const auto older = SnapshotTree(Account());
    const std::string backup = MakeBackup(backups_ + "\\12345.qq");
    WriteFileBytes(Account() + "\\Info.db", "newer profile");
    const auto newer = SnapshotTree(Account());

    Program live = StartProgram("cmd /c ping -n 120 127.0.0.1 >nul");
    ASSERT_NE(live.process, nullptr);
    const std::string run = std::to_string(live.pid) + "-4242";
    const std::string incoming = Area() + "\\work\\" + run + "\\unpack\\12345";
    const std::string aside = Area() + "\\before-restore\\12345\\1";
    MakeFolders(Area() + "\\work\\" + run);
    ASSERT_TRUE(ExtractWithPython(backup, Area() + "\\work\\" + run + "\\unpack"));
    MakeFolders(Area() + "\\before-restore\\12345");
    ASSERT_TRUE(MoveFileW(Wide(Account()).c_str(), Wide(aside).c_str()));
    WriteFileBytes(Area() + "\\work\\" + run + ".lock", "");  // a lock file nobody holds any more
    SwapPlan plan{FullPathOf(Wide(Account())), FullPathOf(Wide(incoming)), FullPathOf(Wide(aside)), KeptCopyNote(Wide(backup))};
    plan.after.emplace_back(L"account", L"12345");
    WriteFileBytes(Area() + "\\swap-" + run + ".journal", JournalText(plan, SwapStage::AsideDone));

    StartWindow();
    EXPECT_EQ(ComboItems(GetDlgItem(window_, 104)), std::vector<std::string>{"12345"});
    CloseWindowAndWait();
    KillProgram(live);
    EXPECT_EQ(SnapshotTree(Account()), Restored(older, newer));
    EXPECT_EQ(SnapshotTree(aside), newer);
    EXPECT_EQ(NamesIn(Area()), (std::vector<std::string>{"before-restore", "last-restore"}));

    const std::string listed = RunToMessage("/undo");
    EXPECT_NE(listed.find("1. "), std::string::npos) << listed;
    EXPECT_NE(listed.find("还原 " + backup + " 之前的数据"), std::string::npos) << listed;
    const std::string undone = RunToMessage("/undo 12345 1");
    EXPECT_EQ(undone.rfind("已撤销还原，账号数据已恢复到还原 " + backup + " 之前的状态", 0), 0u) << undone;
    EXPECT_EQ(SnapshotTree(Account()), newer);
}

// Cut while the start-up removes the oldest kept copy beyond the three an account keeps: the copy
// was taken out of the list first, so it is never offered half removed, and the next start
// finishes its removal.
TEST_F(PowerCut, WhileAKeptCopyIsRemovedItIsNeverOfferedHalfRemoved)
{
    const auto account = SnapshotTree(Account());
    const std::string kept = Area() + "\\before-restore\\12345";
    for (int n = 1; n <= 4; ++n) {
        const std::string copy = kept + "\\" + std::to_string(n);
        // The oldest is large, so that removing it takes a while.
        std::vector<std::pair<std::string, std::string>> files;
        for (int i = 0; i < (n == 1 ? 3000 : 3); ++i)
            files.emplace_back("Msg\\" + std::to_string(i / 100) + "\\" + std::to_string(i) + ".db", "copy " + std::to_string(n));
        MakeTree(copy, files);
        ASSERT_TRUE(NoteKeptCopy(FullPathOf(Wide(copy)), KeptCopyNote(Wide(backups_ + "\\" + std::to_string(n) + ".qq"))));
    }
    PrepareVictim();
    StartVictim({}, {});
    Cut(UnixPath(Area() + "\\deleting") + "/*");

    EXPECT_FALSE(PathExists(kept + "\\1")) << "taken out of the list before its removal began";
    printf("files of the copy left when the power was cut: %zu\n", SnapshotTree(Area() + "\\deleting").size());
    const std::string listed = RunToMessage("/undo 12345");
    for (int n = 2; n <= 4; ++n)
        EXPECT_NE(listed.find("还原 " + backups_ + "\\" + std::to_string(n) + ".qq 之前的数据"), std::string::npos) << listed;
    EXPECT_EQ(listed.find("1.qq"), std::string::npos) << listed;
    EXPECT_FALSE(PathExists(Area() + "\\deleting")) << "the removal is finished";
    EXPECT_EQ(NamesIn(kept), (std::vector<std::string>{"2", "2.note", "3", "3.note", "4", "4.note"}));
    EXPECT_EQ(SnapshotTree(Account()), account);
}

// Cut as the finished backup starts its copy to another drive (a tmpfs given a drive letter): the
// partial copy beside the chosen file is noted by the dead run, and the next start, in the same
// prefix (where process ids start over), removes it; the earlier backup there is whole.
TEST_F(PowerCut, WhileSavingToAnotherDriveThePartialCopyGoesAtTheNextStart)
{
    PrepareVictim();
    const std::string point = MountDrive(128, victim_), drive = OnZ(point);
    WriteFileBytes(drive + "\\12345.qq", "an earlier backup that must survive");

    // The victim's window is driven by a helper in its own prefix: this one cannot see it.
    std::vector<std::string> line = {"start", victim_, loader_, "--", ThroughZ(BinPath("faults_backup_driver.exe")),
                                     ThroughZ(appDir_ + "\\brinkvale.exe"), "R:\\12345.qq"};
    ASSERT_EQ(Linux(line), "ok");
    CutAtOpen(point + "/~brinkvale-*.part");
    std::vector<std::string> left = NamesIn(drive);
    EXPECT_EQ(left.size(), 2u) << "the earlier backup and the partial copy";
    EXPECT_TRUE(ReadFileBytes(drive + "\\12345.qq") == "an earlier backup that must survive");

    // The next start in the same prefix clears what the dead run noted, and nothing else.
    StartVictim({}, {});
    for (int i = 0; i < 600 && NamesIn(drive).size() > 1; ++i) Sleep(100);
    Cut();
    EXPECT_EQ(NamesIn(drive), std::vector<std::string>{"12345.qq"});
    EXPECT_TRUE(ReadFileBytes(drive + "\\12345.qq") == "an earlier backup that must survive");
}

}  // namespace
