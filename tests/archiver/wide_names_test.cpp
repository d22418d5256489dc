// The stand-ins as current archivers behave on today's PCs: names in any script (stored as GBK
// when the ANSI code page holds them, else as UTF-8 with the language encoding flag), paths past
// 260 characters, and folder links packed as the folders they lead to, with link loops refused.
#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>
#include <algorithm>
#include <sstream>
#include <vector>
#include "archiver_fixture.h"
#include "support/test_support.h"
#include "zip_format.h"
#include "zip_names.h"
#include "zip_records.h"

namespace {

// The packed folder's own name comes on the command line, so the ANSI code page holds it; "乗"
// ends in the byte 0x5C, the same byte as "\".
const char kRoot[] = "账号乗";
const wchar_t kWideRoot[] = L"账号乗";

std::string Hex(const std::string& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// The names in a folder, files and folders alike.
std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        std::string name = found.cFileName;
        if (name != "." && name != "..") names.push_back(name);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return names;
}

std::string Gbk(const std::wstring& wide)
{
    int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(length), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), int(wide.size()), &bytes[0], length, nullptr, nullptr);
    return bytes;
}

// ---------------------------------------------------------------------------------------------
// The name rules on their own.

struct NameCase {
    const char* label;
    const wchar_t* name;
    bool utf8;  // what it must be stored as: cp936 (checked with Python's codec too) lacks a character
};

// cp936 lacks "ß", "ö" and "ő" but holds "é" and "ü" (pinyin letters): Python's codec says so,
// and the archive check below asks it again for every name.
const NameCase kNames[] = {
    {"ascii", L"Msg2.0 db.txt", false},
    {"gbk chinese with a 0x5C byte", L"聊天记录乗俓.txt", false},
    {"latin letters gbk holds", L"café ü.txt", false},
    {"emoji (a surrogate pair)", L"表情\U0001F600.txt", true},
    {"hangul", L"한국어 메시지.txt", true},
    {"latin letters gbk lacks", L"Größe ő.txt", true},
    {"mixed", L"数据 \U0001F600 한 ß é.txt", true},
};

TEST(EntryNames, TheAnsiCodePageWhenItHoldsTheNameElseUtf8)
{
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.label);
        std::string bytes;
        bool utf8 = !c.utf8;
        ASSERT_TRUE(EncodeEntryName(c.name, &bytes, &utf8));
        EXPECT_EQ(utf8, c.utf8);
        EXPECT_EQ(Hex(bytes), Hex(c.utf8 ? Utf8Of(c.name) : Gbk(c.name)));
    }
    // Best fit would store "a" for "ä"; the name is stored as UTF-8 instead.
    std::string bytes;
    bool utf8 = false;
    const std::wstring umlaut = L"ä";  // outside the macro, whose text of it is GBK
    ASSERT_TRUE(EncodeEntryName(umlaut, &bytes, &utf8));
    EXPECT_TRUE(utf8);
    EXPECT_EQ(Hex(bytes), "c3a4");
    // Half a surrogate pair is no character at all.
    EXPECT_FALSE(EncodeEntryName(std::wstring(L"a") + wchar_t(0xD83D) + L"b", &bytes, &utf8));
    EXPECT_FALSE(EncodeEntryName(std::wstring(1, wchar_t(0xDE00)), &bytes, &utf8));
}

TEST(EntryNames, Utf8IsReadStrictly)
{
    std::wstring wide;
    ASSERT_TRUE(Utf8ToWide("a\xC3\x9F\xE4\xB9\x97\xF0\x9F\x98\x80", &wide));
    const std::wstring expected = L"aß乗\U0001F600";
    EXPECT_EQ(wide, expected);
    const char* const malformed[] = {
        "\x80",                  // a continuation byte alone
        "\xC0\xAF",              // "/" in an overlong form
        "\xE0\x80\xAF",          // the same in three bytes
        "\xC3",                  // cut short
        "\xE4\xB9",              // cut short
        "\xE4\x28\x97",          // a continuation byte missing
        "\xED\xA0\xBD",          // a surrogate
        "\xF4\x90\x80\x80",      // past U+10FFFF
        "\xF8\x88\x80\x80\x80",  // five bytes
        "\xFF",
    };
    for (const char* bytes : malformed) EXPECT_FALSE(Utf8ToWide(bytes, &wide)) << Hex(bytes);
}

ZipEntry Named(const std::string& bytes, uint16_t flags)
{
    ZipEntry e;
    e.name = bytes;
    e.flags = flags;
    return e;
}

TEST(EntryNames, DecodedByTheFlagOrTheUnicodePathField)
{
    std::wstring name;
    ASSERT_TRUE(DecodeEntryName(Named(Gbk(L"数据乗/乗俓.txt"), 0), &name));
    EXPECT_EQ(name, L"数据乗/乗俓.txt");
    ASSERT_TRUE(DecodeEntryName(Named(Utf8Of(L"数据乗/\U0001F600.txt"), kUtf8Flag), &name));
    EXPECT_EQ(name, L"数据乗/\U0001F600.txt");
    EXPECT_FALSE(DecodeEntryName(Named("bad\xC0\xAF.txt", kUtf8Flag), &name));
    // The same bytes without the flag are ANSI, read as they always were.
    EXPECT_TRUE(DecodeEntryName(Named("bad\xC0\xAF.txt", 0), &name));

    ZipEntry withField = Named("old.txt", 0);
    withField.unicodeName = Utf8Of(L"한글.txt");
    withField.hasUnicodeName = true;
    ASSERT_TRUE(DecodeEntryName(withField, &name));
    const std::wstring hangul = L"한글.txt";
    EXPECT_EQ(name, hangul);
    withField.unicodeName = "\xED\xA0\xBD.txt";
    EXPECT_FALSE(DecodeEntryName(withField, &name));
}

TEST(EntryNames, PathsStayBelowTheDestination)
{
    struct PathCase {
        const wchar_t* name;
        bool accepted;
        const wchar_t* relative;
        bool folder;
    };
    const PathCase cases[] = {
        {L"数据乗/乗俓/表情 乗.txt", true, L"数据乗\\乗俓\\表情 乗.txt", false},
        {L"数据乗/Image/", true, L"数据乗\\Image", true},
        {L"a\\b\\c.txt", true, L"a\\b\\c.txt", false},
        {L"a/./b//c.txt", true, L"a\\b\\c.txt", false},
        {L"a..b/..c/d..", true, L"a..b\\..c\\d..", false},
        {L"\U0001F600/", true, L"\U0001F600", true},
        {L"", false, L"", false},
        {L"../evil.txt", false, L"", false},
        {L"a/../../evil.txt", false, L"", false},
        {L"a\\..\\evil.txt", false, L"", false},
        {L"a/..", false, L"", false},
        {L"/abs.txt", false, L"", false},
        {L"\\abs.txt", false, L"", false},
        {L"C:/evil.txt", false, L"", false},
        {L"C:evil.txt", false, L"", false},
        {L"a/b.txt:stream", false, L"", false},
        {L"a/.", false, L"", false},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(Utf8Of(c.name));
        std::wstring relative;
        bool folder = !c.folder;
        ASSERT_EQ(EntryPath(c.name, &relative, &folder), c.accepted);
        if (!c.accepted) continue;
        EXPECT_EQ(relative, c.relative);
        EXPECT_EQ(folder, c.folder);
    }
    std::wstring relative;
    bool folder;
    EXPECT_FALSE(EntryPath(std::wstring(L"a\0b.txt", 7), &relative, &folder));
}

// An Info-ZIP Unicode Path field, laid out by hand: version, CRC-32 of the header's name, the name.
std::string UnicodePathField(const std::string& headerName, const std::string& utf8, uint8_t version = 1)
{
    std::string body(1, char(version));
    Put32(body, crc32(0, reinterpret_cast<const Bytef*>(headerName.data()), uInt(headerName.size())));
    body += utf8;
    std::string field;
    Put16(field, 0x7075);
    Put16(field, uint16_t(body.size()));
    return field + body;
}

TEST(EntryNames, TheUnicodePathFieldIsReadWhenItsCrcIsTheNames)
{
    struct FieldCase {
        const char* label;
        std::string extra;
        bool found;
    };
    const std::string name = "old.txt", unicode = Utf8Of(L"新\U0001F600.txt");
    std::string zip64;
    Put16(zip64, kZip64ExtraId);
    Put16(zip64, 8);
    Put64(zip64, 5ull << 32);
    const FieldCase cases[] = {
        {"alone", UnicodePathField(name, unicode), true},
        {"after the zip64 field", zip64 + UnicodePathField(name, unicode), true},
        {"the CRC of another name", UnicodePathField("other.txt", unicode), false},
        {"version 2", UnicodePathField(name, unicode, 2), false},
    };
    for (const FieldCase& c : cases) {
        SCOPED_TRACE(c.label);
        ZipEntry e = Named(name, 0);
        e.size = kSaturated32;
        e.packedSize = 3;
        e.extra = c.extra;
        std::string directory = CentralHeader(e);
        size_t at = 0;
        ZipEntry read;
        ASSERT_TRUE(ReadCentralHeader(directory, &at, &read));
        EXPECT_EQ(at, directory.size());
        EXPECT_EQ(read.name, name);
        EXPECT_EQ(read.hasUnicodeName, c.found);
        if (c.found) {
            EXPECT_EQ(read.unicodeName, unicode);
        }
        if (c.extra.compare(0, zip64.size(), zip64) == 0) {
            EXPECT_EQ(read.size, 5ull << 32);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Names in every script through both stand-ins, and Python's zipfile reading what they packed.

class WideNames : public ::testing::TestWithParam<StandIn> {};

TEST_P(WideNames, EveryNameGoesThroughPackAndUnpackAndZipfileReadsIt)
{
    for (const NameCase& c : kNames) {
        SCOPED_TRACE(c.label);
        ScratchDir dir("wide-names");
        const std::wstring name = c.name, source = Wide(dir / kRoot);
        const std::string inner = "in a folder of the same name: " + Utf8Of(name);
        MakeWideTree(source, {{name + L"\\", ""}, {name + L"\\" + name, inner}, {L"plain.txt", "plain"}});
        ASSERT_EQ(PackWith(GetParam(), dir / kRoot, dir / "out.zip"), 0);
        ASSERT_EQ(UnpackWith(GetParam(), dir / "out.zip", dir / "restored"), 0);
        auto restored = SnapshotWideTree(Wide(dir / "restored\\" + kRoot));
        EXPECT_EQ(restored, SnapshotWideTree(source));
        EXPECT_EQ(restored[name + L"\\" + name], inner);

        // flag|cp936 holds it|stored bytes|name|content, as zip_check.py writes them.
        auto line = [&](const std::wstring& entry, const std::string& content) {
            bool utf8 = c.utf8 && entry.find(name) != std::wstring::npos;
            std::string stored = utf8 ? Utf8Of(entry) : Gbk(entry);
            return std::string(utf8 ? "1" : "0") + "|" + (utf8 ? "0" : "1") + "|" + Hex(stored) + "|" +
                   Utf8Of(entry) + "|" + content;
        };
        const std::wstring root = kWideRoot;
        std::vector<std::string> expected = {
            line(root + L"/", "-"), line(root + L"/" + name + L"/", "-"),
            line(root + L"/" + name + L"/" + name, Hex(inner)), line(root + L"/plain.txt", Hex("plain"))};
        std::istringstream answer(RunZipCheck({"names", UnixPath(dir / "out.zip")}));
        std::string first, entry;
        std::getline(answer, first);
        EXPECT_EQ(first, "testzip=None unzip=0");
        std::vector<std::string> got;
        while (std::getline(answer, entry)) got.push_back(entry);
        std::sort(expected.begin(), expected.end());
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Both, WideNames, ::testing::Values(kWinRarStandIn, k360zipStandIn),
                         [](const ::testing::TestParamInfo<StandIn>& info) { return std::string(info.param.label); });

// ---------------------------------------------------------------------------------------------
// Paths past 260 characters, on the way in and on the way out.

TEST(LongPaths, EntriesPastMaxPathPackAndUnpack)
{
    ScratchDir dir("wide-deep");
    const std::wstring source = Wide(dir / kRoot);
    std::wstring deep = DeepFolder(source, 300);
    WriteWideFile(deep + L"\\深处乗 \U0001F600.txt", "at the bottom");
    WriteWideFile(deep + L"\\plain.txt", "plain at the bottom");
    ASSERT_GT(deep.size(), size_t(MAX_PATH));
    auto tree = SnapshotWideTree(source);
    ASSERT_EQ(tree[deep.substr(source.size() + 1) + L"\\深处乗 \U0001F600.txt"], "at the bottom");

    // The destination itself lies past 260 characters too: the command line may name such a path.
    std::string destination = dir.path();
    while (destination.size() <= 280) destination += "\\destination-0123456789";
    for (const StandIn* standIn : {&kWinRarStandIn, &k360zipStandIn}) {
        SCOPED_TRACE(standIn->label);
        std::string zip = dir / (std::string(standIn->label) + ".zip");
        ASSERT_EQ(PackWith(*standIn, dir / kRoot, zip), 0);
        std::string out = destination + "\\" + standIn->label;
        ASSERT_EQ(UnpackWith(*standIn, zip, out), 0);
        EXPECT_EQ(SnapshotWideTree(Wide(out + "\\" + kRoot)), tree);
    }
    std::string listing = RunZipCheck({"names", UnixPath(dir / "WinRAR.zip")});
    EXPECT_EQ(listing.substr(0, listing.find('\n')), "testzip=None unzip=0");
    const std::string deepName = Utf8Of(L"/深处乗 \U0001F600.txt|");
    EXPECT_NE(listing.find(deepName + Hex("at the bottom")), std::string::npos) << listing;
}

// ---------------------------------------------------------------------------------------------
// Folder links: packed as the folders they lead to; a link back up the tree fails the packing.

TEST(FolderLinks, LinkedFolderIsPackedWithItsFilesAsAnOrdinaryFolder)
{
    // A scratch folder of its own stands for another drive the account's pictures were moved to; it
    // outlives the links to it, which go with the packed folder's scratch folder.
    ScratchDir otherDrive("wide-links-other"), dir("wide-links");
    std::string other = otherDrive / "图片乗";
    MakeWideTree(Wide(other), {{L"a.png", "picture a"}, {L"相册 \U0001F600\\b.png", "picture b"}, {L"空\\", ""}});
    MakeWideTree(Wide(dir / kRoot), {{L"Msg2.0.db", "chat history"}});
    if (!LinkFolder(dir / kRoot + "\\Image", other)) GTEST_SKIP() << "no folder link can be made here";
    // Two links to the same folder are no loop: each is packed whole.
    ASSERT_TRUE(LinkFolder(dir / kRoot + "\\Image copy", other));
    auto source = SnapshotWideTree(Wide(dir / kRoot));
    ASSERT_EQ(source[L"Image\\相册 \U0001F600\\b.png"], "picture b");
    ASSERT_EQ(source[L"Image copy\\a.png"], "picture a");

    for (const StandIn* standIn : {&kWinRarStandIn, &k360zipStandIn}) {
        SCOPED_TRACE(standIn->label);
        std::string zip = dir / (std::string(standIn->label) + ".zip"), out = dir / standIn->label;
        ASSERT_EQ(PackWith(*standIn, dir / kRoot, zip), 0);
        ASSERT_EQ(UnpackWith(*standIn, zip, out), 0);
        EXPECT_EQ(SnapshotWideTree(Wide(out + "\\" + kRoot)), source);
        EXPECT_FALSE(IsLinkPath(out + "\\" + kRoot + "\\Image"));
        EXPECT_TRUE(IsFolder(out + "\\" + kRoot + "\\Image"));
    }
    // The link is packed as a folder entry, not as a link.
    std::string listing = RunZipCheck({"names", UnixPath(dir / "WinRAR.zip")});
    EXPECT_NE(listing.find("|" + Utf8Of(kWideRoot) + "/Image/|-"), std::string::npos) << listing;
    EXPECT_NE(listing.find("|" + Utf8Of(kWideRoot) + "/Image/a.png|" + Hex("picture a")), std::string::npos)
        << listing;
}

TEST(FolderLinks, LinkLoopFailsThePackingInsteadOfHanging)
{
    struct LoopCase {
        const char* label;
        const char* link;    // below the packed folder
        const char* target;  // below the packed folder, or ".." for the folder above it
    };
    const LoopCase cases[] = {
        {"a link to the packed folder itself", "sub\\back", ""},
        {"a link to the folder above the packed one", "up", ".."},
        {"a link to a folder on the way down", "sub\\deeper\\again", "\\sub"},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The archive lies apart, so that no walk through the loop meets its half-written file.
        ScratchDir dir("wide-loop"), zips("wide-loop-zips");
        std::string source = dir / kRoot, link = source + "\\" + c.link;
        MakeTree(source, {{"a.txt", "a"}, {"sub\\deeper\\b.txt", "b"}});
        std::string target = std::string(c.target) == ".." ? dir.path() : source + c.target;
        if (!LinkFolder(link, target)) GTEST_SKIP() << "no folder link can be made here";
        for (const StandIn* standIn : {&kWinRarStandIn, &k360zipStandIn}) {
            SCOPED_TRACE(standIn->label);
            std::string errors;
            // The job failed (3), and said why; -1 would be a packer still running after a minute.
            EXPECT_EQ(RunCapturingErrors(standIn->packLine(BinPath(standIn->program), source, zips / "out.zip"),
                                         &errors, 60000),
                      3);
            EXPECT_NE(errors.find("folder link loop: "), std::string::npos) << errors;
            EXPECT_EQ(NamesIn(zips.path()), std::vector<std::string>()) << "no archive, no half archive";
        }
        // Without the link the same folder packs: the loop was the failure.
        RemoveLink(link);
        ASSERT_FALSE(PathExists(link));
        EXPECT_EQ(PackWith(kWinRarStandIn, source, zips / "out.zip"), 0);
    }
}

// ---------------------------------------------------------------------------------------------
// Unpacking archives other programs wrote: the Unicode Path field, malformed UTF-8, and names
// judged on their UTF-16 form.

struct Crafted {
    std::string name;
    uint16_t flags;
    std::string extra;
    std::string data;
};

// A zip of stored entries whose names and extra fields are laid out as given.
std::string CraftedZip(const std::vector<Crafted>& entries)
{
    std::string bytes;
    std::vector<ZipEntry> headers;
    for (const Crafted& c : entries) {
        ZipEntry e;
        e.name = c.name;
        e.flags = c.flags;
        e.extra = c.extra;
        e.method = kMethodStored;
        e.dosDate = 0x5A21;
        e.crc = crc32(0, reinterpret_cast<const Bytef*>(c.data.data()), uInt(c.data.size()));
        e.size = e.packedSize = c.data.size();
        e.offset = bytes.size();
        bytes += LocalHeader(e, false) + c.data;
        headers.push_back(e);
    }
    std::string directory;
    for (const ZipEntry& e : headers) directory += CentralHeader(e);
    DirectoryPlace place;
    place.count = headers.size();
    place.size = directory.size();
    place.at = bytes.size();
    return bytes + directory + EndRecords(place);
}

TEST(UnpackNames, UnicodePathFieldWhoseCrcMatchesNamesTheFile)
{
    ScratchDir dir("wide-field");
    const std::string fieldName = Utf8Of(L"root/新\U0001F600 한.txt");  // the whole path, as the header has it
    WriteFileBytes(dir / "field.zip",
                   CraftedZip({{"root/", 0, "", ""},
                               {"root/old name.txt", 0, UnicodePathField("root/old name.txt", fieldName), "renamed"},
                               {"root/kept.txt", 0, UnicodePathField("root/another.txt", Utf8Of(L"错.txt")), "kept"},
                               {Utf8Of(L"root/表情\U0001F600.txt"), kUtf8Flag, "", "flagged"},
                               {Gbk(L"root/乗俓.txt"), 0, "", "gbk"},
                               // 81 5C 2E 2E 81 5C: a reader of bytes would see a ".." part.
                               {Gbk(L"root/乗..乗.txt"), 0, "", "dots"}}));
    for (const StandIn* standIn : {&kWinRarStandIn, &k360zipStandIn}) {
        SCOPED_TRACE(standIn->label);
        std::string out = dir / standIn->label;
        ASSERT_EQ(UnpackWith(*standIn, dir / "field.zip", out), 0);
        std::map<std::wstring, std::string> expected = {{L"新\U0001F600 한.txt", "renamed"},
                                                        {L"kept.txt", "kept"},
                                                        {L"表情\U0001F600.txt", "flagged"},
                                                        {L"乗俓.txt", "gbk"},
                                                        {L"乗..乗.txt", "dots"}};
        EXPECT_EQ(SnapshotWideTree(Wide(out + "\\root")), expected);
    }
}

TEST(UnpackNames, MalformedUtf8OrANameLeavingTheDestinationFails)
{
    struct Refusal {
        const char* label;
        Crafted entry;
    };
    const std::string evil = "../evil.txt";
    const Refusal cases[] = {
        {"flagged name that is not UTF-8", {"root/bad\xC0\xAF.txt", kUtf8Flag, "", "x"}},
        {"flagged name with a surrogate", {"root/bad\xED\xA0\xBD.txt", kUtf8Flag, "", "x"}},
        {"Unicode Path field that is not UTF-8", {"root/x.txt", 0, UnicodePathField("root/x.txt", "b\xFF.txt"), "x"}},
        {"flagged name climbing out", {Utf8Of(L"root/\U0001F600/../../../evil.txt"), kUtf8Flag, "", "x"}},
        {"flagged absolute name", {Utf8Of(L"/\U0001F600evil.txt"), kUtf8Flag, "", "x"}},
        {"flagged name with a drive", {Utf8Of(L"C:\\\U0001F600evil.txt"), kUtf8Flag, "", "x"}},
        {"ANSI name climbing out through \\", {Gbk(L"root\\乗\\..\\..\\..\\evil.txt"), 0, "", "x"}},
        {"Unicode Path field climbing out", {"root/harmless.txt", 0, UnicodePathField("root/harmless.txt", evil), "x"}},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.label);
        ScratchDir dir("wide-refused");
        WriteFileBytes(dir / "bad.zip", CraftedZip({{"root/", 0, "", ""}, c.entry}));
        EXPECT_EQ(UnpackWith(k360zipStandIn, dir / "bad.zip", dir / "a\\b\\out"), 3);
        EXPECT_FALSE(PathExists(dir / "evil.txt"));
        EXPECT_FALSE(PathExists(dir / "a\\evil.txt"));
        EXPECT_FALSE(PathExists(dir / "a\\b\\evil.txt"));
        EXPECT_FALSE(WidePathExists(L"C:\\\U0001F600evil.txt"));
    }
}

}  // namespace
