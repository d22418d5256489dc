// The program's own run folders: a run is over when its lock is free, whatever process has its id
// now; what an ended run noted it made elsewhere is put right when its folder goes.
#include <gtest/gtest.h>

#include <windows.h>

#include "ops/staging.h"
#include "support/test_support.h"
#include "support/wide_tree.h"
#include "sys/sys_file_io.h"
#include "sys/sys_folders.h"

namespace {

class RunFolders : public ::testing::Test {
protected:
    std::string Parent() const { return dir_ / "work"; }
    // A run's folder with a file in it, as that run left it.
    std::string LeftBy(const std::string& run)
    {
        MakeTree(Parent() + "\\" + run, {{"unpack\\12345\\Msg3.0.db", "half"}});
        return Parent() + "\\" + run;
    }
    ScratchDir dir_{"runs"};
};

TEST_F(RunFolders, ARunIsOverWhenItsLockIsFreeWhateverItsProcessId)
{
    const std::string self = std::to_string(GetCurrentProcessId());
    struct Case {
        const char* name;
        std::string run;
        bool lockFile;  // the run's lock file is on disk
        bool held;      // and a live run holds it
        bool cleared;
    } cases[] = {
        {"a power cut left its lock file, nobody holds it", self + "-1", true, false, true},
        {"its lock went with it (the program was ended)", self + "-2", false, false, true},
        {"a live run holds its lock", "4000000-3", true, true, false},
        {"an earlier version's folder, named by this very process's id", self, false, false, true},
    };
    std::vector<FileHandle> locks;
    for (const Case& c : cases) {
        LeftBy(c.run);
        if (c.lockFile) WriteFileBytes(Parent() + "\\" + c.run + ".lock", "");
        if (c.held) {
            locks.emplace_back();
            ASSERT_TRUE(OpenUnsharedTransient(FullPathOf(Wide(Parent() + "\\" + c.run + ".lock")), &locks.back()));
        }
    }
    // This run's own folder is never taken for an ended one.
    const WidePath own = OwnFolderIn(FullPathOf(Wide(Parent())));
    ASSERT_FALSE(own.empty());
    ClearAbandonedIn(FullPathOf(Wide(Parent())));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PathExists(Parent() + "\\" + c.run), !c.cleared);
        EXPECT_EQ(PathExists(Parent() + "\\" + c.run + ".lock"), c.held) << "a free lock file goes with its folder";
    }
    EXPECT_TRUE(IsFolder(own));
    RemoveOwnFolderIn(FullPathOf(Wide(Parent())));
    EXPECT_FALSE(IsFolder(own));
}

TEST_F(RunFolders, WhatAnEndedRunMadeElsewhereIsPutRight)
{
    const std::string backups = dir_ / "backups";
    MakeTree(backups, {{"12345.qq", "the user's backup"}, {"67890.zip", "renamed for the archiver"}, {"mine.zip", "the user's own"}});
    ASSERT_TRUE(CreateHardLinkW(Wide((backups + "\\12345.zip")).c_str(), Wide((backups + "\\12345.qq")).c_str(), nullptr));
    WriteFileBytes(backups + "\\~brinkvale-77-1.part", "half a copy");
    // The run notes each before making it, so the notes name things of all three kinds.
    const WidePath parent = FullPathOf(Wide(Parent()));
    ASSERT_TRUE(NoteMadeElsewhere(parent, MadeElsewhere::Link, FullPathOf(Wide(backups + "\\12345.zip")), FullPathOf(Wide(backups + "\\12345.qq"))));
    ASSERT_TRUE(NoteMadeElsewhere(parent, MadeElsewhere::Renamed, FullPathOf(Wide(backups + "\\67890.zip")), FullPathOf(Wide(backups + "\\67890.qq"))));
    ASSERT_TRUE(NoteMadeElsewhere(parent, MadeElsewhere::Link, FullPathOf(Wide(backups + "\\mine.zip")), FullPathOf(Wide(backups + "\\12345.qq"))));
    ASSERT_TRUE(NoteMadeElsewhere(parent, MadeElsewhere::Part, FullPathOf(Wide(backups + "\\~brinkvale-77-1.part"))));
    RemoveOwnFolderIn(parent);  // as the run's own end does; an ended run's goes the same way
    EXPECT_EQ(SnapshotTree(backups), (std::map<std::string, std::string>{{"12345.qq", "the user's backup"},
                                                                         {"67890.qq", "renamed for the archiver"},
                                                                         {"mine.zip", "the user's own"}}));
    EXPECT_TRUE(SnapshotTree(Parent()).empty());
}

}  // namespace
