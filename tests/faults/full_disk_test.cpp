// Real full disks: a small tmpfs given the drive letter R:, the backup saved onto it or the QQ data
// folder on it. Whether a restore fits is decided before anything is deleted, nothing is deleted
// when it cannot fit anyway, the message says exactly what was deleted, and a step that fails for
// lack of room says so in its headline.
#include "linux_world.h"

#include "ops/restore_area.h"
#include "sys/sys_wide_path.h"

namespace {

const uint64_t kMiB = 1 << 20;
const char kNoRoomHeadline[] = "数据还原失败！磁盘空间不足，账号文件夹没有被替换，您的数据没有改变。\r\n原因：";

// Bytes no compressor makes smaller, so that a backup takes on disk what its files take.
std::string Noise(size_t size, unsigned seed)
{
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
    return bytes;
}

uint64_t FreeBytes(const std::string& drive)
{
    ULARGE_INTEGER free = {};
    GetDiskFreeSpaceExA((drive + "\\").c_str(), &free, nullptr, nullptr);
    return free.QuadPart;
}

// Writes the drive full, as another program might.
void FillDrive(const std::string& file)
{
    HANDLE out = CreateFileW(Wide(file).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(out, INVALID_HANDLE_VALUE);
    const std::string chunk(64 * 1024, 'f');
    DWORD written = 0;
    while (WriteFile(out, chunk.data(), DWORD(chunk.size()), &written, nullptr) && written == chunk.size()) {
    }
    CloseHandle(out);
}

class FullDisk : public LinuxWorld {
protected:
    // The QQ data folder on a tmpfs of that size, its one account holding these files.
    void DataOnDrive(int megabytes, const std::vector<std::pair<std::string, std::string>>& files)
    {
        MountDrive(megabytes, prefix_);
        ASSERT_TRUE(WaitForFile("R:\\", 10000)) << "the drive did not appear";
        users_ = "R:\\QQ\\Users";
        SetRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tencent\\QQ2009", "Install", "R:\\QQ");
        MakeTree(Account(), files);
    }
    // A copy of the account set aside by an earlier restore, as that restore left it.
    std::string KeptCopy(int number, const std::string& bytes)
    {
        const std::string copy = Area() + "\\before-restore\\12345\\" + std::to_string(number);
        MakeTree(copy, {{"Msg3.0.db", bytes}});
        EXPECT_TRUE(NoteKeptCopy(FullPathOf(Wide(copy)), KeptCopyNote(Wide(backups_ + "\\" + std::to_string(number) + ".qq"))));
        return copy;
    }
    std::string Restore(const std::string& backup, const std::vector<std::string>& environment = {})
    {
        program_ = StartRestore("\"" + backup + "\"", environment);
        std::string message = NextMessage();
        DWORD code = 1;
        EXPECT_TRUE(WaitForExit(program_, 20000, &code));
        CloseProgram(program_);
        return message;
    }
};

// The backup is larger than the drive it is saved to: the failure says the drive is full, the
// earlier backup there is whole, and no partial copy stays beside it.
TEST_F(FullDisk, ABackupThatDoesNotFitSaysSoAndLeavesTheEarlierOne)
{
    MakeTree(Account(), {{"Msg\\big.db", Noise(12 * kMiB, 7)}});
    MountDrive(8, prefix_);
    ASSERT_TRUE(WaitForFile("R:\\", 10000)) << "the drive did not appear";
    WriteFileBytes("R:\\12345.qq", "an earlier backup");
    StartWindow();
    Click("备份数据");
    ASSERT_TRUE(AnswerFileDialog(program_.pid, "R:\\12345.qq", 20000));
    const std::string message = NextMessage();
    EXPECT_EQ(message.rfind("数据备份失败！您选择的位置磁盘空间不足，无法保存。\r\n原因：", 0), 0u) << message;
    CloseWindowAndWait();
    EXPECT_EQ(NamesIn("R:"), std::vector<std::string>{"12345.qq"});
    EXPECT_TRUE(ReadFileBytes("R:\\12345.qq") == "an earlier backup");
}

// The restore's room: the unpacked backup with a margin (1% and 16 MiB) beside the account. A
// kept copy that is not an account's newest goes only when that makes the room, and the message
// names it; when even that would not do, nothing goes and the message says so.
TEST_F(FullDisk, KeptCopiesGoOnlyWhenThatMakesTheRoom)
{
    struct Case {
        const char* name;
        int64_t shortOfRoom;  // what free space lacks of the room, before any copy goes
        bool restored;
    } cases[] = {
        {"room once the older copy goes", 4 * int64_t(kMiB), true},
        {"not even with the older copy gone", 16 * int64_t(kMiB), false},
    };
    const uint64_t olderBytes = 12 * kMiB;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataOnDrive(64, {{"Msg3.0.db", Noise(2 * kMiB, 1)}});
        const std::string backup = MakeBackup(backups_ + "\\12345.qq");
        const auto account = SnapshotTree(Account());
        const std::string older = KeptCopy(1, Noise(olderBytes, 2)), newest = KeptCopy(2, "newest");
        const uint64_t room = 2 * kMiB + 2 * kMiB / 100 + 16 * kMiB;
        const uint64_t free = FreeBytes("R:");
        ASSERT_GT(free, room - c.shortOfRoom);
        WriteFileBytes("R:\\filler", std::string(size_t(free - (room - c.shortOfRoom)), 'f'));

        const std::string message = Restore(backup);
        EXPECT_EQ(SnapshotTree(newest), (std::map<std::string, std::string>{{"Msg3.0.db", "newest"}}));
        if (c.restored) {
            EXPECT_EQ(message.rfind("数据还原成功！请启动QQ查看！\r\n为腾出空间，已删除以下较早保存的数据：\r\n", 0), 0u) << message;
            EXPECT_NE(message.find("还原 " + backups_ + "\\1.qq 之前的数据"), std::string::npos) << message;
            EXPECT_EQ(message.find("2.qq"), std::string::npos) << message;
            EXPECT_FALSE(PathExists(older));
        } else {
            EXPECT_EQ(message.rfind("数据还原失败！磁盘空间不足，请清理出足够的空间后再试。\r\n本软件没有删除任何保存的数据。", 0), 0u)
                << message;
            EXPECT_EQ(SnapshotTree(older).at("Msg3.0.db").size(), olderBytes) << "nothing was deleted";
        }
        EXPECT_EQ(SnapshotTree(Account()), account);
        TearDown();
        SetUp();
    }
}

// The drive fills while the archiver unpacks, or once it is done and before the swap: the
// headline says the disk is full, the account is as it was, nothing unpacked stays.
TEST_F(FullDisk, ADriveFilledDuringTheRestoreSaysSoInTheHeadline)
{
    struct Case {
        const char* name;
        int filledAfter;  // files unpacked when the drive fills
    } cases[] = {
        {"filled during the unpacking", 1},
        {"filled after the unpacking, before the swap", 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DataOnDrive(48, {{"Msg3.0.db", Noise(kMiB, 1)}, {"Info.db", Noise(kMiB, 2)}, {"Msg\\a.db", Noise(kMiB, 3)},
                         {"Msg\\b.db", Noise(kMiB, 4)}});
        const std::string backup = MakeBackup(backups_ + "\\12345.qq");
        const auto account = SnapshotTree(Account());
        const std::string stalled = *root_ / "stalled", go = *root_ / "go";
        program_ = StartRestore("\"" + backup + "\"", {"BRINKVALE_ARCHIVER_STALL_AFTER=" + std::to_string(c.filledAfter),
                                                       "BRINKVALE_ARCHIVER_STALL_MARK=" + stalled,
                                                       "BRINKVALE_ARCHIVER_STALL_UNTIL=" + go});
        ASSERT_TRUE(WaitForFile(stalled, 60000));
        FillDrive("R:\\filler");
        WriteFileBytes(go, "");
        const std::string message = NextMessage();
        EXPECT_EQ(message.rfind(kNoRoomHeadline, 0), 0u) << message;
        DWORD code = 1;
        EXPECT_TRUE(WaitForExit(program_, 20000, &code));
        CloseProgram(program_);
        EXPECT_EQ(SnapshotTree(Account()), account);
        EXPECT_TRUE(NamesIn(Area() + "\\work").empty());
        EXPECT_FALSE(PathExists(Area() + "\\before-restore\\12345\\1.note"));
        TearDown();
        SetUp();
    }
}

}  // namespace
