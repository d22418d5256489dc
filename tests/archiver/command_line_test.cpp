// The archiver command lines as texts: program paths from the registry values, the lines, and
// what 7-Zip writes while it runs.
#include <gtest/gtest.h>
#include "archiver/archiver.h"

namespace {

struct PathCase {
    const wchar_t* value;
    const wchar_t* program;
};

// The folder value is joined to WinRAR.exe with one backslash and nothing trimmed, so a value
// already ending in a backslash gives a doubled separator and an empty value gives \WinRAR.exe.
TEST(ArchiverProgramPath, WinRarFolderGetsTheProgramNameUnchanged)
{
    const PathCase cases[] = {
        {L"C:\\Program Files\\WinRAR", L"C:\\Program Files\\WinRAR\\WinRAR.exe"},
        {L"C:\\WinRAR\\", L"C:\\WinRAR\\\\WinRAR.exe"},
        {L"", L"\\WinRAR.exe"},
        {L"D:\\工具\\压缩", L"D:\\工具\\压缩\\WinRAR.exe"},
    };
    // The input value goes into the failure message, so a failing row names itself.
    for (const PathCase& c : cases) EXPECT_EQ(WinRarProgramPath(c.value), c.program) << testing::PrintToString(std::wstring(c.value));
}

// The user's folder value first; the machine's App Paths entry (64-bit view, then 32-bit) when
// the user has none. "无" stands for a value that is not there.
// A program whose file is gone is the leftover of an uninstalled WinRAR: the next place is tried.
bool ExistsHere(const Text& program)
{
    // Only these two programs count as missing. Every other path counts as present, including
    // \WinRAR.exe built from an empty folder value.
    return program != L"C:\\Gone\\WinRAR.exe" && program != L"E:\\Removed\\WinRAR.exe";
}

TEST(ArchiverProgramPath, WinRarFromTheUsersValueElseFromAppPaths)
{
    // Traced rows: an empty but present folder value still wins and gives \WinRAR.exe. A quoted
    // App Paths value loses its quotes. An empty 64-bit value falls through to the 32-bit one.
    // Blanks alone find nothing. C:\Gone gives C:\Gone\WinRAR.exe, which ExistsHere rejects, so
    // the App Paths entries are tried next in the same 64-then-32 order.
    struct Case {
        const wchar_t* folderValue;
        const wchar_t* appPath64;
        const wchar_t* appPath32;
        const wchar_t* program;  // empty: WinRAR not found
    } cases[] = {
        {L"C:\\WinRAR", L"D:\\Tools\\WinRAR.exe", L"无", L"C:\\WinRAR\\WinRAR.exe"},
        {L"", L"D:\\Tools\\WinRAR.exe", L"无", L"\\WinRAR.exe"},
        {L"无", L"D:\\Tools\\WinRAR.exe", L"C:\\Program Files (x86)\\WinRAR\\WinRAR.exe", L"D:\\Tools\\WinRAR.exe"},
        {L"无", L"无", L"C:\\Program Files (x86)\\WinRAR\\WinRAR.exe", L"C:\\Program Files (x86)\\WinRAR\\WinRAR.exe"},
        {L"无", L"\"D:\\工具\\WinRAR.exe\"", L"无", L"D:\\工具\\WinRAR.exe"},
        {L"无", L"", L"D:\\WinRAR.exe", L"D:\\WinRAR.exe"},
        {L"无", L"  ", L"无", L""},
        {L"无", L"无", L"无", L""},
        {L"C:\\Gone", L"D:\\Tools\\WinRAR.exe", L"无", L"D:\\Tools\\WinRAR.exe"},
        {L"C:\\Gone", L"E:\\Removed\\WinRAR.exe", L"C:\\Program Files (x86)\\WinRAR\\WinRAR.exe",
         L"C:\\Program Files (x86)\\WinRAR\\WinRAR.exe"},
        {L"C:\\Gone", L"无", L"E:\\Removed\\WinRAR.exe", L""},
    };
    for (const Case& c : cases) {
        // The three inputs are joined with " | ", so a failure shows the whole registry state at
        // once.
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.folderValue) + L" | " + c.appPath64 + L" | " + c.appPath32));
        // ExistsHere is passed as the existence check, so the test's own list decides which
        // programs count as installed.
        EXPECT_EQ(WinRarProgram(c.folderValue, c.appPath64, c.appPath32, ExistsHere), c.program);
    }
}

TEST(ArchiverProgramPath, Zip360IconLocationGivesAQuotedProgram)
{
    // Every nonempty result is quoted exactly once, whether or not the value was. Everything from
    // the first comma on is dropped, so "C:\360zip.exe,0,1" keeps only the path. A value with no
    // path, with or without an index, gives an empty text rather than a pair of quotes.
    const PathCase cases[] = {
        {L"C:\\Program Files\\360\\360zip\\360zip.exe,0", L"\"C:\\Program Files\\360\\360zip\\360zip.exe\""},
        {L"\"C:\\Program Files\\360\\360zip\\360zip.exe\",0", L"\"C:\\Program Files\\360\\360zip\\360zip.exe\""},
        {L"C:\\Program Files\\360\\360zip\\360zip.exe", L"\"C:\\Program Files\\360\\360zip\\360zip.exe\""},
        {L"\"C:\\Program Files\\360\\360zip\\360zip.exe\"", L"\"C:\\Program Files\\360\\360zip\\360zip.exe\""},
        {L"C:\\360zip.exe,0,1", L"\"C:\\360zip.exe\""},
        {L"C:\\工具\\360zip.exe,-101", L"\"C:\\工具\\360zip.exe\""},
        {L",0", L""},
        {L"", L""},
    };
    for (const PathCase& c : cases) EXPECT_EQ(Zip360ProgramPath(c.value), c.program) << testing::PrintToString(std::wstring(c.value));
}

TEST(ArchiverCommandLines, WorkedExampleWithWinRar)
{
    // The folder helper returns the program unquoted; the compress and extract builders add the
    // quotes seen in the expected lines.
    Text program = WinRarProgramPath(L"C:\\Program Files\\WinRAR");
    // Switches come first, then --, then the archive (the target with .zip appended) before the
    // source folder, every path quoted.
    EXPECT_EQ(WinRarCompressCommand(program, L"D:\\QQ\\Users\\12345", L"C:\\Temp\\12345"),
              L"\"C:\\Program Files\\WinRAR\\WinRAR.exe\" a -ep1 -r -iext -- \"C:\\Temp\\12345.zip\" "
              L"\"D:\\QQ\\Users\\12345\"");
    // The destination's final backslash stays inside the quotes, and the archive again precedes
    // the destination.
    EXPECT_EQ(WinRarExtractCommand(program, L"E:\\Backup\\12345.zip", L"D:\\QQ\\Users\\"),
              L"\"C:\\Program Files\\WinRAR\\WinRAR.exe\" x -iext -ow -ver -- \"E:\\Backup\\12345.zip\" "
              L"\"D:\\QQ\\Users\\\"");
}

TEST(ArchiverCommandLines, WorkedExampleWith360Zip)
{
    // Zip360ProgramPath already quotes the program, and the line holds one pair of quotes, so the
    // 360zip builders use the program text as given.
    Text program = Zip360ProgramPath(L"C:\\Program Files\\360\\360zip\\360zip.exe,0");
    // 360zip takes the reverse of WinRAR's order: source folder first, then the archive, with no
    // -- between them.
    EXPECT_EQ(Zip360CompressCommand(program, L"D:\\QQ\\Users\\12345", L"C:\\Temp\\12345"),
              L"\"C:\\Program Files\\360\\360zip\\360zip.exe\" -ar \"D:\\QQ\\Users\\12345\" \"C:\\Temp\\12345.zip\"");
    EXPECT_EQ(Zip360ExtractCommand(program, L"E:\\Backup\\12345.zip", L"D:\\QQ\\Users\\"),
              L"\"C:\\Program Files\\360\\360zip\\360zip.exe\" -x \"E:\\Backup\\12345.zip\" \"D:\\QQ\\Users\\\"");
}

TEST(ArchiverCommandLines, WinRarDestinationEndsWithOneBackslash)
{
    // A backslash is added only when the last character is not already one, judged on wide
    // characters. 盶 is a single UTF-16 unit, so the bytes it holds never count, and an empty
    // destination becomes a lone backslash.
    struct Case { Text destination, expected; } cases[] = {
        {L"D:\\QQ\\Users", L"D:\\QQ\\Users\\"},
        {L"D:\\QQ\\Users\\", L"D:\\QQ\\Users\\"},
        {L"", L"\\"},
        // 盶 holds the byte 0x5C, but is no backslash.
        {L"D:\\盶", L"D:\\盶\\"},
        {L"D:\\백업 📦", L"D:\\백업 📦\\"},
    };
    for (const Case& c : cases) EXPECT_EQ(WinRarDestination(c.destination), c.expected) << testing::PrintToString(c.destination);
    // ArchiveOf appends .zip to the target as given, as in the compress lines above.
    EXPECT_EQ(ArchiveOf(L"C:\\Temp\\12345"), L"C:\\Temp\\12345.zip");
}

TEST(ArchiverCommandLines, EmptyProgramLeavesTheLeadingBlank)
{
    // An empty program is not refused, so the line still starts with the blank that separates it
    // from the switches. The 360zip destination "D" also gets no added backslash, unlike
    // WinRarDestination.
    EXPECT_EQ(Zip360CompressCommand(L"", L"S", L"T"), L" -ar \"S\" \"T.zip\"");
    EXPECT_EQ(Zip360ExtractCommand(L"", L"A.zip", L"D"), L" -x \"A.zip\" \"D\"");
}

// 7-Zip's folder values in the order they are tried, then its file manager's App Paths entries.
bool SevenZipHere(const Text& program)
{
    // Only these three programs count as present; C:\Gone and every other path count as missing.
    return program == L"C:\\Program Files\\7-Zip\\7z.exe" || program == L"D:\\7-Zip\\7z.exe" ||
           program == L"E:\\工具\\7-Zip\\7z.exe";
}

TEST(ArchiverProgramPath, SevenZipIsTheFirstRecordedFolderHoldingIt)
{
    // Folder values are tried in order, with surrounding blanks and quotes removed and 7z.exe
    // joined whether or not a final backslash is there. The file manager entries come only after
    // every folder value fails: the folder of 7zFM.exe is taken and 7z.exe put in its place. An
    // empty value, and a manager entry with no folder, end in an empty result.
    struct Case {
        const char* label;
        std::vector<Text> folders;
        std::vector<Text> managers;
        const wchar_t* program;  // empty: 7-Zip not found
    } cases[] = {
        {"as its installer writes it", {L"C:\\Program Files\\7-Zip\\", L"无"}, {}, L"C:\\Program Files\\7-Zip\\7z.exe"},
        {"without the final backslash", {L"无", L"D:\\7-Zip"}, {}, L"D:\\7-Zip\\7z.exe"},
        {"quoted, with blanks around", {L" \"D:\\7-Zip\" "}, {}, L"D:\\7-Zip\\7z.exe"},
        {"a folder left by an uninstall, then the next", {L"C:\\Gone\\", L"D:\\7-Zip\\"}, {}, L"D:\\7-Zip\\7z.exe"},
        {"the file manager's folder", {L"无", L"无"}, {L"无", L"\"E:\\工具\\7-Zip\\7zFM.exe\""}, L"E:\\工具\\7-Zip\\7z.exe"},
        {"a folder value before the file manager", {L"D:\\7-Zip"}, {L"C:\\Program Files\\7-Zip\\7zFM.exe"},
         L"D:\\7-Zip\\7z.exe"},
        {"an empty value", {L""}, {L""}, L""},
        {"a file manager without a folder", {}, {L"7zFM.exe"}, L""},
        {"nothing recorded", {L"无", L"无"}, {L"无"}, L""},
        {"only gone programs", {L"C:\\Gone"}, {L"C:\\Gone\\7zFM.exe"}, L""},
    };
    // The row's label goes into the failure message.
    for (const Case& c : cases) EXPECT_EQ(SevenZipProgram(c.folders, c.managers, SevenZipHere), c.program) << c.label;
}

TEST(ArchiverCommandLines, SevenZipLines)
{
    const Text p = L"C:\\Program Files\\7-Zip\\7z.exe";
    // Compress lines carry the last argument after -mcp=, then one quoted -x! per exclusion, each
    // prefixed with the source folder's last name ("12345", "my account") and a backslash. After
    // those come --, the archive and the source. Extract lines fold the destination into one
    // quoted -o argument placed before -- and the archive, and add -y.
    struct Case {
        const char* label;
        Text line;
        const wchar_t* expected;
    } cases[] = {
        {"packing the whole account", SevenZipCompressCommand(p, L"D:\\QQ\\Users\\12345", L"C:\\Temp\\12345", {}, 936),
         L"\"C:\\Program Files\\7-Zip\\7z.exe\" a -tzip -mcp=936 -sccUTF-8 -bso0 -bsp1 -bse2 -- "
         L"\"C:\\Temp\\12345.zip\" \"D:\\QQ\\Users\\12345\""},
        {"the pictures left out, from the account's top only",
         SevenZipCompressCommand(p, L"D:\\QQ\\Users\\12345", L"C:\\Temp\\12345", {L"Image", L"nt_qq\\nt_data\\Pic"}, 1252),
         L"\"C:\\Program Files\\7-Zip\\7z.exe\" a -tzip -mcp=1252 -sccUTF-8 -bso0 -bsp1 -bse2 \"-x!12345\\Image\" "
         L"\"-x!12345\\nt_qq\\nt_data\\Pic\" -- \"C:\\Temp\\12345.zip\" \"D:\\QQ\\Users\\12345\""},
        {"an account folder with blanks",
         SevenZipCompressCommand(p, L"D:\\QQ Data\\my account", L"C:\\Temp\\my account", {L"Image"}, 936),
         L"\"C:\\Program Files\\7-Zip\\7z.exe\" a -tzip -mcp=936 -sccUTF-8 -bso0 -bsp1 -bse2 \"-x!my account\\Image\" "
         L"-- \"C:\\Temp\\my account.zip\" \"D:\\QQ Data\\my account\""},
        {"unpacking", SevenZipExtractCommand(p, L"E:\\Backup\\12345.zip", L"D:\\QQ\\Users\\.brinkvale\\work\\7\\unpack"),
         L"\"C:\\Program Files\\7-Zip\\7z.exe\" x -tzip -y -sccUTF-8 -bso0 -bsp1 -bse2 "
         L"\"-oD:\\QQ\\Users\\.brinkvale\\work\\7\\unpack\" -- \"E:\\Backup\\12345.zip\""},
        // 7-Zip splits its command line on quotes alone: a "\" before the closing quote stays a "\".
        {"unpacking into a folder given with its final backslash",
         SevenZipExtractCommand(p, L"E:\\Backup\\12345.zip", L"D:\\QQ\\Users\\"),
         L"\"C:\\Program Files\\7-Zip\\7z.exe\" x -tzip -y -sccUTF-8 -bso0 -bsp1 -bse2 \"-oD:\\QQ\\Users\\\" -- "
         L"\"E:\\Backup\\12345.zip\""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.line, c.expected) << c.label;
}

// What 7-Zip writes, as it writes it (with -bso0 -bsp1 -sccUTF-8).
TEST(ArchiverSevenZipOutput, ProgressWarningsAndMessages)
{
    // output is what 7-Zip wrote to standard output and errors what it wrote to standard error; a
    // percent of -1 means none was found.
    struct Case {
        const char* label;
        std::string output, errors;
        int percent;
        std::wstring warned, message;
    } cases[] = {
        {"nothing yet", "", "", -1, L"", L""},
        {"scanning", "  0M Scan C:\\t\\\r          \r", "", -1, L"", L""},
        {"progress rewritten in place",
         "  0%\r    \r  1% 2 + 9999\\z.bin\r     \r 15% 2 + 9999\\z.bin\r     \r100% 3\r", "", 100, L"", L""},
        {"a name holding a percent sign", " 42% 7 + 12345\\ 50% off.txt\r", "", 42, L"", L""},
        {"a file it could not open",
         "",
         u8"\r\nWARNING: 另一个程序正在使用此文件，进程无法访问。\r\n"
         u8"C:\\QQ\\Users\\12345\\nt_qq\\한국어.db\r\n\r\n\r\nWARNINGS for files:\r\n\r\n"
         u8"C:\\QQ\\Users\\12345\\nt_qq\\한국어.db : 另一个程序正在使用此文件，进程无法访问。\r\n",
         -1, L"C:\\QQ\\Users\\12345\\nt_qq\\한국어.db",
         L"WARNING: 另一个程序正在使用此文件，进程无法访问。\r\nC:\\QQ\\Users\\12345\\nt_qq\\한국어.db\r\n"
         L"WARNINGS for files:\r\nC:\\QQ\\Users\\12345\\nt_qq\\한국어.db : 另一个程序正在使用此文件，进程无法访问。"},
        {"not an archive", "", "ERROR: C:\\t\\g.zip\nC:\\t\\g.zip\nOpen ERROR: Cannot open the file as [zip] archive\n\n\nERRORS:\nIs not archive\n",
         -1, L"",
         L"ERROR: C:\\t\\g.zip\r\nC:\\t\\g.zip\r\nOpen ERROR: Cannot open the file as [zip] archive\r\nERRORS:\r\nIs not archive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(SevenZipPercent(c.output), c.percent);
        EXPECT_EQ(SevenZipWarnedFile(c.errors), c.warned);
        // The message drops blank lines, turns every line end into \r\n (the not-archive output
        // had bare \n), loses the final break and is decoded from UTF-8 into wide text. With no
        // WARNING the warned file is empty.
        EXPECT_EQ(SevenZipMessage(c.errors), c.message);
    }
}

}  // namespace
