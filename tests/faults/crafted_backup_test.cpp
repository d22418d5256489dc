// Backup files made to harm, or damaged on the way, opened as a user opens a ".qq": each is
// refused with its reason before any archiver starts, and nothing anywhere changes; genuine
// backups from other zip writers still restore.
#include "crafted_zip.h"
#include "ops/archive_check.h"
#include "ops_fixture.h"

namespace {

inline constexpr char kUnsafe[] = "数据还原失败！备份文件中含有不安全的路径。";
inline constexpr char kLink[] = "数据还原失败！备份文件中含有链接。";
inline constexpr char kNotOneAccount[] = "数据还原失败！备份文件不是一个QQ账号的备份。";
inline constexpr char kNoSpace[] = "数据还原失败！磁盘空间不足，请清理出足够的空间后再试。\r\n本软件没有删除任何保存的数据。";

// Every name below a folder, without the contents (the program's own files are large).
std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : SnapshotTree(folder)) names.push_back(entry.first);
    return names;
}

std::vector<CraftedEntry> Plus(std::vector<CraftedEntry> entries, const std::vector<CraftedEntry>& more)
{
    entries.insert(entries.end(), more.begin(), more.end());
    return entries;
}

class CraftedBackup : public OpsWorld {
protected:
    std::string Restore(const std::string& path) { return RunToMessage("\"" + path + "\""); }
};

TEST_F(CraftedBackup, EachIsRefusedBeforeTheArchiverAndNothingChanges)
{
    const auto account = AccountEntries("12345", {"Msg3.0.db"});
    CraftedEntry link = FileEntry("12345/link", 0120777u << 16);
    link.madeBy = 0x0314;
    // An archive that claims to unpack to a petabyte: its first file's size kept in a zip64 field.
    std::vector<CraftedEntry> huge = account;
    huge[1].zip64Fields = true;
    CraftedZip hugeZip = CraftZip(huge);
    size_t field = hugeZip.central[1] + 46 + huge[1].name.size() + 4;
    Put64At(hugeZip.bytes, field, uint64_t(1) << 50);
    CraftedEntry staleField = FileEntry("12345/a.txt");
    staleField.extra = UnicodePathField(u8"12345/../../slip6.txt");
    CraftedEntry device = FileEntry(u8"12345/\U0001F600/con.txt");
    device.flags = 0x0800;
    CraftedEntry sameFile = FileEntry(u8"12345/MSG3.0.DB");
    sameFile.flags = 0x0800;
    // A sound backup of the account, cut half-way as an interrupted download leaves it.
    const std::string sound = ReadFileBytes(MakeBackup(*root_ / "sound.qq"));
    DeleteFileW(Wide((*root_ / "sound.qq")).c_str());

    struct Row {
        const char* name;
        std::string bytes;
        const char* message;
    } rows[] = {
        {"climbing out of the data folder",
         CraftZip(Plus(account, {FileEntry("12345/../../slip1.txt"), FileEntry("../slip2.txt"), FileEntry("12345/..\\..\\slip3.txt")}))
             .bytes,
         kUnsafe},
        {"absolute name", CraftZip(Plus(account, {FileEntry("/slip4.txt")})).bytes, kUnsafe},
        {"drive letter", CraftZip(Plus(account, {FileEntry("C:/slip5.txt")})).bytes, kUnsafe},
        {"alternate data stream", CraftZip(Plus(account, {FileEntry("12345/Msg3.0.db:hidden")})).bytes, kUnsafe},
        {"control character", CraftZip(Plus(account, {FileEntry("12345/a\x01.txt")})).bytes, kUnsafe},
        {"device name", CraftZip(Plus(account, {device})).bytes, kUnsafe},
        {"stale Unicode path field climbing", CraftZip(Plus(account, {staleField})).bytes, kUnsafe},
        {"symbolic link", CraftZip(Plus(account, {link})).bytes, kLink},
        {"another account's database", CraftZip(Plus(account, {FileEntry("10002/Msg/Msg3.0.db")})).bytes, kNotOneAccount},
        {"a file beside the account", CraftZip(Plus(account, {FileEntry("desktop.ini")})).bytes, kNotOneAccount},
        {"the client's shared folder", CraftZip(AccountEntries("All Users", {"Registry.db"})).bytes, kNotOneAccount},
        {"two names of one file", CraftZip(Plus(account, {sameFile})).bytes, kDamaged},
        {"not a zip", "this is a letter, not a backup", kDamaged},
        {"cut half-way", sound.substr(0, sound.size() / 2), kDamaged},
        {"more than the disk holds", hugeZip.bytes, kNoSpace},
    };
    // A first start writes the skin library beside the program; nothing after it may change.
    EXPECT_EQ(Headline(Restore(backups_ + "\\missing.qq")), kUnreadable);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string backup = backups_ + "\\12345.qq";
        WriteFileBytes(backup, row.bytes);
        const auto data = SnapshotTree(*root_ / "QQ"), backups = SnapshotTree(backups_);
        const auto names = NamesIn(root_->path());
        EXPECT_EQ(Restore(backup), row.message);
        EXPECT_EQ(SnapshotTree(*root_ / "QQ"), data);
        EXPECT_EQ(SnapshotTree(backups_), backups);
        EXPECT_EQ(NamesIn(root_->path()), names) << "something was written beside the data";
        EXPECT_EQ(ArchiverLog(), "") << "the archiver was started";
    }
}

// Names in the ANSI code page without the UTF-8 flag, as an archiver on a Chinese system writes
// them, made by a zip writer that is not ours.
static const char kGbkZipScript[] =
    "import sys, zipfile\n"
    "class Gbk(zipfile.ZipInfo):\n"
    "    def _encodeFilenameFlags(self):\n"
    "        return self.filename.encode('gbk'), self.flag_bits & ~0x800\n"
    "with zipfile.ZipFile(sys.argv[1] + '.tmp', 'w', zipfile.ZIP_DEFLATED) as z:\n"
    "    for name, data in [('12345/', b''), ('12345/Msg3.0.db', b'chat history'),\n"
    "                       ('12345/\\u6536\\u85cf/\\u7b14\\u8bb0 1.txt', b'note'),\n"
    "                       ('12345/\\u8868\\u60c5/\\u8c6a.gif', b'face')]:\n"
    "        z.writestr(Gbk(name), data)\n"
    "import os; os.rename(sys.argv[1] + '.tmp', sys.argv[1])\n";

TEST_F(CraftedBackup, AnotherWritersBackupWithGbkNamesRestores)
{
    const std::string script = *root_ / "gbk.py", backup = backups_ + "\\12345.qq";
    WriteFileBytes(script, kGbkZipScript);
    ASSERT_TRUE(StartUnixCommand("/usr/bin/python3 \"" + UnixPath(script) + "\" \"" + UnixPath(backup) + "\""));
    ASSERT_TRUE(WaitForFile(backup, 30000));
    EmptyAccount();
    EXPECT_EQ(Restore(backup), kRestoreDone);
    const std::map<std::string, std::string> expected = {
        {"Msg3.0.db", "chat history"},
        {"收藏", "<dir>"},
        {"收藏\\笔记 1.txt", "note"},
        {"表情", "<dir>"},
        {"表情\\豪.gif", "face"},
    };
    EXPECT_EQ(SnapshotTree(Account()), expected);
}

// Names outside GBK in UTF-8 with the flag, as Python's zipfile and today's archivers write them.
static const char kUtf8ZipScript[] =
    "import sys, zipfile, os\n"
    "with zipfile.ZipFile(sys.argv[1] + '.tmp', 'w', zipfile.ZIP_DEFLATED) as z:\n"
    "    for name, data in [('12345/', b''), ('12345/Msg3.0.db', b'chat history'),\n"
    "                       ('12345/\\U0001F600 \\ud45c\\uc815/', b''),\n"
    "                       ('12345/\\U0001F600 \\ud45c\\uc815/\\ud55c\\uad6d\\uc5b4.txt', b'hangul'),\n"
    "                       ('12345/\\u00c5ngstr\\u00f6m \\u0416.txt', b'latin'),\n"
    "                       ('12345/\\u6536\\u85cf/\\U00020000.gif', b'face')]:\n"
    "        z.writestr(name, data)\n"
    "os.rename(sys.argv[1] + '.tmp', sys.argv[1])\n";

TEST_F(CraftedBackup, AGenuineBackupWithUtf8NamesRestores)
{
    const std::string script = *root_ / "utf8.py", backup = backups_ + "\\12345.qq";
    WriteFileBytes(script, kUtf8ZipScript);
    ASSERT_TRUE(StartUnixCommand("/usr/bin/python3 \"" + UnixPath(script) + "\" \"" + UnixPath(backup) + "\""));
    ASSERT_TRUE(WaitForFile(backup, 30000));
    ASSERT_EQ(CheckBackupArchive(Wide(backup)).fault, ArchiveFault::None);
    // The archiver must write the flagged names as they are; with a stand-in that cannot, the
    // restore would fail for the stand-in's sake, not the program's.
    const std::string tried = *root_ / "tried";
    RunToEnd("\"" + BinPath("standin\\winrar\\WinRAR.exe") + "\" x -iext -ow -ver -- \"" + backup + "\" \"" + tried + "\"");
    const bool archiverWritesUtf8 = WidePathExists(Wide(tried) + L"\\12345\\Ångström Ж.txt");
    RemoveTree(tried);
    if (!archiverWritesUtf8) GTEST_SKIP() << "the stand-in archiver does not write UTF-8 names as they are";
    EmptyAccount();
    EXPECT_EQ(Restore(backup), kRestoreDone);
    const std::map<std::wstring, std::string> expected = {
        {L"Msg3.0.db", "chat history"},
        {L"\U0001F600 표정", "<dir>"},
        {L"\U0001F600 표정\\한국어.txt", "hangul"},
        {L"Ångström Ж.txt", "latin"},
        {L"收藏", "<dir>"},
        {L"收藏\\\U00020000.gif", "face"},
    };
    const auto restored = SnapshotWideTree(Wide(Account()));
    EXPECT_EQ(restored, expected) << [&] {
        std::string names;
        for (const auto& entry : restored) names += Utf8Of(entry.first) + "\n";
        return names;
    }();
}

// End records in zip64 form, as archivers write them past 65,535 entries or 4 GiB.
TEST_F(CraftedBackup, ABackupWithZip64EndRecordsRestores)
{
    CraftOptions zip64;
    zip64.zip64End = true;
    const std::string backup = backups_ + "\\12345.qq";
    WriteCraftedZip(backup, CraftZip(AccountEntries("12345", {"Msg3.0.db", "Image/a.png"}), zip64));
    EmptyAccount();
    EXPECT_EQ(Restore(backup), kRestoreDone);
    const std::map<std::string, std::string> expected = {
        {"Msg3.0.db", "data of Msg3.0.db"},
        {"Image", "<dir>"},
        {"Image\\a.png", "data of Image/a.png"},
    };
    EXPECT_EQ(SnapshotTree(Account()), expected);
}

}  // namespace
