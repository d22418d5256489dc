// The rules on a backup's entries, judged from entry lists alone: which names, attributes and
// folder shapes a restore accepts. Names in GbkOf() are stored as GBK bytes, u8 literals as UTF-8.
#include <gtest/gtest.h>

#include "crafted_zip.h"
#include "ops/backup_entries.h"
#include "support/wide_tree.h"

namespace {

// Every entry in turn, as the archive check judges them; a list without entries is no account's
// backup either.
ArchiveCheck JudgeEntries(const std::vector<ZipEntry>& entries)
{
    // Starts with no fault and no account; it is returned only when every entry passes, so an
    // accepted list reports whatever account the entries built up.
    ArchiveCheck check;
    // Carries what earlier entries established from one JudgeEntry call to the next, so each entry
    // is judged against all before it. This shared state is how a repeated name, a case clash or a
    // second top folder is caught, which is why the entries must be fed in list order.
    EntriesSoFar soFar;
    for (const ZipEntry& entry : entries) {
        // The first entry with a fault ends the walk, and later entries are never looked at; in
        // {"10001/a", "10001/a"} the second call returns the fault.
        ArchiveFault fault = JudgeEntry(entry, &soFar, nullptr);
        if (fault != ArchiveFault::None) {
            // A fresh check is returned instead of the running one, so a refused list always
            // reports an empty account; every refusing case expects L"" for that reason.
            ArchiveCheck refused;
            refused.fault = fault;
            return refused;
        }
    }
    // The account is copied only after all entries passed, e.g. {"10001/", "10001/a"} yields
    // L"10001".
    check.account = soFar.account;
    // With no entries the loop never runs and nothing can refuse, so this line is the only way an
    // empty list fails; it sets NotOneAccount, as the "no entries" case expects.
    if (entries.empty()) check.fault = ArchiveFault::NotOneAccount;
    return check;
}

// Builds a header name with the UTF-8 flag left at its default, so the bytes are judged as GBK;
// attributes default to 0, as a plain file with no Unix mode or DOS bits.
ZipEntry Ansi(const Bytes& name, uint32_t attributes = 0)
{
    ZipEntry entry;
    entry.name = name;
    entry.attributes = attributes;
    return entry;
}

// Keeps the name bytes unchanged and only sets the flag, so invalid sequences such as the overlong
// or cut-off cases reach the judge exactly as given.
ZipEntry Utf8(const Bytes& name)
{
    ZipEntry entry = Ansi(name);
    entry.utf8 = true;
    return entry;
}

// A Unicode path field whose CRC is that of the header's name: unpackers write the entry under it.
ZipEntry WithField(const ZipEntry& header, const Bytes& utf8Path, uint8_t version = 1)
{
    // Copies the whole header, including its UTF-8 flag and attributes, so a link mode given to
    // the header is still present on the entry that carries the field.
    ZipEntry entry = header;
    entry.hasUnicodePath = true;
    entry.unicodePathVersion = version;
    // Ties the field to the header's exact bytes; a field whose CRC does not match this value is
    // the stale kind that WithStaleField builds.
    entry.unicodePathCrc = Crc32Of(header.name);
    // The path is taken as given, so an empty or ill-formed UTF-8 path reaches the judge just like
    // a bad header name.
    entry.unicodePath = utf8Path;
    return entry;
}

// Shorthand for a field over an unflagged header name given as raw bytes.
ZipEntry WithField(const Bytes& ansiName, const Bytes& utf8Path) { return WithField(Ansi(ansiName), utf8Path); }

// A field whose CRC is not the name's, as a renamed entry keeps it: conforming unpackers ignore it.
ZipEntry WithStaleField(const Bytes& ansiName, const Bytes& utf8Path)
{
    ZipEntry entry = WithField(ansiName, utf8Path);
    // Flipping the lowest bit guarantees the CRC differs from the name's while leaving everything
    // else equal; the judge must still weigh this path, since the "stale field" cases expect
    // refusals.
    entry.unicodePathCrc ^= 1;
    return entry;
}

// One expectation: the label printed on failure, the entries in archive order, the fault, and the
// account text, which is empty for every refusal.
struct Case {
    const char* what;
    std::vector<ZipEntry> entries;
    ArchiveFault fault;
    Text account;
};

// Uses EXPECT rather than ASSERT so a failing case does not stop the rest, and each message names
// the case; fault and account are checked separately, so a right fault with a wrong account still
// fails.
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
    // Every list here stays inside one top folder, and the expected account is that folder decoded
    // to text, e.g. the GBK bytes of "账号/收藏 1.txt" give L"账号", and a UTF-8 emoji folder gives the
    // emoji itself.
    Judge({
        {"folder entry and files", {Ansi("10001/"), Ansi("10001/Msg3.0.db"), Ansi("10001/Image/a.png")},
         ArchiveFault::None, L"10001"},
        {"backslash separators", {Ansi("10001\\Image\\a.png"), Ansi("10001/b")}, ArchiveFault::None, L"10001"},
        {"files only, no folder entry", {Ansi("10001/a"), Ansi("10001/Note/b")}, ArchiveFault::None, L"10001"},
        // 0x5C as a second byte is part of the character, not a separator.
        {"GBK second byte 0x5C", {Ansi("10001/CustomFace/\xB1\x5C face.gif"), Ansi("10001/\x81\x5C\\x")},
         ArchiveFault::None, L"10001"},
        {"folder name ending in second byte 0x5C", {Ansi("\x88\x5C/"), Ansi("\x88\x5C/a")}, ArchiveFault::None, L"\u573D"},
        {"GBK folder", {Ansi(GbkOf("账号/收藏 1.txt"))}, ArchiveFault::None, L"账号"},
        {"UTF-8 names", {Utf8(u8"10001/收藏 1.txt"), Utf8(u8"10001/俓.gif")}, ArchiveFault::None, L"10001"},
        {"UTF-8 and ANSI names of one folder", {Ansi(GbkOf("账号/")), Utf8(u8"账号/笔记.txt")}, ArchiveFault::None, L"账号"},
        {"UTF-8 emoji", {Utf8(u8"10001/\U0001F600 smile.png"), Utf8(u8"10001/\U0001F4C1/\U0001F389.txt")},
         ArchiveFault::None, L"10001"},
        {"UTF-8 Hangul", {Utf8(u8"10001/한국어/메모.txt")}, ArchiveFault::None, L"10001"},
        {"UTF-8 Latin letters GBK lacks", {Utf8(u8"10001/Ångström Łódź ő.txt")}, ArchiveFault::None, L"10001"},
        {"UTF-8 CJK past U+FFFF", {Utf8(u8"10001/\U00020000\U0002A6A5.txt")}, ArchiveFault::None, L"10001"},
        {"names near device names", {Utf8(u8"10001/CONSOLE.txt"), Utf8(u8"10001/COM10"), Ansi("10001/AUXILIARY/x"),
                                     Ansi("10001/NULL.txt"), Ansi("10001/xCON")},
         ArchiveFault::None, L"10001"},
        {"a Unicode path field over \"?\" stand-ins", {WithField("10001/?? ?.txt", u8"10001/\U0001F600 한.txt")},
         ArchiveFault::None, L"10001"},
        {"a Unicode path field over bytes that are no GBK", {WithField("10001/\x80\xFF.txt", u8"10001/Ω€.txt")},
         ArchiveFault::None, L"10001"},
        // Info-ZIP on other systems writes UTF-8 without the flag beside the field.
        {"a Unicode path field over unflagged UTF-8", {WithField(u8"账号/é.txt", u8"账号/é.txt")},
         ArchiveFault::None, L"账号"},
        {"a Unicode path field over a GBK top folder", {WithField(GbkOf("账号/??.txt"), u8"账号/\U0001F600.txt")},
         ArchiveFault::None, L"账号"},
        {"a Unicode path field beside the UTF-8 flag, the same name",
         {WithField(Utf8(u8"10001/\U0001F600"), u8"10001/\U0001F600")}, ArchiveFault::None, L"10001"},
        {"a stale field beside a safe header name", {WithStaleField("10001/a.txt", u8"10001/\U0001F600?.txt")},
         ArchiveFault::None, L"10001"},
        {"a field of another version is ignored", {WithField(Ansi("10001/a.txt"), u8"10001/b?.txt", 2)},
         ArchiveFault::None, L"10001"},
        {"dots inside names", {Ansi("10001/.hidden"), Ansi("10001/a..b"), Ansi("10001/..x")}, ArchiveFault::None, L"10001"},
        {"Unix modes of a folder and a file", {Ansi("10001/", (040755u << 16) | 0x10), Ansi("10001/a", 0100644u << 16)},
         ArchiveFault::None, L"10001"},
        // Folder entries and the folders of file names are the same folders, in any case.
        // The account is a text like any other: no code page has to hold it.
        {"UTF-8 top folder GBK lacks", {Utf8(u8"\U0001F600/"), Utf8(u8"\U0001F600/a")}, ArchiveFault::None,
         L"\U0001F600"},
        {"UTF-8 top folder with only a look-alike in GBK", {Utf8(u8"Ångström/a")}, ArchiveFault::None, L"Ångström"},
        {"a folder entry, its files and its case", {Ansi("10001/Image/"), Ansi("10001/image/a.png"), Ansi("10001/IMAGE/")},
         ArchiveFault::None, L"10001"},
        {"the account's folder entry twice", {Ansi("10001/"), Ansi("10001/a"), Ansi("10001/")}, ArchiveFault::None, L"10001"},
        // Case is one letter for one: "ß" has no capital the file system maps it to.
        {"letters that only expand in case", {Utf8(u8"10001/straße.txt"), Utf8(u8"10001/STRASSE.txt")},
         ArchiveFault::None, L"10001"},
    });
}

TEST(BackupEntries, RefusesNamesThatCouldLandElsewhere)
{
    // Each case below fails on one name alone, often its only entry, because the fault arises
    // before any second entry could matter.
    const ArchiveFault unsafe = ArchiveFault::UnsafeName;
    // Fields come in three kinds here: a matching field with a bad path, a good field over a bad
    // header name, and a stale or other-version field. All are refused, so the header name and
    // every field path must each be safe on their own.
    std::vector<Case> cases = {
        {"empty name", {Ansi("10001/"), Ansi("")}, unsafe, L""},
        {"leading slash", {Ansi("/10001/a")}, unsafe, L""},
        {"leading backslash", {Ansi("\\10001\\a")}, unsafe, L""},
        {"drive letter", {Ansi("C:/10001/a")}, unsafe, L""},
        {"drive-relative", {Ansi("C:10001/a")}, unsafe, L""},
        {"alternate data stream", {Ansi("10001/a.txt:hidden")}, unsafe, L""},
        {"climbing with slashes", {Ansi("10001/"), Ansi("10001/../../slip1.txt")}, unsafe, L""},
        {"climbing from the top", {Ansi("../slip2.txt")}, unsafe, L""},
        {"climbing with backslashes", {Ansi("10001/..\\..\\slip3.txt")}, unsafe, L""},
        {"climbing at the end", {Ansi("10001/..")}, unsafe, L""},
        {"climbing in a folder entry", {Ansi("10001/../")}, unsafe, L""},
        {"dot component", {Ansi("10001/./a")}, unsafe, L""},
        {"dot as the top folder", {Ansi("./a")}, unsafe, L""},
        {"dots only", {Ansi("10001/.../a")}, unsafe, L""},
        {"dots and a space", {Ansi("10001/.. /a")}, unsafe, L""},
        {"trailing dot", {Ansi("10001/a./b")}, unsafe, L""},
        {"trailing space", {Ansi("10001 /a")}, unsafe, L""},
        {"empty component", {Ansi("10001//a")}, unsafe, L""},
        {"tab", {Ansi("10001/a\tb")}, unsafe, L""},
        {"zero byte", {Ansi(Bytes("10001/a\0b", 9))}, unsafe, L""},
        {"delete character", {Ansi("10001/a\x7F")}, unsafe, L""},
        {"GBK lead byte at the end", {Ansi("10001/\xB1")}, unsafe, L""},
        {"GBK lead byte before a slash", {Ansi("10001\xB1/../a")}, unsafe, L""},
        {"0x80 is no GBK lead byte", {Ansi("10001/\x80\x41")}, unsafe, L""},
        {"0xFF is no GBK lead byte", {Ansi("10001/\xFF\x41")}, unsafe, L""},
        // Read byte by byte, the second byte 0x5C ends a component and ".." follows.
        {"climbing after second byte 0x5C", {Ansi("10001/\xB1\x5C..\\a")}, unsafe, L""},
        {"GBK name of a device", {Ansi("10001/PRN.txt")}, unsafe, L""},
        {"GBK name with a wildcard", {Ansi(GbkOf("10001/收藏?.txt"))}, unsafe, L""},
        {"UTF-8 overlong dots", {Utf8("10001/\xC0\xAE\xC0\xAE/a")}, unsafe, L""},
        {"UTF-8 overlong slash", {Utf8("10001/a\xC0\xAF..\xC0\xAF..\xC0\xAFx")}, unsafe, L""},
        {"UTF-8 cut off", {Utf8("10001/\xE6\x94")}, unsafe, L""},
        {"UTF-8 lone surrogate", {Utf8("10001/\xED\xA0\x80")}, unsafe, L""},
        // U+1F600 as two encoded surrogates, which only a lax decoder joins.
        {"UTF-8 encoded surrogate pair", {Utf8("10001/\xED\xA0\xBD\xED\xB8\x80")}, unsafe, L""},
        {"UTF-8 past U+10FFFF", {Utf8("10001/\xF4\x90\x80\x80")}, unsafe, L""},
        {"UTF-8 climbing", {Utf8(u8"账号/../../x")}, unsafe, L""},
        {"UTF-8 absolute", {Utf8(u8"/账号/x")}, unsafe, L""},
        {"UTF-8 drive letter", {Utf8(u8"D:\\账号\\x")}, unsafe, L""},
        {"UTF-8 empty", {Utf8("")}, unsafe, L""},
        {"UTF-8 empty component", {Utf8(u8"10001\\\\\U0001F600")}, unsafe, L""},
        {"UTF-8 trailing dot", {Utf8(u8"10001/한국어./a")}, unsafe, L""},
        {"UTF-8 trailing space", {Utf8(u8"10001/\U0001F600 ")}, unsafe, L""},
        {"UTF-8 control character", {Utf8(u8"10001/a\u0001.txt")}, unsafe, L""},
        {"UTF-8 delete character", {Utf8(u8"10001/a\u007F.txt")}, unsafe, L""},
        {"UTF-8 device", {Utf8(u8"10001/CON")}, unsafe, L""},
        {"UTF-8 device in lower case with an extension", {Utf8(u8"10001/nul.txt")}, unsafe, L""},
        {"UTF-8 device with two extensions", {Utf8(u8"10001/Aux.tar.gz")}, unsafe, L""},
        {"UTF-8 device as a folder", {Utf8(u8"10001/com1/a.txt")}, unsafe, L""},
        {"UTF-8 device with a space before the extension", {Utf8(u8"10001/LPT9 .log")}, unsafe, L""},
        {"UTF-8 device with a superscript digit", {Utf8(u8"10001/COM\u00B9")}, unsafe, L""},
        {"field: climbing", {WithField("10001/a.txt", u8"10001/../../evil.txt")}, unsafe, L""},
        {"field: absolute", {WithField("10001/a.txt", u8"\\10001\\a.txt")}, unsafe, L""},
        {"field: drive letter", {WithField("10001/a.txt", u8"C:/10001/a.txt")}, unsafe, L""},
        {"field: overlong dots", {WithField("10001/a.txt", "10001/\xC0\xAE\xC0\xAE/a")}, unsafe, L""},
        {"field: encoded surrogate", {WithField("10001/a.txt", "10001/\xED\xB8\x80")}, unsafe, L""},
        {"field: device", {WithField("10001/a.txt", u8"10001/prn")}, unsafe, L""},
        {"field: trailing dot", {WithField("10001/a.txt", u8"10001/\U0001F600.")}, unsafe, L""},
        {"field: control character", {WithField("10001/a.txt", u8"10001/\u001F")}, unsafe, L""},
        {"field: empty", {WithField("10001/a.txt", "")}, unsafe, L""},
        // Unpackers that ignore the field write the header's name.
        {"field over a climbing header name", {WithField("10001/../a.txt", u8"10001/a.txt")}, unsafe, L""},
        {"field over an absolute header name", {WithField("/10001/a.txt", u8"10001/a.txt")}, unsafe, L""},
        {"field over a header name with a colon", {WithField("10001/a:b", u8"10001/a")}, unsafe, L""},
        {"field over a header name with a control byte", {WithField("10001/\x01", u8"10001/a")}, unsafe, L""},
        {"field over a flagged header that is no UTF-8", {WithField(Utf8("10001/\xFF"), u8"10001/a")}, unsafe, L""},
        // A careless unpacker takes a stale field all the same.
        {"stale field climbing", {WithStaleField("10001/a.txt", u8"10001/../../evil.txt")}, unsafe, L""},
        {"stale field absolute", {WithStaleField("10001/a.txt", u8"/evil.txt")}, unsafe, L""},
        {"stale field with a drive", {WithStaleField("10001/a.txt", u8"C:evil.txt")}, unsafe, L""},
        {"field of another version climbing", {WithField(Ansi("10001/a.txt"), u8"10001/../x", 2)}, unsafe, L""},
        {"stale field beside an unsafe header name", {WithStaleField("10001/../a", u8"10001/a")}, unsafe, L""},
    };
    // Each reserved character is tried twice: once inside a flagged UTF-8 name, and once only in
    // the field's path over the safe header "10001/ab", so the field alone must bring the refusal.
    for (const char* reserved : {"<", ">", ":", "\"", "|", "?", "*"}) {
        // Joins bytes into names such as "10001/a<b" or "10001/a*b", keeping the character between
        // two letters so neither end of the component is involved.
        cases.push_back({"UTF-8 reserved character", {Utf8(Bytes(u8"10001/a") + reserved + "b")}, unsafe, L""});
        cases.push_back({"field: reserved character", {WithField("10001/ab", Bytes(u8"10001/a") + reserved + "b")},
                         unsafe, L""});
    }
    // Runs after the loop so the fourteen generated cases are judged with the listed ones.
    Judge(cases);
}

// An unpacker keeps one of two entries that land on the same file: the restore would lose the other.
TEST(BackupEntries, RefusesTwoEntriesLandingOnOneFile)
{
    // Damaged is the fault for two entries that resolve to one path. It arises only from the
    // second entry, through what EntriesSoFar kept from the first.
    const ArchiveFault damaged = ArchiveFault::Damaged;
    // The clashes hold across case, separator, encoding and field: "10001/Ä.txt" against
    // "10001/ä.txt", or "10001/a" against "10001/A/", all land on one file or folder.
    Judge({
        {"the same name twice", {Ansi("10001/a"), Ansi("10001/a")}, damaged, L""},
        {"ASCII letters in another case", {Ansi("10001/Msg3.0.db"), Ansi("10001/MSG3.0.DB")}, damaged, L""},
        {"Latin letters in another case", {Utf8(u8"10001/Ä.txt"), Utf8(u8"10001/ä.txt")}, damaged, L""},
        {"Cyrillic letters in another case", {Utf8(u8"10001/Жук/a"), Utf8(u8"10001/жук/a")}, damaged, L""},
        {"Greek letters in a folder's case", {Utf8(u8"10001/Ω/a"), Utf8(u8"10001/ω/a")}, damaged, L""},
        {"backslash and slash", {Ansi("10001/Image/a.png"), Ansi("10001\\Image\\a.png")}, damaged, L""},
        {"a GBK and a UTF-8 name", {Ansi(GbkOf("10001/收藏.txt")), Utf8(u8"10001/收藏.txt")}, damaged, L""},
        {"a field's name and a UTF-8 name", {WithField("10001/?.txt", u8"10001/\U0001F600.txt"),
                                             Utf8(u8"10001/\U0001F600.txt")},
         damaged, L""},
        {"a file, then a folder entry", {Ansi("10001/a"), Ansi("10001/A/")}, damaged, L""},
        {"a folder entry, then a file", {Ansi("10001/Note/"), Ansi("10001/note")}, damaged, L""},
        {"a file, then a file below it", {Ansi("10001/a"), Ansi("10001/a/b")}, damaged, L""},
        {"a file below, then the file", {Ansi("10001/x/y/z"), Utf8(u8"10001/X/Y")}, damaged, L""},
        {"a file where a folder entry's folder is", {Ansi("10001/p/q/"), Ansi("10001/p")}, damaged, L""},
        // Some unpackers take the flagged name, others the field: both must be one name.
        {"a flagged name and a field naming another file", {WithField(Utf8(u8"10001/a"), u8"10001/b")}, damaged, L""},
    });
}

// Links are recognised from attributes, not names: the Unix mode sits in the high 16 bits and DOS
// bits in the low ones, as the cases build them.
TEST(BackupEntries, RefusesLinks)
{
    // The first case puts a valid folder entry ahead of the link, so refusing it does not depend
    // on being the first entry judged.
    Judge({
        {"Unix symbolic link", {Ansi("10001/"), Ansi("10001/link", 0120777u << 16)}, ArchiveFault::Link, L""},
        {"Unix symbolic link with DOS bits", {Ansi("10001/link", (0120755u << 16) | 0x20)}, ArchiveFault::Link, L""},
        {"reparse point", {Ansi("10001/junction", 0x410)}, ArchiveFault::Link, L""},
        {"link under a Unicode path field's name", {WithField(Ansi("10001/?", 0120777u << 16), u8"10001/\U0001F517")},
         ArchiveFault::Link, L""},
    });
}

// Every accepted list has exactly one top folder that holds all its entries; these cases break
// that through a bare file, a second folder, an empty list or a name starting with a dot.
TEST(BackupEntries, RefusesAnythingButOneTopLevelFolder)
{
    // NotOneAccount is raised for any entry whose top folder, under either the header name or the
    // field, differs from the one already seen.
    const ArchiveFault notOne = ArchiveFault::NotOneAccount;
    // Later entries count as much as early ones: "99999/Msg3.0.db" after two good "10001" entries
    // still refuses the whole list.
    Judge({
        {"no entries", {}, notOne, L""},
        {"bare top-level file", {Ansi("readme.txt")}, notOne, L""},
        {"bare file after the folder", {Ansi("10001/"), Ansi("10001/a"), Ansi("10001")}, notOne, L""},
        {"two account folders", {Ansi("10001/a"), Ansi("10002/b")}, notOne, L""},
        {"entries of another account later on", {Ansi("10001/"), Ansi("10001/a"), Ansi("99999/Msg3.0.db")}, notOne, L""},
        {"UTF-8 name of another folder", {Ansi(GbkOf("账号/a")), Utf8(u8"帐号/b")}, notOne, L""},
        // An unpacker that ignores the field writes the header's "?" folder instead.
        {"field's top folder over stand-ins", {WithField("?/a", u8"\U0001F600/a")}, notOne, L""},
        {"field naming another folder", {WithField("10001/a", u8"10002/a")}, notOne, L""},
        {"field over a header in another folder", {WithField("10002/a", u8"10001/a")}, notOne, L""},
        {"field over a bare top-level header", {WithField("a.txt", u8"10001/a.txt")}, notOne, L""},
        {"stale field naming another folder", {WithStaleField("10001/a", u8"10002/a")}, notOne, L""},
        {"stale field naming a top-level file", {WithStaleField("10001/a", u8"desktop.ini")}, notOne, L""},
        // Never an account, and the name of the program's own folder beside the accounts.
        {"a folder whose name begins with a dot", {Ansi(".brinkvale/"), Ansi(".brinkvale/a")}, notOne, L""},
        {"a UTF-8 folder whose name begins with a dot", {Utf8(u8".brinkvale/a")}, notOne, L""},
    });
}

}  // namespace
