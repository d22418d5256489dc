// Backup files made to harm, or damaged on the way, opened as a user opens a ".qq": each is
// refused with its reason before any archiver starts, and nothing anywhere changes; genuine
// backups from other zip writers still restore.
#include "crafted_zip.h"
#include "ops_fixture.h"

namespace {

inline constexpr char kUnsafe[] = "数据还原失败！备份文件中含有不安全的路径。";
inline constexpr char kLink[] = "数据还原失败！备份文件中含有链接。";
inline constexpr char kNotOneAccount[] = "数据还原失败！备份文件不是一个QQ账号的备份。";
inline constexpr char kNoSpace[] = "数据还原失败！磁盘空间不足，请清理出足够的空间后再试。";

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
    // A sound backup of the account, cut half-way as an interrupted download leaves it.
    const std::string sound = ReadFileBytes(MakeBackup(*root_ / "sound.qq"));
    DeleteFileA((*root_ / "sound.qq").c_str());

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
        {"symbolic link", CraftZip(Plus(account, {link})).bytes, kLink},
        {"another account's database", CraftZip(Plus(account, {FileEntry("10002/Msg/Msg3.0.db")})).bytes, kNotOneAccount},
        {"a file beside the account", CraftZip(Plus(account, {FileEntry("desktop.ini")})).bytes, kNotOneAccount},
        {"the client's shared folder", CraftZip(AccountEntries("All Users", {"Registry.db"})).bytes, kNotOneAccount},
        {"not a zip", "this is a letter, not a backup", kDamaged},
        {"cut half-way", sound.substr(0, sound.size() / 2), kDamaged},
        {"more than the disk holds", hugeZip.bytes, kNoSpace},
    };
    // A first start writes the skin library beside the program; nothing after it may change.
    EXPECT_EQ(Restore(backups_ + "\\missing.qq"), kUnreadable);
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
    for (int i = 0; i < 300 && !PathExists(backup); ++i) Sleep(100);
    ASSERT_TRUE(PathExists(backup));
    EmptyAccount();
    EXPECT_EQ(Restore(backup), kRestoreDone);
    const std::map<std::string, std::string> expected = {
        {"Msg3.0.db", "chat history"},
        {"\xCA\xD5\xB2\xD8", "<dir>"},
        {"\xCA\xD5\xB2\xD8\\\xB1\xCA\xBC\xC7 1.txt", "note"},
        {"\xB1\xED\xC7\xE9", "<dir>"},
        {"\xB1\xED\xC7\xE9\\\xBA\xC0.gif", "face"},
    };
    EXPECT_EQ(SnapshotTree(Account()), expected);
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
