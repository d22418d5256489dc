// Backups and restores that must not pass for done: an archiver that silently leaves a file out,
// a file of the account that cannot be read, and archivers recorded in the registry whose program
// is gone.
#include <sstream>
#include "wide_world.h"

namespace {

inline constexpr char kBackupLacksFile[] = "数据备份失败！压缩软件生成的备份文件中缺少账号中的文件。";
inline constexpr char kUnpackLacksFile[] = "数据还原失败！解压出的文件与备份文件不符，您的数据没有改变。";
inline constexpr char kCannotRead[] = "数据备份失败！无法读取账号中的文件。";
inline constexpr char kNoArchiver[] = "您没有安装winrar压缩、360压缩或者7-Zip压缩软件，无法使用本软件，请安装后再使用本软件。";

// A file the faulty archiver leaves out, and how a message names it: below the data folder, with
// "?" for each character the ANSI code page lacks.
struct DropCase {
    const char* label;
    bool ticked;
    const wchar_t* file;  // made in the account; null: the fixture's own
    const char* dropped;  // what the archiver's hook is given
    const char* shown;
};

const DropCase kDropCases[] = {
    {"GbkNameTicked", true, nullptr, "收藏", "12345\\Note\\收藏 1.txt"},
    {"HangulNameUnticked", false, L"FileRecv\\drop-me 한국어.txt", "drop-me", "12345\\FileRecv\\drop-me 한국어.txt"},
};

class FaultyArchiver : public WideWorld, public ::testing::WithParamInterface<DropCase> {};

TEST_P(FaultyArchiver, ALeftOutFileFailsTheBackupAndTheRestoreAndChangesNothing)
{
    const DropCase& c = GetParam();
    if (c.file) MakeWideTree(WideAccount(), {{c.file, "left out by the archiver"}});
    const std::string backup = MakeBackup(backups_ + "\\12345.qq");  // an earlier, sound backup
    const std::string earlier = ReadFileBytes(backup);
    const WideTree account = SnapshotWideTree(WideAccount());

    StartWindow({std::string("BRINKVALE_ARCHIVER_DROP=") + c.dropped});
    EXPECT_EQ(BackupFromWindow(backup, c.ticked), std::string(kBackupLacksFile) + "\r\n文件：" + c.shown);
    EXPECT_EQ(ReadFileBytes(backup), earlier) << "the earlier backup stays byte for byte";
    EXPECT_EQ(Differences(SnapshotWideTree(WideAccount()), account), "");

    WriteFileBytes(Account() + "\\Info.db", "newer profile");
    const WideTree newer = SnapshotWideTree(WideAccount());
    EXPECT_EQ(RestoreFromWindow(backup), std::string(kUnpackLacksFile) + "\r\n文件：" + c.shown);
    EXPECT_EQ(Differences(SnapshotWideTree(WideAccount()), newer), "");
    EXPECT_FALSE(PathExists(users_ + "\\.brinkvale\\before-restore\\12345"));
    EXPECT_EQ(Differences(SnapshotWideTree(Wide(users_ + "\\.brinkvale\\work")), {}), "") << "nothing unpacked stays";
    CloseWindowAndWait();
}

INSTANTIATE_TEST_SUITE_P(LeftOut, FaultyArchiver, ::testing::ValuesIn(kDropCases),
                         [](const ::testing::TestParamInfo<DropCase>& info) { return std::string(info.param.label); });

class AccountThatCannotBeRead : public WideWorld, public ::testing::WithParamInterface<bool> {};

// Held with no sharing, as a program that has a database open holds it.
TEST_P(AccountThatCannotBeRead, HeldFileIsNamedWithTheSystemsReason)
{
    const std::wstring file = WideAccount() + L"\\nt_qq\\nt_data\\Msg\\한국어.db";
    MakeWideTree(WideAccount(), {{L"nt_qq\\nt_data\\Msg\\한국어.db", "messages"}});
    HANDLE held =
        CreateFileW(LongForm(file).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string backup = backups_ + "\\12345.qq";
    StartWindow();
    const std::string message = BackupFromWindow(backup, GetParam());
    CloseHandle(held);
    EXPECT_EQ(message, std::string(kCannotRead) + "\r\n文件：12345\\nt_qq\\nt_data\\Msg\\한국어.db\r\n原因：" +
                           SystemText(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(PathExists(backup));
    CloseWindowAndWait();
}

// A folder linked back to the account would be packed without end.
TEST_P(AccountThatCannotBeRead, LinkLoopIsNamedAndNothingIsPacked)
{
    ASSERT_TRUE(LinkFolder(Account() + "\\FileRecv", Account()));
    const std::string backup = backups_ + "\\12345.qq";
    StartWindow();
    const std::string message = BackupFromWindow(backup, GetParam());
    EXPECT_EQ(message.rfind(std::string(kCannotRead) + "\r\n文件：12345\\FileRecv\r\n原因：", 0), 0u) << message;
    EXPECT_EQ(ArchiverLog(), "");
    EXPECT_FALSE(PathExists(backup));
    CloseWindowAndWait();
}

INSTANTIATE_TEST_SUITE_P(Backup, AccountThatCannotBeRead, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Ticked" : "Unticked");
                         });

// Each archiver recorded in the registry, its program there or gone (an uninstall's leftover).
struct ArchiverCase {
    const char* label;
    bool winRarThere;
    bool zip360There;
    const char* used;  // the stand-in that does the work; null: none is left
    const char* packs;    // how its packing line goes on after the program
    const char* unpacks;  // and its unpacking line
};

const ArchiverCase kArchiverCases[] = {
    {"WinRarGone", false, true, "standin\\360zip\\360zip.exe", " -ar ", " -x "},
    {"Zip360Gone", true, false, "standin\\winrar\\WinRAR.exe", " a -ep1 ", " x -iext "},
    {"BothGone", false, false, nullptr, nullptr, nullptr},
};

class RecordedArchivers : public WideWorld, public ::testing::WithParamInterface<ArchiverCase> {
protected:
    RegistryKeyGuard zip360_{HKEY_CLASSES_ROOT, "360zip"};
};

TEST_P(RecordedArchivers, AnArchiverWhoseProgramIsGoneIsNotUsed)
{
    const ArchiverCase& c = GetParam();
    MakeFolders(*root_ / "uninstalled\\WinRAR");
    SetRegistryString(HKEY_CURRENT_USER, "Software\\WinRAR SFX", "C%%Program Files%WinRAR",
                      c.winRarThere ? BinPath("standin\\winrar") : *root_ / "uninstalled\\WinRAR");
    const std::string zip360 = c.zip360There ? BinPath("standin\\360zip\\360zip.exe") : *root_ / "uninstalled\\360zip.exe";
    SetRegistryString(HKEY_CLASSES_ROOT, "360zip\\DefaultIcon", "", zip360 + ",0");
    if (!c.used) {
        program_ = StartProgram("\"" + appDir_ + "\\brinkvale.exe\"", appDir_);
        EXPECT_EQ(MessageThenExit(), kNoArchiver);
        return;
    }
    ASSERT_NO_FATAL_FAILURE(RoundTripThroughWindow());
    // Both jobs went to the program that is there, and only to it.
    const std::string program = "\"" + BinPath(c.used) + "\"", log = ArchiverLog();
    EXPECT_NE(log.find(program + c.packs), std::string::npos) << log;
    EXPECT_NE(log.find(program + c.unpacks), std::string::npos) << log;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.rfind(program, 0), 0u) << line;
}

INSTANTIATE_TEST_SUITE_P(Registry, RecordedArchivers, ::testing::ValuesIn(kArchiverCases),
                         [](const ::testing::TestParamInfo<ArchiverCase>& info) {
                             return std::string(info.param.label);
                         });

}  // namespace
