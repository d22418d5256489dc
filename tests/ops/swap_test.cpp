// The account swap: its journal beside the data, the states a kill or a failed put-back can leave
// it in and what the next start makes of each.
#include <gtest/gtest.h>

#include "ops/swap.h"
#include "driver/driver.h"
#include "support/test_support.h"
#include "support/wide_tree.h"
#include "sys/sys_wide_path.h"

namespace {

const std::map<std::string, std::string> kOld = {{"Msg3.0.db", "old history"}, {"Info.db", "old profile"}};
const std::map<std::string, std::string> kNew = {{"Msg3.0.db", "new history"}};

void WriteTreeAt(const std::string& root, const std::map<std::string, std::string>& tree)
{
    MakeFolders(root);
    for (const auto& entry : tree) WriteFileBytes(root + "\\" + entry.first, entry.second);
}

// A data folder with its account, the restore's unpacked folder and the program's area.
struct SwapWorld {
    ScratchDir dir{"swap"};
    std::string account = dir / "12345", incoming = dir / ".brinkvale\\work\\7\\unpack\\12345",
                aside = dir / ".brinkvale\\before-restore\\12345\\1", area = dir / ".brinkvale";
    SwapPlan Plan() const { return {FullPathOf(Wide(account)), FullPathOf(Wide(incoming)), FullPathOf(Wide(aside)), {{L"from", L"E:\\12345.qq"}}}; }
    std::string Journal(const std::string& run) const { return area + "\\swap-" + run + ".journal"; }
    // What the finishing run was asked to note, by the plan's own "from".
    std::vector<std::string> noted;
    SwapFinished Noting(bool worked = true)
    {
        return [this, worked](const SwapPlan& plan) {
            noted.push_back(Utf8Of(NoteValue(plan.after, L"from")));
            return worked;
        };
    }
};

TEST(SwapJournal, RoundTripsEveryStageAndRefusesWhatIsMissing)
{
    SwapPlan plan{L"\\\\?\\D:\\QQ\\Users\\12345", L"\\\\?\\D:\\QQ\\Users\\.brinkvale\\work\\7\\unpack\\12345",
                  L"\\\\?\\D:\\数据\\😀\\.brinkvale\\before-restore\\12345\\3", {}};
    for (SwapStage stage : {SwapStage::Begun, SwapStage::AsideDone, SwapStage::PuttingBack}) {
        SwapPlan read;
        SwapStage readStage = SwapStage::Begun;
        plan.after = {{L"from", L"E:\\备份\\12345.qq"}, {L"account", L"12345"}};
        ASSERT_TRUE(ParseJournal(JournalText(plan, stage), &read, &readStage));
        EXPECT_EQ(read.after, plan.after);
        EXPECT_EQ(read.target, plan.target);
        EXPECT_EQ(read.incoming, plan.incoming);
        EXPECT_EQ(read.aside, plan.aside);
        EXPECT_EQ(readStage, stage);
    }
    SwapPlan read;
    SwapStage stage;
    EXPECT_FALSE(ParseJournal("target=D:\\a\r\nincoming=x\r\naside=y\r\n", &read, &stage));
    EXPECT_FALSE(ParseJournal("", &read, &stage));
    EXPECT_FALSE(ParseJournal("target=\r\nincoming=x\r\naside=y\r\nstage=0\r\n", &read, &stage));
    EXPECT_FALSE(ParseJournal("target=a\r\nincoming=x\r\naside=y\r\nstage=9\r\n", &read, &stage));
}

// A journal left by a run that no longer runs (a kill, a power cut), with the folders as it left
// them: the next start ends with the account whole, old or new, never missing.
TEST(SwapRecovery, EveryStateALeftJournalCanTellEndsWithTheAccountInPlace)
{
    struct Case {
        const char* name;
        SwapStage stage;
        bool accountThere, incomingThere, asideThere;  // what the kill left
        bool expectNewInPlace;                         // else the old account is in place: nothing to note
        bool journalStays;
    } cases[] = {
        {"killed before the first rename", SwapStage::Begun, true, true, false, false, false},
        {"killed in the first rename, before it was recorded", SwapStage::Begun, false, true, true, true, false},
        {"killed between the renames", SwapStage::AsideDone, false, true, true, true, false},
        {"killed after both renames", SwapStage::AsideDone, true, false, true, true, false},
        {"a new account, killed before its rename", SwapStage::Begun, false, true, false, false, false},
        {"a put-back that failed: the old account goes back", SwapStage::PuttingBack, false, true, true, false, false},
        {"a put-back that had worked when the kill came", SwapStage::PuttingBack, true, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwapWorld w;
        if (c.accountThere) WriteTreeAt(w.account, c.incomingThere || c.stage == SwapStage::PuttingBack ? kOld : kNew);
        if (c.incomingThere) WriteTreeAt(w.incoming, kNew);
        if (c.asideThere) WriteTreeAt(w.aside, kOld);
        MakeFolders(w.area);
        // The run's name holds this very process's id: the lock, not the id, says the run is over.
        const std::string journal = w.Journal(std::to_string(GetCurrentProcessId()) + "-1");
        WriteFileBytes(journal, JournalText(w.Plan(), c.stage));

        FinishInterruptedSwaps(FullPathOf(Wide(w.area)), w.Noting());
        EXPECT_EQ(PathExists(journal), c.journalStays);
        EXPECT_EQ(w.noted, c.expectNewInPlace ? std::vector<std::string>{"E:\\12345.qq"} : std::vector<std::string>{})
            << "a finished swap notes what its own run would have noted";
        if (c.expectNewInPlace) {
            EXPECT_EQ(SnapshotTree(w.account), kNew);
            if (c.accountThere || c.asideThere) {
                EXPECT_EQ(SnapshotTree(w.aside), kOld);
            }
        } else if (c.accountThere || c.asideThere) {
            EXPECT_EQ(SnapshotTree(w.account), kOld);
            EXPECT_FALSE(PathExists(w.aside));
        } else {
            EXPECT_FALSE(PathExists(w.account)) << "a new account's dropped restore leaves no folder";
        }
    }
}

// A put-back that cannot be done yet (something holds the account's name) keeps its journal, so
// that a later start still puts the account back.
TEST(SwapRecovery, APutBackThatCannotBeDoneKeepsItsJournal)
{
    SwapWorld w;
    WriteTreeAt(w.aside, kOld);
    WriteTreeAt(w.incoming, kNew);
    WriteFileBytes(w.account, "a file that took the account's name");
    const std::string journal = w.Journal("4000002-7");
    WriteFileBytes(journal, JournalText(w.Plan(), SwapStage::PuttingBack));
    FinishInterruptedSwaps(FullPathOf(Wide(w.area)), w.Noting());
    EXPECT_TRUE(PathExists(journal));
    EXPECT_EQ(SnapshotTree(w.aside), kOld);

    DeleteFileW(Wide(w.account).c_str());
    FinishInterruptedSwaps(FullPathOf(Wide(w.area)), w.Noting());
    EXPECT_FALSE(PathExists(journal));
    EXPECT_EQ(SnapshotTree(w.account), kOld);
}

// The notes of a finished swap could not be written (the disk full): the journal stays, and a later
// run writes them, so the kept copy is never left without the note that makes it count.
TEST(SwapRecovery, ANoteThatCannotBeWrittenKeepsTheJournalForALaterRun)
{
    SwapWorld w;
    WriteTreeAt(w.account, kOld);
    WriteTreeAt(w.incoming, kNew);
    MakeFolders(w.aside.substr(0, w.aside.rfind('\\')));
    SwapOutcome swapped = SwapFolders(w.Plan(), FullPathOf(Wide(w.area)), w.Noting(false));
    EXPECT_EQ(swapped.result, SwapResult::Done);
    EXPECT_EQ(SnapshotTree(w.account), kNew);
    std::vector<std::string> journals;
    for (const auto& entry : SnapshotTree(w.area))
        if (entry.first.rfind("swap-", 0) == 0) journals.push_back(entry.first);
    ASSERT_EQ(journals.size(), 1u);
    FinishInterruptedSwaps(FullPathOf(Wide(w.area)), w.Noting());
    EXPECT_EQ(w.noted.size(), 2u);
    EXPECT_FALSE(PathExists(w.area + "\\" + journals[0]));
    EXPECT_EQ(SnapshotTree(w.account), kNew);
    EXPECT_EQ(SnapshotTree(w.aside), kOld);
}

TEST(SwapFolders, PutsTheNewFolderInPlaceAndKeepsTheOldOneAside)
{
    SwapWorld w;
    WriteTreeAt(w.account, kOld);
    WriteTreeAt(w.incoming, kNew);
    MakeFolders(w.aside.substr(0, w.aside.rfind('\\')));
    SwapOutcome swapped = SwapFolders(w.Plan(), FullPathOf(Wide(w.area)), w.Noting());
    EXPECT_EQ(swapped.result, SwapResult::Done);
    EXPECT_TRUE(swapped.asideDone);
    EXPECT_EQ(w.noted.size(), 1u);
    EXPECT_EQ(SnapshotTree(w.account), kNew);
    EXPECT_EQ(SnapshotTree(w.aside), kOld);
    EXPECT_FALSE(PathExists(w.incoming));
    for (const auto& entry : SnapshotTree(w.area)) EXPECT_NE(entry.first.rfind("swap-", 0), 0u) << entry.first;
}

// Either rename failing (on Windows, a program holding a file in the account makes the first
// one fail) leaves the account in place, as it was, no journal behind, and the system's reason.
TEST(SwapFolders, AFailedRenameLeavesTheAccountAsItWas)
{
    struct Case {
        const char* name;
        bool asideFolderThere;
        bool incomingThere;
        bool journalWritable;
        SwapResult expected;
    } cases[] = {
        {"the account cannot be moved aside", false, true, true, SwapResult::NotBegun},
        {"the new folder cannot be moved in", true, false, true, SwapResult::PutBack},
        {"the journal cannot be written: nothing is renamed", true, true, false, SwapResult::NoJournal},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SwapWorld w;
        WriteTreeAt(w.account, kOld);
        if (c.incomingThere) WriteTreeAt(w.incoming, kNew);
        if (c.asideFolderThere) MakeFolders(w.aside.substr(0, w.aside.rfind('\\')));
        MakeFolders(w.area);
        // A file where the journal's folder should be: the journal cannot be written there.
        const std::string journals = c.journalWritable ? w.area : w.area + "\\blocked";
        if (!c.journalWritable) WriteFileBytes(journals, "a file, not a folder");
        SwapOutcome swapped = SwapFolders(w.Plan(), FullPathOf(Wide(journals)), w.Noting());
        EXPECT_EQ(swapped.result, c.expected);
        EXPECT_NE(swapped.error, 0u);
        EXPECT_FALSE(swapped.asideDone);
        EXPECT_TRUE(w.noted.empty());
        EXPECT_EQ(SnapshotTree(w.account), kOld);
        EXPECT_FALSE(PathExists(w.aside));
        if (c.incomingThere) {
            EXPECT_EQ(SnapshotTree(w.incoming), kNew);
        }
        for (const auto& entry : SnapshotTree(w.area)) EXPECT_NE(entry.first.rfind("swap-", 0), 0u) << entry.first;
    }
}

}  // namespace
