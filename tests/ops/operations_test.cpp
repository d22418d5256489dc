// The two operations called directly, as the window's handlers call them, without any window:
// a backup packed by the stand-in archiver and read by an independent zip reader, a restore of
// it, and the result each reports when a step fails.
#include "ops_fixture.h"

#include "ops/backup.h"
#include "ops/restore.h"
#include "app/outcome_texts.h"
#include "support/message_watch.h"

class Operations : public OpsWorld {
protected:
    BackupResult Backup(const std::string& account, bool skipPictures, const std::string& file)
    {
        return BackupAccount(data_, Wide(account), skipPictures, Wide(file), watch_).result;
    }
    // The data folder found afresh before each restore, as the window does.
    RestoreOutcome Restore(const std::string& file)
    {
        FindData();
        return RestoreBackup(Wide(file), data_, watch_);
    }
    void FindData()
    {
        data_ = LocateDataRoot();
        ScanAccounts(&data_);
    }
    MessageWatch watch_;
    DataFolder data_;

    void SetUp() override
    {
        OpsWorld::SetUp();
        FindData();
    }
};

TEST_F(Operations, BackupAndRestoreWithoutAWindow)
{
    const auto atBackup = SnapshotTree(Account());
    const std::string ticked = backups_ + "\\ticked.qq", whole = backups_ + "\\12345.qq";
    ASSERT_EQ(Backup("12345", true, ticked), BackupResult::Done);
    ASSERT_EQ(Backup("12345", false, whole), BackupResult::Done);
    ASSERT_TRUE(ExtractWithPython(ticked, *root_ / "ticked"));
    ASSERT_TRUE(ExtractWithPython(whole, *root_ / "whole"));
    EXPECT_EQ(SnapshotTree(*root_ / "ticked\\12345"), Without(atBackup, "Image"));
    EXPECT_EQ(SnapshotTree(*root_ / "whole\\12345"), atBackup);
    EXPECT_EQ(SnapshotTree(Account()), atBackup);

    WriteFileBytes(Account() + "\\Info.db", "changed since");
    DeleteFileW(Wide((Account() + "\\Msg3.0.db")).c_str());
    RestoreOutcome restored = Restore(whole);
    EXPECT_EQ(restored.result, RestoreResult::Done);
    EXPECT_EQ(restored.account, L"12345");
    EXPECT_EQ(SnapshotTree(Account()), atBackup);
    EXPECT_TRUE(PathExists(whole));
    EXPECT_FALSE(PathExists(backups_ + "\\12345.zip"));
}

TEST_F(Operations, EachFailureIsReportedAndLeavesTheAccountAlone)
{
    const auto before = SnapshotTree(Account());
    WriteFileBytes(backups_ + "\\not a zip.qq", "plain text, not an archive");
    EXPECT_EQ(Backup("12345", false, *root_ / "no such folder\\12345.qq"), BackupResult::MoveFailed);
    EXPECT_EQ(Restore(backups_ + "\\missing.qq").result, RestoreResult::Unreadable);
    RestoreOutcome notAZip = Restore(backups_ + "\\not a zip.qq");
    EXPECT_EQ(notAZip.result, RestoreResult::Refused);
    EXPECT_EQ(notAZip.fault, ArchiveFault::Damaged);
    DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\WinRAR SFX");
    EXPECT_EQ(Backup("12345", false, backups_ + "\\12345.qq"), BackupResult::PackFailed);
    EXPECT_FALSE(PathExists(backups_ + "\\12345.qq"));
    EXPECT_EQ(SnapshotTree(Account()), before);
}

// The data folder's lock cannot be taken, for a reason other than another job holding it (here a
// file where the program's folder belongs): every job is refused with the system's reason, and
// nothing changes.
TEST_F(Operations, ALockThatCannotBeTakenRefusesEveryJobWithItsReason)
{
    const std::string backup = MakeBackup(backups_ + "\\12345.qq");
    WriteFileBytes(Account() + "\\Info.db", "newer profile");
    const auto before = SnapshotTree(Account());
    WriteFileBytes(users_ + "\\.brinkvale", "a file, not the program's folder");
    BackupOutcome backedUp = BackupAccount(data_, L"12345", false, Wide(backups_ + "\\new.qq"), watch_);
    EXPECT_EQ(backedUp.result, BackupResult::LockFailed);
    EXPECT_NE(backedUp.error, 0u);
    RestoreOutcome restored = Restore(backup);
    EXPECT_EQ(restored.result, RestoreResult::LockFailed);
    EXPECT_NE(restored.error, 0u);
    EXPECT_EQ(UndoRestore(L"12345", 1, data_, watch_).result, RestoreResult::LockFailed);
    EXPECT_FALSE(PathExists(backups_ + "\\new.qq"));
    EXPECT_EQ(SnapshotTree(Account()), before);
    EXPECT_EQ(ReadFileBytes(users_ + "\\.brinkvale"), "a file, not the program's folder");
}

// A folder a job needs and cannot make (here a file stands where it belongs) refuses the job before
// anything changes, and the message names that folder with the system's reason.
TEST_F(Operations, AFolderThatCannotBeMadeRefusesTheJobNamingIt)
{
    const auto before = SnapshotTree(Account());
    WriteFileBytes(*root_ / "temp-file", "a file, not a folder");
    const std::string temp = *root_ / "temp-file\\临时 Zoë";
    wchar_t savedTmp[MAX_PATH] = {}, savedTemp[MAX_PATH] = {};
    GetEnvironmentVariableW(L"TMP", savedTmp, MAX_PATH);
    GetEnvironmentVariableW(L"TEMP", savedTemp, MAX_PATH);
    SetEnvironmentVariableW(L"TMP", Wide(temp).c_str());
    SetEnvironmentVariableW(L"TEMP", Wide(temp).c_str());
    BackupOutcome backedUp = BackupAccount(data_, L"12345", false, Wide(backups_ + "\\12345.qq"), watch_);
    SetEnvironmentVariableW(L"TMP", savedTmp[0] ? savedTmp : nullptr);
    SetEnvironmentVariableW(L"TEMP", savedTemp[0] ? savedTemp : nullptr);
    EXPECT_EQ(backedUp.result, BackupResult::PathUnusable);
    EXPECT_EQ(Utf8Of(backedUp.path), temp + "\\Brinkvale");
    EXPECT_NE(backedUp.error, 0u);
    EXPECT_NE(Utf8Of(BackupMessage(backedUp)).find(temp + "\\Brinkvale"), std::string::npos);
    EXPECT_FALSE(PathExists(backups_ + "\\12345.qq"));

    const std::string backup = MakeBackup(backups_ + "\\12345.qq");
    MakeFolders(users_ + "\\.brinkvale");
    WriteFileBytes(users_ + "\\.brinkvale\\work", "a file where the restore unpacks");
    RestoreOutcome restored = Restore(backup);
    EXPECT_EQ(restored.result, RestoreResult::PathUnusable);
    EXPECT_EQ(Utf8Of(restored.path), users_ + "\\.brinkvale\\work");
    EXPECT_NE(restored.error, 0u);
    EXPECT_NE(Utf8Of(RestoreMessage(restored)).find(users_ + "\\.brinkvale\\work"), std::string::npos);
    EXPECT_EQ(SnapshotTree(Account()), before);
}
