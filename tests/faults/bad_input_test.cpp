// Backup files and paths that are not what they should be: each ends in a clear message or the
// documented behaviour, and neither the QQ data nor the backup folder changes.
#include "ops_fixture.h"


// Adds to the shared fixture a restore that remembers which process ran it, so a test can still
// find that run's staging folder after the program has ended.
class BadInput : public OpsWorld {
protected:
    // Hands the backup path to the program as one quoted command-line argument, so blanks and
    // special characters arrive whole, and returns the message the program shows.
    std::string Restore(const std::string& path)
    {
        std::string text = RunToMessage("\"" + path + "\"");
        // Copied right after the run, while program_ still holds this run's process.
        lastPid_ = program_.pid;
        return text;
    }
    DWORD lastPid_ = 0;
};

TEST_F(BadInput, BackupFilesThatCannotBeRestored)
{
    // The first two files exist but are not zips. The third is never written (create is false), so
    // the program must report it unreadable rather than damaged.
    struct Case { const char* name; const char* content; bool create; const char* message; } cases[] = {
        {"not-a-zip.qq", "PK but not really a zip", true, kDamaged},
        {"empty.qq", "", true, kDamaged},
        {"missing.qq", "", false, kUnreadable},
    };
    // Taken once before the loop, because no case may touch the users' data and each one is
    // compared with the same state.
    const auto data = SnapshotTree(users_);
    for (const Case& c : cases) {
        const std::string path = backups_ + "\\" + c.name;
        if (c.create) WriteFileBytes(path, c.content);
        // Taken per case after the file is written, so the written file is part of the folder
        // state that must stay.
        const auto folder = SnapshotTree(backups_);
        const std::string text = Restore(path);
        EXPECT_EQ(Headline(text), c.message) << c.name;
        // Only for the missing file is the message checked for its full path after the file label.
        if (!c.create) {
            EXPECT_NE(text.find("文件：" + path), std::string::npos) << text;
        }
        EXPECT_EQ(SnapshotTree(backups_), folder) << c.name;
        EXPECT_EQ(SnapshotTree(users_), data) << c.name;
    }
}

TEST_F(BadInput, BackupHeldOpenByAnotherProgramIsLeftAlone)
{
    const std::string path = MakeBackup(backups_ + "\\held.qq");
    RemoveTree(Account() + "\\Note");
    const auto data = SnapshotTree(users_);
    const std::string bytes = ReadFileBytes(path);
    // Share mode 0 opens the file exclusively, so the program cannot open the backup in any way
    // while this handle lives.
    HANDLE held = CreateFileW(Wide(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    std::string text = Restore(path);
    CloseHandle(held);
    // Either outcome is accepted: the unpack fails, or the file is refused as unreadable before
    // that.
    EXPECT_TRUE(text == kUnpackFailed || Headline(text) == kUnreadable) << text;
    EXPECT_EQ(SnapshotTree(users_), data);
    EXPECT_EQ(ReadFileBytes(path), bytes);
    // While held, the second name given to the archiver cannot be taken away again; it is the
    // same file, and the next restore clears it.
    if (PathExists(backups_ + "\\held.zip")) {
        EXPECT_EQ(ReadFileBytes(backups_ + "\\held.zip"), bytes);
    }
    // Once the handle is closed, the same backup restores, the leftover .zip name is gone and the
    // backup's bytes are unchanged.
    EXPECT_EQ(Restore(path), kRestoreDone);
    EXPECT_FALSE(PathExists(backups_ + "\\held.zip"));
    EXPECT_EQ(ReadFileBytes(path), bytes);
}

TEST_F(BadInput, PathsWithCharactersTheShellAndTheArchiverTreatSpecially)
{
    const auto atBackup = SnapshotTree(Account());
    // Pads the name with L's until the folder path is 210 characters. For example, a root of 40
    // characters gets 170 L's. The empty entry in folders selects this path.
    std::string longFolder = *root_ / std::string(210 - root_->path().size(), 'L');
    const char* folders[] = {"with blanks", "100% sure", "Tom & Jerry", "caret^s", "盶誠", ""};
    for (const char* folder : folders) {
        std::string path = (*folder ? *root_ / folder : longFolder) + "\\12345 backup.qq";
        MakeBackup(path);
        // The account is emptied before each restore, so matching atBackup shows that the restore
        // alone rebuilt it.
        EmptyAccount();
        EXPECT_EQ(Restore(path), kRestoreDone) << path;
        EXPECT_EQ(SnapshotTree(Account()), atBackup) << path;
        EXPECT_TRUE(PathExists(path)) << path;
    }
}

TEST_F(BadInput, BackupToPathsWithSpecialCharacters)
{
    StartWindow();
    // Ticks the box for leaving chat pictures out of the backup.
    ClickButton(Control("不备份聊天内容中的图片"));
    const auto before = SnapshotTree(Account());
    for (const char* name : {"100% & ^ more.qq", "盶 誠.qq"}) {
        const std::string path = backups_ + "\\" + name;
        Click("备份数据");
        ASSERT_TRUE(AnswerFileDialog(program_.pid, path, 20000));
        EXPECT_EQ(NextMessage(), kBackupDone) << name;
        // GetTickCount gives each archive its own extraction folder, so the two results never mix.
        std::string out = *root_ / ("check-" + std::to_string(GetTickCount()));
        ASSERT_TRUE(ExtractWithPython(path, out)) << name;
        // The archive holds the account under its number folder, so that subfolder is compared
        // with the account as it was.
        EXPECT_EQ(SnapshotTree(out + "\\12345"), before) << name;
    }
    CloseWindowAndWait();
}

TEST_F(BadInput, AccountWithALockedFileIsNotReportedAsBackedUp)
{
    const std::string locked = Account() + "\\Msg3.0.db";
    // Held with no sharing, so nothing else can read the database while the backup runs.
    HANDLE held = CreateFileW(Wide(locked).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    StartWindow();
    ClickButton(Control("不备份聊天内容中的图片"));
    Click("备份数据");
    ASSERT_TRUE(AnswerFileDialog(program_.pid, backups_ + "\\locked.qq", 20000));
    // The archiver failed on it: the message names the file and the system's reason.
    const std::string message = NextMessage();
    // rfind at 0 tests that the message starts with this prefix. The reason after it comes from
    // the system and varies.
    EXPECT_EQ(message.rfind("数据备份失败！无法读取账号中的文件。\r\n文件：12345\\Msg3.0.db\r\n原因：", 0), 0u) << message;
    // Released only after the message, so the lock lasts the whole backup.
    CloseHandle(held);
    EXPECT_FALSE(PathExists(backups_ + "\\locked.qq"));
    CloseWindowAndWait();
}

static std::string StagingOf(DWORD pid)
{
    char temp[MAX_PATH];
    // GetTempPathA's result ends in a backslash, which is why none is added before the folder
    // name.
    GetTempPathA(MAX_PATH, temp);
    return std::string(temp) + "Brinkvale\\" + std::to_string(pid);
}

static bool CanCreateIn(const std::string& folder)
{
    const std::string probe = folder + "\\probe";
    // CREATE_NEW never overwrites, and the probe is deleted at once, so a writable folder ends up
    // unchanged.
    HANDLE file = CreateFileW(Wide(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    CloseHandle(file);
    DeleteFileW(Wide(probe).c_str());
    return true;
}

// A folder nothing can be written to, like a read-only share or a disc: the Unix folder made
// immutable, since this prefix runs as a user whom plain permissions do not stop.
class ReadOnlyFolder : public BadInput {
protected:
    bool Lock(const std::string& folder)
    {
        locked_ = folder;
        StartUnixCommand("/usr/bin/chattr +i \"" + UnixPath(folder) + "\"");
        // Writes may still succeed for a moment after chattr is started, so this polls up to 50
        // times 100 ms, about 5 s, then reports whether the folder really refuses new files.
        for (int i = 0; i < 50 && CanCreateIn(folder); ++i) Sleep(100);
        return !CanCreateIn(folder);
    }
    void TearDown() override
    {
        // Only a folder that Lock was called on is unlocked, and the loop waits until writing
        // works again before the base teardown runs.
        if (!locked_.empty()) {
            StartUnixCommand("/usr/bin/chattr -i \"" + UnixPath(locked_) + "\"");
            for (int i = 0; i < 50 && !CanCreateIn(locked_); ++i) Sleep(100);
        }
        BadInput::TearDown();
    }
    std::string locked_;
};

TEST_F(ReadOnlyFolder, BackupThereIsRestoredWithoutWritingBesideIt)
{
    const std::string share = *root_ / "share";
    MakeFolders(share);
    const std::string path = MakeBackup(share + "\\12345.qq");
    const auto atBackup = SnapshotTree(Account());
    EmptyAccount();
    // Skipped rather than failed where chattr has no effect, since an unlocked share would prove
    // nothing here.
    if (!Lock(share)) GTEST_SKIP() << "this machine cannot make a folder read-only";
    // Taken after locking; the restore may neither add nor change anything in the share.
    const auto folder = SnapshotTree(share);

    EXPECT_EQ(Restore(path), kRestoreDone);
    EXPECT_EQ(SnapshotTree(Account()), atBackup);
    EXPECT_EQ(SnapshotTree(share), folder);
    // lastPid_ names the process that ran the restore, and that run's staging folder must be gone.
    EXPECT_FALSE(PathExists(StagingOf(lastPid_)));
}

TEST_F(BadInput, ReadOnlyFilesKeepTheirAttributeAndLeaveNothingBehind)
{
    const std::string path = MakeBackup(backups_ + "\\12345.qq");
    const auto atBackup = SnapshotTree(Account());
    const std::string kept = Account() + "\\Info.db";
    // Set before the snapshot, so the read-only attribute is part of what the restore has to leave
    // alone.
    SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY);
    const auto folder = SnapshotTree(backups_);

    // Restore: the archiver's second name of a read-only backup is taken away again.
    EXPECT_EQ(Restore(path), kRestoreDone);
    EXPECT_EQ(SnapshotTree(backups_), folder);
    EXPECT_TRUE(GetFileAttributesW(Wide(path).c_str()) & FILE_ATTRIBUTE_READONLY);

    // Backup without pictures: the staging's link to a read-only file is cleared with the rest.
    SetFileAttributesW(Wide(kept).c_str(), FILE_ATTRIBUTE_READONLY);
    StartWindow();
    ClickButton(Control("不备份聊天内容中的图片"));
    Click("备份数据");
    ASSERT_TRUE(AnswerFileDialog(program_.pid, backups_ + "\\again.qq", 20000));
    EXPECT_EQ(NextMessage(), kBackupDone);
    // Saved before the window closes, to check this run's staging folder once the program has
    // ended.
    const DWORD pid = program_.pid;
    CloseWindowAndWait();
    EXPECT_FALSE(PathExists(StagingOf(pid)));
    EXPECT_TRUE(GetFileAttributesW(Wide(kept).c_str()) & FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(SnapshotTree(Account()), atBackup);

    // Attributes are set back so that later steps can delete or rewrite these files.
    SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    SetFileAttributesW(Wide(kept).c_str(), FILE_ATTRIBUTE_NORMAL);
}
