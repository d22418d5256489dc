// The rules on a backup's entries, judged from entry lists alone: which names, attributes and
// folder shapes a restore accepts.
#include <gtest/gtest.h>

#include "ops/backup_entries.h"

namespace {

ZipEntry Ansi(const Text& name, uint32_t attributes = 0)
{
    ZipEntry entry;
    entry.name = name;
    entry.attributes = attributes;
    return entry;
}

ZipEntry Utf8(const Text& name)
{
    ZipEntry entry = Ansi(name);
    entry.utf8 = true;
    return entry;
}

ZipEntry WithUnicodePath(const Text& name, const Text& utf8Path)
{
    ZipEntry entry = Ansi(name);
    entry.hasUnicodePath = true;
    entry.unicodePath = utf8Path;
    return entry;
}

struct Case {
    const char* what;
    std::vector<ZipEntry> entries;
    ArchiveFault fault;
    Text account;
};

void Judge(const std::vector<Case>& cases)
{
    for (const Case& c : cases) {
        ArchiveCheck check = JudgeEntries(c.entries);
        EXPECT_EQ(check.fault, c.fault) << c.what;
        EXPECT_EQ(check.account, c.account) << c.what;
    }
}

TEST(BackupEntries, AcceptsOneAccountFolderWithAnyPlainNames)
{
    Judge({
        {"folder entry and files", {Ansi("10001/"), Ansi("10001/Msg3.0.db"), Ansi("10001/Image/a.png")},
         ArchiveFault::None, "10001"},
        {"backslash separators", {Ansi("10001\\Image\\a.png"), Ansi("10001/b")}, ArchiveFault::None, "10001"},
        {"files only, no folder entry", {Ansi("10001/a"), Ansi("10001/Note/b")}, ArchiveFault::None, "10001"},
        // 0x5C as a second byte is part of the character, not a separator.
        {"GBK second byte 0x5C", {Ansi("10001/CustomFace/\xB1\x5C face.gif"), Ansi("10001/\x81\x5C\\x")},
         ArchiveFault::None, "10001"},
        {"folder name ending in second byte 0x5C", {Ansi("\x88\x5C/"), Ansi("\x88\x5C/a")}, ArchiveFault::None,
         "\x88\x5C"},
        {"GBK folder", {Ansi("账号/收藏 1.txt")}, ArchiveFault::None, "账号"},
        {"UTF-8 names", {Utf8(u8"10001/收藏 1.txt"), Utf8(u8"10001/俓.gif")}, ArchiveFault::None, "10001"},
        {"UTF-8 and ANSI names of one folder", {Ansi("账号/"), Utf8(u8"账号/笔记.txt")}, ArchiveFault::None, "账号"},
        {"Unicode path field in the same folder", {WithUnicodePath("10001/a.txt", u8"10001/收藏.txt")},
         ArchiveFault::None, "10001"},
        {"dots inside names", {Ansi("10001/.hidden"), Ansi("10001/a..b"), Ansi("10001/..x")}, ArchiveFault::None,
         "10001"},
        {"Unix modes of a folder and a file", {Ansi("10001/", (040755u << 16) | 0x10), Ansi("10001/a", 0100644u << 16)},
         ArchiveFault::None, "10001"},
    });
}

TEST(BackupEntries, RefusesNamesThatCouldLandElsewhere)
{
    const ArchiveFault unsafe = ArchiveFault::UnsafeName;
    Judge({
        {"empty name", {Ansi("10001/"), Ansi("")}, unsafe, ""},
        {"leading slash", {Ansi("/10001/a")}, unsafe, ""},
        {"leading backslash", {Ansi("\\10001\\a")}, unsafe, ""},
        {"drive letter", {Ansi("C:/10001/a")}, unsafe, ""},
        {"drive-relative", {Ansi("C:10001/a")}, unsafe, ""},
        {"alternate data stream", {Ansi("10001/a.txt:hidden")}, unsafe, ""},
        {"climbing with slashes", {Ansi("10001/"), Ansi("10001/../../slip1.txt")}, unsafe, ""},
        {"climbing from the top", {Ansi("../slip2.txt")}, unsafe, ""},
        {"climbing with backslashes", {Ansi("10001/..\\..\\slip3.txt")}, unsafe, ""},
        {"climbing at the end", {Ansi("10001/..")}, unsafe, ""},
        {"climbing in a folder entry", {Ansi("10001/../")}, unsafe, ""},
        {"dot component", {Ansi("10001/./a")}, unsafe, ""},
        {"dot as the top folder", {Ansi("./a")}, unsafe, ""},
        {"dots only", {Ansi("10001/.../a")}, unsafe, ""},
        {"dots and a space", {Ansi("10001/.. /a")}, unsafe, ""},
        {"trailing dot", {Ansi("10001/a./b")}, unsafe, ""},
        {"trailing space", {Ansi("10001 /a")}, unsafe, ""},
        {"empty component", {Ansi("10001//a")}, unsafe, ""},
        {"tab", {Ansi("10001/a\tb")}, unsafe, ""},
        {"zero byte", {Ansi(Text("10001/a\0b", 9))}, unsafe, ""},
        {"delete character", {Ansi("10001/a\x7F")}, unsafe, ""},
        {"GBK lead byte at the end", {Ansi("10001/\xB1")}, unsafe, ""},
        {"GBK lead byte before a slash", {Ansi("10001\xB1/../a")}, unsafe, ""},
        {"0x80 is no GBK lead byte", {Ansi("10001/\x80\x41")}, unsafe, ""},
        {"0xFF is no GBK lead byte", {Ansi("10001/\xFF\x41")}, unsafe, ""},
        // Read byte by byte, the second byte 0x5C ends a component and ".." follows.
        {"climbing after second byte 0x5C", {Ansi("10001/\xB1\x5C..\\a")}, unsafe, ""},
        {"UTF-8 overlong dots", {Utf8("10001/\xC0\xAE\xC0\xAE/a")}, unsafe, ""},
        {"UTF-8 cut off", {Utf8("10001/\xE6\x94")}, unsafe, ""},
        {"UTF-8 lone surrogate", {Utf8("10001/\xED\xA0\x80")}, unsafe, ""},
        {"UTF-8 character outside GBK", {Utf8(u8"10001/\U0001F600.txt")}, unsafe, ""},
        {"UTF-8 character with only a look-alike in GBK", {Utf8(u8"10001/\u00C0.txt")}, unsafe, ""},
        {"UTF-8 climbing", {Utf8(u8"账号/../../x")}, unsafe, ""},
        {"UTF-8 empty", {Utf8("")}, unsafe, ""},
        {"Unicode path field climbing", {WithUnicodePath("10001/a.txt", u8"10001/../../evil.txt")}, unsafe, ""},
        {"Unicode path field outside GBK", {WithUnicodePath("10001/a.txt", u8"10001/\U0001F600")}, unsafe, ""},
    });
}

TEST(BackupEntries, RefusesLinks)
{
    Judge({
        {"Unix symbolic link", {Ansi("10001/"), Ansi("10001/link", 0120777u << 16)}, ArchiveFault::Link, ""},
        {"Unix symbolic link with DOS bits", {Ansi("10001/link", (0120755u << 16) | 0x20)}, ArchiveFault::Link, ""},
        {"reparse point", {Ansi("10001/junction", 0x410)}, ArchiveFault::Link, ""},
    });
}

TEST(BackupEntries, RefusesAnythingButOneTopLevelFolder)
{
    const ArchiveFault notOne = ArchiveFault::NotOneAccount;
    Judge({
        {"no entries", {}, notOne, ""},
        {"bare top-level file", {Ansi("readme.txt")}, notOne, ""},
        {"bare file after the folder", {Ansi("10001/"), Ansi("10001/a"), Ansi("10001")}, notOne, ""},
        {"two account folders", {Ansi("10001/a"), Ansi("10002/b")}, notOne, ""},
        {"entries of another account later on", {Ansi("10001/"), Ansi("10001/a"), Ansi("99999/Msg3.0.db")}, notOne, ""},
        {"UTF-8 name of another folder", {Ansi("账号/a"), Utf8(u8"帐号/b")}, notOne, ""},
        {"Unicode path field naming another folder", {WithUnicodePath("10001/a", u8"10002/a")}, notOne, ""},
        // Never an account, and the name of the program's own folder beside the accounts.
        {"a folder whose name begins with a dot", {Ansi(".brinkvale/"), Ansi(".brinkvale/a")}, notOne, ""},
    });
}

}  // namespace
