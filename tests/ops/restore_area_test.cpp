// The kept copies beside the accounts: numbered across the area so the newest is known, three of
// each kind kept per account, and room made oldest first without ever taking an account's newest.
#include <gtest/gtest.h>

#include <algorithm>

#include "ops/restore_area.h"
#include "support/test_support.h"
#include "sys/sys_folders.h"

namespace {

class KeptCopies : public ::testing::Test {
protected:
    // A copy set aside now, as a restore or undo of the account would.
    std::string SetAside(KeptKind kind, const std::string& account)
    {
        WidePath copy = NextKeptCopy(WidenPath(dir_.path()), kind, WidenText(account));
        MakeFolder(copy);
        std::string path = dir_.path() + "\\.brinkvale\\" + (kind == KeptKind::BeforeRestore ? "before-restore\\" : "before-undo\\") +
                           account + "\\" + std::to_string(++count_);
        WriteFileBytes(path + "\\Info.db", account + " " + std::to_string(count_));
        NoteKeptCopy(copy, "E:\\Backup\\" + account + ".qq");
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
    DropOlderKeptCopiesOfEveryAccount(WidenPath(dir_.path()));
    // made[k] has the number k + 1: the three newest of each account's restores, and the undo's.
    const std::vector<std::string> expected = {made[4], made[5], made[6], made[7], made[8], made[9], made[10]};
    EXPECT_EQ(Left(made), expected);
    EXPECT_FALSE(PathExists(made[0] + ".note")) << "a note goes with its copy";

    std::vector<KeptCopy> listed = KeptCopiesOf(WidenPath(dir_.path()), L"12345");
    ASSERT_EQ(listed.size(), 4u);
    EXPECT_EQ(listed[0].kind, KeptKind::BeforeUndo) << "newest first";
    EXPECT_EQ(listed[1].number, 9u);
    EXPECT_EQ(listed[1].from, "E:\\Backup\\12345.qq");
    EXPECT_EQ(listed[1].when.size(), 16u) << listed[1].when;
}

TEST_F(KeptCopies, RoomIsMadeOldestFirstButAnAccountsNewestCopyStays)
{
    std::vector<std::string> made;
    for (int round = 0; round < 3; ++round) {
        made.push_back(SetAside(KeptKind::BeforeRestore, "12345"));
        made.push_back(SetAside(KeptKind::BeforeRestore, "67890"));
    }
    WidePath spared;
    // Room that is there takes nothing away.
    EXPECT_TRUE(MakeRoomByOlderCopies(WidenPath(dir_.path()), 1, &spared));
    EXPECT_EQ(Left(made), made);
    // More than the volume holds: every copy that may go goes, and the newest of each stays.
    EXPECT_FALSE(MakeRoomByOlderCopies(WidenPath(dir_.path()), UINT64_MAX / 2, &spared));
    EXPECT_EQ(Left(made), (std::vector<std::string>{made[4], made[5]}));
    EXPECT_EQ(spared, WidenPath(made[5]));
}

}  // namespace
