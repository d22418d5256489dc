// The archive check on real files: crafted archives for each rule and each kind of damage, zip64
// archives (past 65,535 entries, past 4 GiB), and archives made by the stand-in archiver and by
// Python's zipfile; and the list of what an accepted archive holds.
#include <gtest/gtest.h>

#include "crafted_zip.h"
#include "ops/archive_check.h"
#include "sys/sys_wide_path.h"
#include "ops_fixture.h"
#include "support/test_support.h"
#include "support/wide_tree.h"

// Found by the vector's comparison and by GoogleTest's printer, next to the type.
bool operator==(const ArchivedItem& a, const ArchivedItem& b)
{
    // Only path, folder flag and size are compared, so items match the expected lists whatever
    // other fields ArchivedItem may hold.
    return a.path == b.path && a.isFolder == b.isFolder && a.size == b.size;
}

// Paths are printed as UTF-8, so a failing comparison of item lists shows readable names.
std::ostream& operator<<(std::ostream& out, const ArchivedItem& item)
{
    return out << Utf8Of(item.path) << (item.isFolder ? " <dir> " : " ") << item.size;
}

namespace {

// Each Check writes the crafted bytes over the same backup.qq in a scratch folder and then judges
// that real file, so the check reads through the file system and not from memory.
class ArchiveCheckFiles : public ::testing::Test {
protected:
    ArchiveCheck Check(const CraftedZip& zip)
    {
        WriteCraftedZip(path_, zip);
        return CheckBackupArchive(Wide(path_));
    }
    // dir_ is declared before path_ and so is built first; path_ is made from it.
    ScratchDir dir_{"zipcheck"};
    std::string path_ = dir_ / "backup.qq";
};

CraftedEntry Utf8Entry(const std::string& name)
{
    CraftedEntry entry = FileEntry(name);
    // The flags word is set to the UTF-8 name bit (bit 11) alone, which marks the name as UTF-8
    // rather than GBK.
    entry.flags = 0x0800;
    return entry;
}

// The list is taken by value, so the shared account list stays unchanged from case to case.
std::vector<CraftedEntry> With(std::vector<CraftedEntry> entries, const CraftedEntry& more)
{
    entries.push_back(more);
    return entries;
}

TEST_F(ArchiveCheckFiles, JudgesCraftedArchivesByTheirEntries)
{
    const auto account = AccountEntries("10001", {"Msg3.0.db", "CustomFace/\xB1\x5C face.gif"});
    // The high half of the external attributes carries a Unix mode of a symbolic link, and madeBy
    // names a Unix host, so that this mode is the one to read.
    CraftedEntry unixLink = FileEntry("10001/link", 0120777u << 16);
    unixLink.madeBy = 0x0314;
    CraftedEntry zip64Fields = FileEntry("10001/Info.db");
    zip64Fields.zip64Fields = true;
    // The stored name is a placeholder; the real name comes from the Unicode path field, which is
    // built against the stored name.
    CraftedEntry renamed = FileEntry("10001/??.txt");
    renamed.extra = UnicodePathField(u8"10001/\U0001F600 收藏.txt", renamed.name);
    CraftedEntry longExtra = FileEntry("10001/a.txt");
    // A field of another id comes first; its length bytes are little-endian, 0x012C = 300,
    // matching the 300 'x' that follow, so the Unicode path field has to be found past it.
    longExtra.extra = std::string("\x99\x99\x2C\x01", 4) + std::string(300, 'x') +
                      UnicodePathField(u8"10001/长.txt", longExtra.name);
    CraftedEntry climbingField = FileEntry("10001/a.txt");
    climbingField.extra = UnicodePathField(u8"10001/../../evil.txt", climbingField.name);
    CraftedEntry staleClimbingField = FileEntry("10001/a.txt");
    // Unlike climbingField, no stored name is passed to UnicodePathField; the case label calls
    // such a field stale, and its climbing name is refused all the same.
    staleClimbingField.extra = UnicodePathField(u8"10001/../../evil.txt");
    CraftedEntry otherLocal = FileEntry("10001/a.txt");
    // The central directory says "10001/a.txt" while the local header names a path that leaves the
    // folder, so the two disagree.
    otherLocal.localName = "10001/../a.txt";
    CraftedEntry brokenExtra = FileEntry("10001/a.txt");
    brokenExtra.extra = std::string("\x99\x99\x10\x00" "ab", 6);  // a field longer than the area
    CraftedEntry twoFields = FileEntry("10001/a.txt");
    // One entry carrying two Unicode path fields that name different files.
    twoFields.extra = UnicodePathField(u8"10001/a.txt") + UnicodePathField(u8"10001/b.txt");

    struct Case {
        const char* what;
        std::vector<CraftedEntry> entries;
        bool zip64End;
        ArchiveFault fault;
        // Expected account folder name; empty in every case that is refused.
        const char* account;
    } cases[] = {
        {"one GBK account folder", account, false, ArchiveFault::None, "10001"},
        {"UTF-8 flag", {Utf8Entry(u8"账号/"), Utf8Entry(u8"账号/收藏/圽 1.txt")}, false, ArchiveFault::None, "账号"},
        {"UTF-8 names outside GBK", With(account, Utf8Entry(u8"10001/\U0001F600 한국어 Ångström.txt")), false,
         ArchiveFault::None, "10001"},
        {"zip64 end records", account, true, ArchiveFault::None, "10001"},
        {"zip64 fields in a central header", With(account, zip64Fields), true, ArchiveFault::None, "10001"},
        {"Unicode path field", With(account, renamed), false, ArchiveFault::None, "10001"},
        {"long extra fields", With(account, longExtra), false, ArchiveFault::None, "10001"},
        {"climbing with slashes", With(account, FileEntry("10001/../../slip1.txt")), false, ArchiveFault::UnsafeName, ""},
        {"climbing from the top", With(account, FileEntry("../slip2.txt")), false, ArchiveFault::UnsafeName, ""},
        {"climbing with backslashes", With(account, FileEntry("10001/..\\..\\slip3.txt")), false,
         ArchiveFault::UnsafeName, ""},
        {"absolute", With(account, FileEntry("/10001/a")), false, ArchiveFault::UnsafeName, ""},
        {"drive letter", With(account, FileEntry("C:\\10001\\a")), false, ArchiveFault::UnsafeName, ""},
        {"alternate data stream", With(account, FileEntry("10001/Msg3.0.db:x")), false, ArchiveFault::UnsafeName, ""},
        {"control character", With(account, FileEntry("10001/a\rb")), false, ArchiveFault::UnsafeName, ""},
        {"empty name", With(account, FileEntry("")), false, ArchiveFault::UnsafeName, ""},
        {"UTF-8 device name", With(account, Utf8Entry(u8"10001/con.txt")), false, ArchiveFault::UnsafeName, ""},
        {"Unicode path field climbing", With(account, climbingField), false, ArchiveFault::UnsafeName, ""},
        {"stale Unicode path field climbing", With(account, staleClimbingField), false, ArchiveFault::UnsafeName, ""},
        {"Unix symbolic link", With(account, unixLink), false, ArchiveFault::Link, ""},
        {"reparse point", With(account, FileEntry("10001/j", FILE_ATTRIBUTE_REPARSE_POINT)), false, ArchiveFault::Link, ""},
        {"bare top-level file", With(account, FileEntry("10001.txt")), false, ArchiveFault::NotOneAccount, ""},
        {"two account folders", With(account, FileEntry("10002/Msg3.0.db")), false, ArchiveFault::NotOneAccount, ""},
        {"top folder outside GBK", {Utf8Entry(u8"\U0001F600/a")}, false, ArchiveFault::None, "\U0001F600"},
        {"no entries", {}, false, ArchiveFault::NotOneAccount, ""},
        {"local header names another file", With(account, otherLocal), false, ArchiveFault::Damaged, ""},
        {"extra field running past its area", With(account, brokenExtra), false, ArchiveFault::Damaged, ""},
        {"Unicode path field twice", With(account, twoFields), false, ArchiveFault::Damaged, ""},
        {"two names of one file", With(account, Utf8Entry(u8"10001/MSG3.0.DB")), false, ArchiveFault::Damaged, ""},
    };
    // Every case builds its own archive from its own entries, so the order of cases does not
    // matter.
    for (const Case& c : cases) {
        CraftOptions options;
        options.zip64End = c.zip64End;
        ArchiveCheck check = Check(CraftZip(c.entries, options));
        EXPECT_EQ(check.fault, c.fault) << c.what;
        // A refused archive reports no account, so the empty expected name is compared as well.
        EXPECT_EQ(check.account, Wide(c.account)) << c.what;
    }
}

TEST_F(ArchiveCheckFiles, RefusesDamagedArchives)
{
    std::vector<CraftedEntry> entries = AccountEntries("10001", {"a.txt", "b.txt"});
    entries[1].zip64Fields = true;  // used by the zip64 rows; a classic reader finds them in the field
    // b.txt gets a Unicode path field so that the row that changes the field's CRC in the local
    // header has a field to change.
    entries[2].extra = UnicodePathField(u8"10001/b.txt", entries[2].name);
    struct Case {
        const char* what;
        bool zip64End;
        // A plain function pointer is enough, because each damage is a lambda without captures. It
        // edits the bytes at the offsets CraftZip recorded for the end records and headers.
        void (*damage)(CraftedZip& z);
    } cases[] = {
        {"zero bytes", false, [](CraftedZip& z) { z.bytes.clear(); }},
        {"not a zip", false, [](CraftedZip& z) { z.bytes = "just a text file, long enough to hold an end record"; }},
        {"cut off half-way", false, [](CraftedZip& z) { z.bytes.resize(z.bytes.size() / 2); }},
        {"cut off inside the end record", false, [](CraftedZip& z) { z.bytes.resize(z.bytes.size() - 4); }},
        {"bytes after the end record", false, [](CraftedZip& z) { z.bytes += "trailing"; }},
        {"comment length past the end", false, [](CraftedZip& z) { Put16At(z.bytes, z.endAt + 20, 10); }},
        {"end record out of reach behind a long comment", false, [](CraftedZip& z) {
             // The comment length field of the end record is set to its largest value, 65,535, and
             // 65,635 bytes follow the record. The record then lies farther from the end of the
             // file than any comment allows.
             Put16At(z.bytes, z.endAt + 20, 0xFFFF);
             z.bytes += std::string(0xFFFF + 100, 'c');
         }},
        {"second end record planted in the comment", false, [](CraftedZip& z) {
             // The 22 fixed bytes of the end record are copied and then added as a comment exactly
             // 22 bytes long. A second end signature therefore sits in the last 22 bytes, behind
             // the real record.
             std::string planted = z.bytes.substr(z.endAt, 22);
             // The original record now declares the 22-byte comment that the appended copy fills.
             Put16At(z.bytes, z.endAt + 20, 22);
             z.bytes += planted;
         }},
        {"directory offset past the end", false, [](CraftedZip& z) { Put32At(z.bytes, z.endAt + 16, 0x7FFFFFF0); }},
        {"directory offset one early", false,
         [](CraftedZip& z) { Put32At(z.bytes, z.endAt + 16, Get32At(z.bytes, z.endAt + 16) - 1); }},
        {"directory size one short", false,
         [](CraftedZip& z) { Put32At(z.bytes, z.endAt + 12, Get32At(z.bytes, z.endAt + 12) - 1); }},
        {"bytes between directory and end record", false, [](CraftedZip& z) { z.bytes.insert(z.endAt, "gap!"); }},
        {"one entry more counted", false, [](CraftedZip& z) {
             // The archive holds three entries (the account folder, a.txt and b.txt), and both
             // counts, this disk's and the whole archive's, are raised to 4.
             Put16At(z.bytes, z.endAt + 8, 4);
             Put16At(z.bytes, z.endAt + 10, 4);
         }},
        {"one entry fewer counted", false, [](CraftedZip& z) {
             // Both counts are set to 2, one fewer than the three entries.
             Put16At(z.bytes, z.endAt + 8, 2);
             Put16At(z.bytes, z.endAt + 10, 2);
         }},
        {"counts of disk and archive differ", false, [](CraftedZip& z) { Put16At(z.bytes, z.endAt + 8, 2); }},
        {"split over disks", false, [](CraftedZip& z) { Put16At(z.bytes, z.endAt + 4, 1); }},
        {"wrong central header signature", false, [](CraftedZip& z) { Put32At(z.bytes, z.central[2], 0x02014b51); }},
        {"name running past the directory", false,
         [](CraftedZip& z) { Put16At(z.bytes, z.central[2] + 28, Get16At(z.bytes, z.central[2] + 28) + 40); }},
        {"entry on another disk", false, [](CraftedZip& z) { Put16At(z.bytes, z.central[2] + 34, 1); }},
        {"local header offset inside the directory", false,
         [](CraftedZip& z) { Put32At(z.bytes, z.central[2] + 42, static_cast<uint32_t>(z.directoryAt + 4)); }},
        {"wrong local header signature", false, [](CraftedZip& z) { Put32At(z.bytes, z.local[2], 0); }},
        // A reader of local headers would take the field there, one of the directory would not.
        {"local Unicode path field with another CRC", false,
         [](CraftedZip& z) { Put32At(z.bytes, z.local[2] + 30 + 11 + 5, 0); }},
        {"entry data running into the directory", false,
         [](CraftedZip& z) { Put32At(z.bytes, z.central[2] + 20, 1000); }},
        {"saturated offset without a zip64 field", false,
         [](CraftedZip& z) { Put32At(z.bytes, z.central[2] + 42, 0xFFFFFFFF); }},
        {"zip64 count disagrees with the classic count", true, [](CraftedZip& z) { Put16At(z.bytes, z.endAt + 10, 2); }},
        {"zip64 offset disagrees with the classic offset", true,
         [](CraftedZip& z) { Put32At(z.bytes, z.endAt + 16, 0); }},
        {"zip64 count wrong", true, [](CraftedZip& z) {
             // These are the 64-bit entry counts of the zip64 end record, this disk's and the
             // total, both set to 4 against three entries.
             Put64At(z.bytes, z.zip64EndAt + 24, 4);
             Put64At(z.bytes, z.zip64EndAt + 32, 4);
         }},
        {"locator pointing into its record", true, [](CraftedZip& z) { Put64At(z.bytes, z.locatorAt + 8, z.zip64EndAt + 4); }},
        {"zip64 end record with a wrong signature", true, [](CraftedZip& z) { Put32At(z.bytes, z.zip64EndAt, 0); }},
        {"zip64 end record with a wrong size", true, [](CraftedZip& z) { Put64At(z.bytes, z.zip64EndAt + 4, 52); }},
        // The field holds sizes and offset only; a disk number asked of it is missing.
        {"zip64 field too short for what is saturated", true,
         [](CraftedZip& z) { Put16At(z.bytes, z.central[1] + 34, 0xFFFF); }},
        // With the size no longer saturated, the field's values shift: the offset read is the size.
        {"zip64 field read in the wrong order", true, [](CraftedZip& z) { Put32At(z.bytes, z.central[1] + 24, 4); }},
    };
    // The archive is crafted anew for every case, so damage never carries over from one row to the
    // next.
    for (const Case& c : cases) {
        CraftOptions options;
        options.zip64End = c.zip64End;
        CraftedZip zip = CraftZip(entries, options);
        // The undamaged archive is checked first, so that a Damaged result can only come from the
        // row's damage.
        ASSERT_EQ(Check(zip).fault, ArchiveFault::None) << c.what << ": the undamaged archive";
        c.damage(zip);
        EXPECT_EQ(Check(zip).fault, ArchiveFault::Damaged) << c.what;
    }
}

// Each entry below the account, under the name it is written under, with its unpacked size.
TEST_F(ArchiveCheckFiles, ListsWhatTheArchiveHolds)
{
    // Folder entries carry no data. The account folder itself is not expected in the list, which
    // starts below it.
    CraftedEntry folder = FileEntry("10001/", FILE_ATTRIBUTE_DIRECTORY);
    folder.data.clear();
    CraftedEntry database = FileEntry("10001/Msg3.0.db");
    // The length argument keeps the embedded NUL, so the size is 12; the expected list checks
    // that, read through the entry's zip64 field.
    database.data = std::string("chat\0history", 12);
    database.zip64Fields = true;
    CraftedEntry images = FileEntry("10001/Image/", FILE_ATTRIBUTE_DIRECTORY);
    images.data.clear();
    CraftedEntry picture = FileEntry("10001/Image/Group/b.gif");  // its folder Group has no entry
    picture.data = "picture";
    CraftedEntry note = Utf8Entry(u8"10001/\U0001F600/한국어.txt");
    note.data = "note";
    CraftedEntry renamed = FileEntry("10001/??.txt");
    renamed.extra = UnicodePathField(u8"10001/Ω\U0001F389.txt", renamed.name);
    // A GBK name with a backslash separator. It is listed decoded, under the same separator as
    // names stored with "/".
    CraftedEntry empty = FileEntry(GbkOf("10001/收藏\\笔记 1.txt"));
    empty.data.clear();
    // The order follows the archive's entries. Folder names lose their trailing "/", and "/"
    // becomes "\". Group appears only within its file's path, since it has no entry of its own.
    const std::vector<ArchivedItem> expected = {
        {L"Msg3.0.db", false, 12},
        {L"Image", true, 0},
        {L"Image\\Group\\b.gif", false, 7},
        {L"\U0001F600\\한국어.txt", false, 4},
        {L"Ω\U0001F389.txt", false, 4},
        {L"收藏\\笔记 1.txt", false, 0},
    };
    WriteCraftedZip(path_, CraftZip({folder, database, images, picture, note, renamed, empty}));

    // Passing true asks for the list of items. Without it, as on the last line, items stays empty.
    ArchiveCheck check = CheckBackupArchive(Wide(path_), true);
    EXPECT_EQ(check.fault, ArchiveFault::None);
    EXPECT_EQ(check.account, L"10001");
    EXPECT_EQ(check.items, expected);
    EXPECT_TRUE(CheckBackupArchive(Wide(path_)).items.empty()) << "listed without being asked";
}

// The names and sizes of an archive as Python's zipfile wrote and lists it, with the UTF-8 flag on
// names outside ASCII and deflated data.
TEST_F(ArchiveCheckFiles, ListsWhatPythonsZipfileWrote)
{
    // Python builds the archive and lists it itself, so the names and sizes to expect come from
    // zipfile rather than from this test.
    std::string script = dir_ / "list.py";
    std::string zip = dir_ / "python.zip";
    std::string listing = dir_ / "python.txt";
    // The names are written as Python escapes, which keeps the script ASCII. Each file holds 1000
    // bytes times its index: Msg3.0.db holds 1000 bytes, and the file in the emoji folder, at
    // index 3, holds 3000. The listing is written to a .tmp file and then renamed, so WaitForFile
    // never sees a partial listing.
    WriteFileBytes(script,
                   "import sys, zipfile, os\n"
                   "names = ['10001/', '10001/Msg3.0.db', '10001/\\U0001F600/', '10001/\\U0001F600/\\ud55c.txt',\n"
                   "         '10001/\\u00c5ngstr\\u00f6m/\\u0416.txt', '10001/\\u6536\\u85cf/\\U00020000.gif']\n"
                   "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                   "    for i, name in enumerate(names):\n"
                   "        z.writestr(name, b'' if name.endswith('/') else b'x' * (1000 * i))\n"
                   "with zipfile.ZipFile(sys.argv[1]) as z:\n"
                   "    lines = ['%s\\t%d' % (i.filename, i.file_size) for i in z.infolist()]\n"
                   "open(sys.argv[2] + '.tmp', 'w', encoding='utf-8').write('\\n'.join(lines) + '\\n')\n"
                   "os.rename(sys.argv[2] + '.tmp', sys.argv[2])\n");
    ASSERT_TRUE(StartUnixCommand("/usr/bin/python3 \"" + UnixPath(script) + "\" \"" + UnixPath(zip) + "\" \"" +
                                 UnixPath(listing) + "\""));
    ASSERT_TRUE(WaitForFile(listing, 30000));

    ArchiveCheck check = CheckBackupArchive(Wide(zip), true);
    ASSERT_EQ(check.fault, ArchiveFault::None);
    // Python's names below the account, "/" made "\\" and a folder's final "/" dropped.
    std::string listed;
    for (const ArchivedItem& item : check.items) {
        // The checker's path is made back into Python's form: the account prefix is added, "\"
        // becomes "/", and "/" is added after a folder's name.
        std::string name = "10001/" + Utf8Of(item.path);
        for (char& c : name)
            if (c == '\\') c = '/';
        listed += name + (item.isFolder ? "/" : "") + "\t" + std::to_string(item.size) + "\n";
    }
    std::string python = ReadFileBytes(listing);
    // Python's first line is the account folder "10001/" itself, which the checker does not list,
    // so it is skipped.
    EXPECT_EQ(listed, python.substr(python.find('\n') + 1)) << "Python listed:\n" << python;
}

TEST_F(ArchiveCheckFiles, CannotReadAMissingFileOrAFolder)
{
    // A missing file, a folder and an empty path are each Unreadable, not Damaged: nothing was
    // read to judge.
    EXPECT_EQ(CheckBackupArchive(Wide(dir_ / "missing.qq")).fault, ArchiveFault::Unreadable);
    EXPECT_EQ(CheckBackupArchive(Wide(dir_.path())).fault, ArchiveFault::Unreadable);
    EXPECT_EQ(CheckBackupArchive(Wide("")).fault, ArchiveFault::Unreadable);
}

// 70,000 stored empty entries need the zip64 end records; the last entry is read as well as the
// first, and judged against it.
TEST_F(ArchiveCheckFiles, ReadsMoreThan65535Entries)
{
    std::vector<std::string> files;
    for (int i = 0; i < 70000; ++i) files.push_back("f" + std::to_string(i));
    // 70,000 files plus the account folder is more entries than the 65,535 a classic end record
    // can count.
    std::vector<CraftedEntry> entries = AccountEntries("10001", files);
    // The entries are emptied so that the archive stays small despite its count.
    for (CraftedEntry& entry : entries) entry.data.clear();
    ArchiveCheck check = Check(CraftZip(entries));
    EXPECT_EQ(check.fault, ArchiveFault::None);
    EXPECT_EQ(check.account, L"10001");
    // The climbing name comes after 70,000 others and is still found, so every entry is read
    // rather than a first batch.
    EXPECT_EQ(Check(CraftZip(With(entries, FileEntry("10001/../last")))).fault, ArchiveFault::UnsafeName);
    // The first file's name is still known when the last entry comes.
    EXPECT_EQ(Check(CraftZip(With(entries, FileEntry("10001/F0")))).fault, ArchiveFault::Damaged);
}

// The directory is read through a window of its own: headers that straddle its end, and one longer
// than the window itself, are read whole, and every item reaches the caller that compares as it
// reads as it reaches the one that asks for the list.
TEST_F(ArchiveCheckFiles, ReadsHeadersAcrossAndLongerThanTheReadingWindow)
{
    struct Case {
        const char* label;
        size_t folderNameBytes;  // of the folder the files lie in
        size_t padding;          // an extra field of this many bytes in each file's headers
    } cases[] = {
        {"headers straddling the window", 8, 40000},
        {"headers longer than the window", 200, 65500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The length of the folder name sets how long each file's name is, and so how long its
        // header is.
        const std::string folder = "10001/" + std::string(c.folderNameBytes, 'd') + "/";
        std::vector<CraftedEntry> entries = AccountEntries("10001", {});
        // The account folder entry is copied and the copy renamed to the subfolder, so entries[0]
        // stays the account folder and entries[1] is the folder holding the six files.
        entries.push_back(entries[0]);
        entries[1].name = folder;
        std::vector<ArchivedItem> expected = {{std::wstring(c.folderNameBytes, L'd'), true, 0}};
        for (int i = 0; i < 6; ++i) {
            CraftedEntry file = FileEntry(folder + "f" + std::to_string(i));
            std::string padding(c.padding, 'p');
            // The field header is two id bytes and a little-endian 16-bit length. For 40,000 that
            // is 0x40 then 0x9C, which is 0x9C40; 65,500 still fits in the 16 bits.
            file.extra = std::string("\x66\x66", 2) + std::string(1, char(padding.size() & 0xFF)) +
                         std::string(1, char(padding.size() >> 8)) + padding;
            // Each file is expected under the folder with the size of FileEntry's default data.
            expected.push_back({expected[0].path + L"\\f" + std::to_wstring(i), false, file.data.size()});
            entries.push_back(file);
        }
        WriteCraftedZip(path_, CraftZip(entries));
        ArchiveCheck listed = CheckBackupArchive(Wide(path_), true);
        EXPECT_EQ(listed.fault, ArchiveFault::None);
        EXPECT_EQ(listed.items, expected);
        std::vector<ArchivedItem> visited;
        // The overload with a callback hands each item on as it is read.
        ArchiveCheck streamed = CheckBackupArchive(Wide(path_), [&](const ArchivedItem& item) { visited.push_back(item); });
        EXPECT_EQ(streamed.fault, ArchiveFault::None);
        // Handed-on items are not also kept, and the callback receives the same items in the same
        // order as the list.
        EXPECT_TRUE(streamed.items.empty()) << "kept while handed on";
        EXPECT_EQ(visited, expected);
    }
}

// A sparse file: the second entry and the directory lie past 4 GiB, reached through zip64 fields.
TEST_F(ArchiveCheckFiles, ReadsEntriesPastFourGiB)
{
    std::vector<CraftedEntry> entries = AccountEntries("10001", {"far.txt"});
    CraftOptions options;
    // The gap after the first entry is 4 GiB and 12,345 bytes. The next local header's offset
    // therefore needs more than 32 bits and must come from a zip64 field.
    options.gapAfterFirst = 0x100000000ull + 12345;
    ArchiveCheck check = Check(CraftZip(entries, options));
    EXPECT_EQ(check.fault, ArchiveFault::None);
    EXPECT_EQ(check.account, L"10001");
    // Its local header is read there: one that names another file is found out.
    entries[1].localName = "10001/near.txt";
    EXPECT_EQ(Check(CraftZip(entries, options)).fault, ArchiveFault::Damaged);
}

TEST_F(ArchiveCheckFiles, AcceptsTheStandInArchiversBackupOfARealFolder)
{
    MakeTree(dir_ / "10001", {
        {"Msg3.0.db", std::string("chat\0history", 12)},
        {"Image\\Group\\b.gif", "picture"},
        {"CustomFace\\盶 face.gif", "face"},
        {"乗\\收藏 1.txt", "note"},
        {"Note\\empty\\", ""},
    });
    std::string zip = dir_ / "made.zip";
    // RunToEnd's result is compared with 0, the archiver's exit code on success.
    ASSERT_EQ(RunToEnd("\"" + BinPath("standin\\winrar\\WinRAR.exe") + "\" a -ep1 -r -iext -- \"" + zip + "\" \"" +
                       (dir_ / "10001") + "\""), 0);
    ArchiveCheck check = CheckBackupArchive(Wide(zip));
    EXPECT_EQ(check.fault, ArchiveFault::None);
    EXPECT_EQ(check.account, L"10001");
}

// Python's zipfile writes non-ASCII names in UTF-8 with the flag set, and zip64 end records
// past 65,535 entries.
TEST_F(ArchiveCheckFiles, AcceptsPythonZipfileArchives)
{
    std::string script = dir_ / "make.py";
    std::string zip = dir_ / "python.zip";
    // Python marks these non-ASCII names with the UTF-8 flag. The 66,000 empty images plus three
    // more entries go past 65,535, so zipfile writes zip64 end records. The .tmp name and the
    // rename keep WaitForFile from seeing a half-written archive.
    WriteFileBytes(script,
                   "# -*- coding: utf-8 -*-\n"  // this file's literals are UTF-8 bytes
                   "import sys, zipfile, os\n"
                   "out = sys.argv[1]\n"
                   "with zipfile.ZipFile(out + '.tmp', 'w') as z:\n"
                   "    z.writestr('账号/', b'')\n"
                   "    z.writestr('账号/收藏/笔记 1.txt', b'note')\n"
                   "    z.writestr('账号/俓/圽.gif', b'face')\n"
                   "    for i in range(66000): z.writestr('账号/Image/%d.png' % i, b'')\n"
                   "os.rename(out + '.tmp', out)\n");
    ASSERT_TRUE(StartUnixCommand("/usr/bin/python3 \"" + UnixPath(script) + "\" \"" + UnixPath(zip) + "\""));
    ASSERT_TRUE(WaitForFile(zip, 60000));
    ArchiveCheck check = CheckBackupArchive(Wide(zip));
    EXPECT_EQ(check.fault, ArchiveFault::None);
    // The account name is taken from the UTF-8 folder name, not read as GBK.
    EXPECT_EQ(check.account, L"账号");
}

}  // namespace
