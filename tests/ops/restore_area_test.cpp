// The kept copies beside the accounts: numbered across the area so the newest is known, counted
// only once their note says they are whole, three of each kind kept per account, taken out of the
// list before they are removed, and room made oldest first, never by taking an account's newest
// and never at all when it would not be enough.
#include <gtest/gtest.h>

#include <algorithm>

#include "ops/restore_area.h"
#include "support/test_support.h"
#include "support/wide_tree.h"
#include "sys/sys_folders.h"
#include "sys/sys_tree.h"

namespace {

class KeptCopies : public ::testing::Test {
protected:
    // A copy set aside now, as a restore or undo of the account would.
    std::string SetAside(KeptKind kind, const std::string& account)
    {
        WidePath copy = NextKeptCopy(FullPathOf(Wide(dir_.path())), kind, Wide(account));
        MakeFolder(copy);
        std::string path = dir_.path() + "\\.brinkvale\\" + (kind == KeptKind::BeforeRestore ? "before-restore\\" : "before-undo\\") +
                           account + "\\" + std::to_string(++count_);
        WriteFileBytes(path + "\\Info.db", account + " " + std::to_string(count_));
        NoteKeptCopy(copy, KeptCopyNote(Wide("E:\\Backup\\" + account + ".qq")));
        return path;
    }
    std::vector<std::string> Left(const std::vector<std::string>& made)
    {
        std::vector<std::string> left;
        for (const std::string& path : made)
            if (PathExists(path)) left.push_back(path);
        return left;
    }
    ScratchDir dir_{"kept"};
    int count_ = 0;
};

TEST_F(KeptCopies, NumbersRiseAcrossAccountsAndKindsAndEachAccountKeepsThreeOfEachKind)
{
    std::vector<std::string> made;
    for (int round = 0; round < 5; ++round) {
        made.push_back(SetAside(KeptKind::BeforeRestore, "12345"));
        made.push_back(SetAside(KeptKind::BeforeRestore, "67890"));
    }
    made.push_back(SetAside(KeptKind::BeforeUndo, "12345"));
    DropOlderKeptCopiesOfEveryAccount(FullPathOf(Wide(dir_.path())));
    // made[k] has the number k + 1: the three newest of each account's restores, and the undo's.
    const std::vector<std::string> expected = {made[4], made[5], made[6], made[7], made[8], made[9], made[10]};
    EXPECT_EQ(Left(made), expected);
    EXPECT_FALSE(PathExists(made[0] + ".note")) << "a note goes with its copy";

    std::vector<KeptCopy> listed = KeptCopiesOf(FullPathOf(Wide(dir_.path())), L"12345");
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0].kind, KeptKind::BeforeUndo) << "newest first";
    EXPECT_EQ(listed[1].number, 9u);
    EXPECT_EQ(listed[1].from, L"E:\\Backup\\12345.qq");
    EXPECT_EQ(listed[1].when.size(), 16u) << Utf8Of(listed[1].when);
}

TEST_F(KeptCopies, RoomThatCannotBeMadeTakesNothingAway)
{
    std::vector<std::string> made;
    for (int round = 0; round < 3; ++round) {
        made.push_back(SetAside(KeptKind::BeforeRestore, "12345"));
        made.push_back(SetAside(KeptKind::BeforeRestore, "67890"));
    }
    // Room that is there takes nothing away.
    Room room = MakeRoomByOlderCopies(FullPathOf(Wide(dir_.path())), 1);
    EXPECT_TRUE(room.enough);
    EXPECT_TRUE(room.removed.empty());
    EXPECT_EQ(Left(made), made);
    // More than the volume and every copy that may go together hold: nothing goes.
    room = MakeRoomByOlderCopies(FullPathOf(Wide(dir_.path())), UINT64_MAX / 2);
    EXPECT_FALSE(room.enough);
    EXPECT_TRUE(room.removed.empty());
    EXPECT_EQ(Left(made), made);
    EXPECT_EQ(room.spared, FullPathOf(Wide(made[5])));
}

// A copy whose note is missing or does not say it is whole (set aside by a swap a power cut
// stopped before its note) is not offered; one being removed is out of the list at once, and a
// removal cut short is finished later.
TEST_F(KeptCopies, OnlyWholeCopiesCountAndAnInterruptedRemovalIsFinished)
{
    const std::string whole = SetAside(KeptKind::BeforeRestore, "12345");
    const std::string unnoted = SetAside(KeptKind::BeforeRestore, "12345");
    DeleteFileW(Wide((unnoted + ".note")).c_str());
    const std::string halfNoted = SetAside(KeptKind::BeforeRestore, "12345");
    WriteFileBytes(halfNoted + ".note", "when=2026-01-01 10:00\r\nfrom=E:\\x.qq\r\n");
    std::vector<KeptCopy> listed = KeptCopiesOf(FullPathOf(Wide(dir_.path())), L"12345");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].path, FullPathOf(Wide(whole)));
    EXPECT_EQ(NextKeptCopy(FullPathOf(Wide(dir_.path())), KeptKind::BeforeUndo, L"12345"),
              FullPathOf(Wide(dir_.path() + "\\.brinkvale\\before-undo\\12345\\4")))
        << "a number is never given twice";

    // A removal a power cut stopped halfway: renamed into the deleting folder, part of it gone.
    const std::string deleting = dir_.path() + "\\.brinkvale\\deleting";
    MakeFolders(deleting);
    ASSERT_TRUE(MoveFileW(Wide(whole).c_str(), Wide((deleting + "\\9-12345-1")).c_str()));
    DeleteFileW(Wide((deleting + "\\9-12345-1\\Info.db")).c_str());
    EXPECT_TRUE(KeptCopiesOf(FullPathOf(Wide(dir_.path())), L"12345").empty()) << "nothing half removed is offered";
    FinishDeleting(FullPathOf(Wide(dir_.path())));
    EXPECT_FALSE(PathExists(deleting));
    EXPECT_FALSE(PathExists(whole + ".note")) << "the note of a copy that went, goes";
    EXPECT_TRUE(PathExists(unnoted)) << "a copy without its note is never removed by itself";

    const std::string other = SetAside(KeptKind::BeforeRestore, "12345");
    EXPECT_TRUE(RemoveKeptCopy(FullPathOf(Wide(dir_.path())), FullPathOf(Wide(other))));
    EXPECT_FALSE(PathExists(other));
    EXPECT_FALSE(PathExists(other + ".note"));
    EXPECT_TRUE(SnapshotTree(deleting).empty());
}

}  // namespace
