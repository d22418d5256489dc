// The account swap: its journal, the states a kill can leave it in and what the next start makes
// of each, and the files only the replaced folder had given to the new one.
#include <gtest/gtest.h>
#include <shlobj.h>

#include "ops/swap.h"
#include "driver/driver.h"
#include "support/test_support.h"
#include "sys/sys_tree.h"

namespace {

const std::map<std::string, std::string> kOld = {{"Msg3.0.db", "old history"}, {"Info.db", "old profile"}};
const std::map<std::string, std::string> kNew = {{"Msg3.0.db", "new history"}};

std::string JournalFolder()
{
    char folder[MAX_PATH] = {};
    SHGetSpecialFolderPathA(nullptr, folder, CSIDL_LOCAL_APPDATA, FALSE);
    return std::string(folder) + "\\Brinkvale";
}

void WriteTreeAt(const std::string& root, const std::map<std::string, std::string>& tree)
{
    MakeFolders(root);
    for (const auto& entry : tree) WriteFileBytes(root + "\\" + entry.first, entry.second);
}

TEST(SwapJournal, RoundTripsAndRefusesWhatIsMissing)
{
    SwapPlan plan{"D:\\QQ\\Users\\", "12345", "D:\\QQ\\Users\\.brinkvale\\work\\7\\unpack\\12345",
                  "D:\\QQ\\Users\\.brinkvale\\before-restore\\12345\\3"};
    SwapPlan read;
    ASSERT_TRUE(ParseJournal(JournalText(plan), &read));
    EXPECT_EQ(read.root, plan.root);
    EXPECT_EQ(read.account, plan.account);
    EXPECT_EQ(read.incoming, plan.incoming);
    EXPECT_EQ(read.aside, plan.aside);
    EXPECT_FALSE(ParseJournal("root=D:\\QQ\\Users\\\r\naccount=12345\r\nincoming=x\r\n", &read));
    EXPECT_FALSE(ParseJournal("", &read));
    EXPECT_FALSE(ParseJournal("root=\r\naccount=1\r\nincoming=x\r\naside=y\r\n", &read));
}

// A journal left by a run that no longer runs, with the folders as the kill left them.
TEST(SwapRecovery, FinishesASwapPastItsFirstRenameAndDropsOneBeforeIt)
{
    struct Case {
        const char* name;
        bool accountThere, incomingThere, asideThere;  // what the kill left
        bool expectNewInPlace;                         // else the old account stays in place
    } cases[] = {
        {"killed before the first rename", true, true, false, false},
        {"killed between the renames", false, true, true, true},
        {"killed after both renames", true, false, true, true},
        {"a new account, killed before its rename", false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir("swap");
        const std::string root = dir.path() + "\\";
        SwapPlan plan{root, "12345", dir / "work\\12345", dir / "kept\\1"};
        MakeFolders(dir / "kept");
        MakeFolders(dir / "work");
        // The folders as they stood at each moment: old data in place or aside, new data unpacked
        // or moved in.
        if (c.accountThere) WriteTreeAt(dir / "12345", c.incomingThere ? kOld : kNew);
        if (c.incomingThere) WriteTreeAt(plan.incoming, kNew);
        if (c.asideThere) WriteTreeAt(plan.aside, kOld);
        MakeFolders(JournalFolder());
        const std::string journal = JournalFolder() + "\\swap-4000001.journal";
        WriteFileBytes(journal, JournalText(plan));

        FinishInterruptedSwaps();
        EXPECT_FALSE(PathExists(journal));
        if (c.expectNewInPlace) {
            std::map<std::string, std::string> expected;
            for (const auto& entry : kNew) expected[entry.first] = entry.second;
            EXPECT_EQ(SnapshotTree(dir / "12345"), expected);
            if (c.accountThere || c.asideThere) {
                EXPECT_EQ(SnapshotTree(plan.aside), kOld);
            }
        } else {
            EXPECT_EQ(SnapshotTree(dir / "12345"), kOld);
            EXPECT_FALSE(PathExists(plan.aside));
        }
    }
}

TEST(SwapRecovery, AJournalOfARunningProgramIsLeftAlone)
{
    ScratchDir dir("swap");
    SwapPlan plan{dir.path() + "\\", "12345", dir / "work\\12345", dir / "kept\\1"};
    WriteTreeAt(plan.incoming, kNew);
    MakeFolders(dir / "kept");
    MakeFolders(JournalFolder());
    // Another copy of the program that still runs may be in the middle of its swap.
    Program other = StartProgram("cmd /c ping -n 30 127.0.0.1 >nul");
    const std::string running = JournalFolder() + "\\swap-" + std::to_string(other.pid) + ".journal";
    WriteFileBytes(running, JournalText(plan));
    FinishInterruptedSwaps();
    EXPECT_TRUE(PathExists(running));
    EXPECT_FALSE(PathExists(dir / "12345"));
    KillProgram(other);
    DeleteFileA(running.c_str());
}

TEST(SwapFolders, PutsTheNewFolderInPlaceAndKeepsTheOldOneAside)
{
    ScratchDir dir("swap");
    SwapPlan plan{dir.path() + "\\", "12345", dir / "work\\12345", dir / "kept\\1"};
    WriteTreeAt(dir / "12345", kOld);
    WriteTreeAt(plan.incoming, kNew);
    MakeFolders(dir / "kept");
    EXPECT_EQ(SwapFolders(plan), SwapResult::Done);
    EXPECT_EQ(SnapshotTree(dir / "12345"), kNew);
    EXPECT_EQ(SnapshotTree(plan.aside), kOld);
    EXPECT_FALSE(PathExists(plan.incoming));
    EXPECT_FALSE(PathExists(JournalFolder() + "\\swap-" + std::to_string(GetCurrentProcessId()) + ".journal"));
}

// Either rename failing (on Windows, a program holding a file in the account makes the first
// one fail) leaves the account in place, as it was, and no journal behind.
TEST(SwapFolders, AFailedRenameLeavesTheAccountAsItWas)
{
    struct Case {
        const char* name;
        const char* aside;
        bool incomingThere;
    } cases[] = {
        {"the account cannot be moved aside", "no such folder\\1", true},
        {"the new folder cannot be moved in", "kept\\1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir("swap");
        SwapPlan plan{dir.path() + "\\", "12345", dir / "work\\12345", dir / c.aside};
        WriteTreeAt(dir / "12345", kOld);
        if (c.incomingThere) WriteTreeAt(plan.incoming, kNew);
        MakeFolders(dir / "kept");
        EXPECT_EQ(SwapFolders(plan), SwapResult::InUse);
        EXPECT_EQ(SnapshotTree(dir / "12345"), kOld);
        EXPECT_FALSE(PathExists(plan.aside));
        EXPECT_FALSE(PathExists(JournalFolder() + "\\swap-" + std::to_string(GetCurrentProcessId()) + ".journal"));
    }
}

TEST(LinkMissingEntries, GivesOnlyWhatTheOtherFolderLacksAsSecondNames)
{
    ScratchDir dir("addback");
    MakeTree(dir / "old", {{"Msg3.0.db", "old history"},
                           {"Only old.db", "kept"},
                           {"Image\\", ""},
                           {"Image\\a.png", "picture"},
                           {"Image\\Group\\b.gif", "group picture"},
                           {"Both\\same.txt", "old same"},
                           {"FileOrFolder", "a file in the old"},
                           {"\xB1\x5C 1.txt", "double-byte name"},
                           {"Empty\\", ""}});
    MakeTree(dir / "new", {{"MSG3.0.DB", "new history"},
                           {"Both\\same.txt", "new same"},
                           {"FileOrFolder\\inside.txt", "a folder in the new"}});
    ASSERT_TRUE(LinkMissingEntries(dir / "old", dir / "new"));
    const std::map<std::string, std::string> expected = {
        {"MSG3.0.DB", "new history"},
        {"Only old.db", "kept"},
        {"Image", "<dir>"},
        {"Image\\a.png", "picture"},
        {"Image\\Group", "<dir>"},
        {"Image\\Group\\b.gif", "group picture"},
        {"Both", "<dir>"},
        {"Both\\same.txt", "new same"},
        {"FileOrFolder", "<dir>"},
        {"FileOrFolder\\inside.txt", "a folder in the new"},
        {"\xB1\x5C 1.txt", "double-byte name"},
        {"Empty", "<dir>"},
    };
    EXPECT_EQ(SnapshotTree(dir / "new"), expected);
    EXPECT_TRUE(IsSameFile(dir / "new\\Only old.db", dir / "old\\Only old.db"));
    EXPECT_TRUE(IsSameFile(dir / "new\\Image\\Group\\b.gif", dir / "old\\Image\\Group\\b.gif"));
    EXPECT_EQ(ReadFileBytes(dir / "old\\Msg3.0.db"), "old history");
}

}  // namespace
