// The archiver command lines as texts: program paths from the registry values, the lines, and
// what 7-Zip writes while it runs.
#include <gtest/gtest.h>
#include "archiver/archiver.h"

namespace {

struct PathCase {
    const char* value;
    const char* program;
};

TEST(ArchiverProgramPath, WinRarFolderGetsTheProgramNameUnchanged)
{
    const PathCase cases[] = {
        {"C:\\Program Files\\WinRAR", "C:\\Program Files\\WinRAR\\WinRAR.exe"},
        {"C:\\WinRAR\\", "C:\\WinRAR\\\\WinRAR.exe"},
        {"", "\\WinRAR.exe"},
        {"D:\\工具\\压缩", "D:\\工具\\压缩\\WinRAR.exe"},
    };
    for (const PathCase& c : cases) EXPECT_EQ(WinRarProgramPath(c.value), c.program) << c.value;
}

// The user's folder value first; the machine's App Paths entry (64-bit view, then 32-bit) when
// the user has none. "无" stands for a value that is not there.
// A program whose file is gone is the leftover of an uninstalled WinRAR: the next place is tried.
bool ExistsHere(const Text& program)
{
    return program != "C:\\Gone\\WinRAR.exe" && program != "E:\\Removed\\WinRAR.exe";
}

TEST(ArchiverProgramPath, WinRarFromTheUsersValueElseFromAppPaths)
{
    struct Case {
        const char* folderValue;
        const char* appPath64;
        const char* appPath32;
        const char* program;  // empty: WinRAR not found
    } cases[] = {
        {"C:\\WinRAR", "D:\\Tools\\WinRAR.exe", "无", "C:\\WinRAR\\WinRAR.exe"},
        {"", "D:\\Tools\\WinRAR.exe", "无", "\\WinRAR.exe"},
        {"无", "D:\\Tools\\WinRAR.exe", "C:\\Program Files (x86)\\WinRAR\\WinRAR.exe", "D:\\Tools\\WinRAR.exe"},
        {"无", "无", "C:\\Program Files (x86)\\WinRAR\\WinRAR.exe", "C:\\Program Files (x86)\\WinRAR\\WinRAR.exe"},
        {"无", "\"D:\\工具\\WinRAR.exe\"", "无", "D:\\工具\\WinRAR.exe"},
        {"无", "", "D:\\WinRAR.exe", "D:\\WinRAR.exe"},
        {"无", "  ", "无", ""},
        {"无", "无", "无", ""},
        {"C:\\Gone", "D:\\Tools\\WinRAR.exe", "无", "D:\\Tools\\WinRAR.exe"},
        {"C:\\Gone", "E:\\Removed\\WinRAR.exe", "C:\\Program Files (x86)\\WinRAR\\WinRAR.exe",
         "C:\\Program Files (x86)\\WinRAR\\WinRAR.exe"},
        {"C:\\Gone", "无", "E:\\Removed\\WinRAR.exe", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.folderValue) + " | " + c.appPath64 + " | " + c.appPath32);
        EXPECT_EQ(WinRarProgram(c.folderValue, c.appPath64, c.appPath32, ExistsHere), c.program);
    }
}

TEST(ArchiverProgramPath, Zip360IconLocationGivesAQuotedProgram)
{
    const PathCase cases[] = {
        {"C:\\Program Files\\360\\360zip\\360zip.exe,0", "\"C:\\Program Files\\360\\360zip\\360zip.exe\""},
        {"\"C:\\Program Files\\360\\360zip\\360zip.exe\",0", "\"C:\\Program Files\\360\\360zip\\360zip.exe\""},
        {"C:\\Program Files\\360\\360zip\\360zip.exe", "\"C:\\Program Files\\360\\360zip\\360zip.exe\""},
        {"\"C:\\Program Files\\360\\360zip\\360zip.exe\"", "\"C:\\Program Files\\360\\360zip\\360zip.exe\""},
        {"C:\\360zip.exe,0,1", "\"C:\\360zip.exe\""},
        {"C:\\工具\\360zip.exe,-101", "\"C:\\工具\\360zip.exe\""},
        {",0", ""},
        {"", ""},
    };
    for (const PathCase& c : cases) EXPECT_EQ(Zip360ProgramPath(c.value), c.program) << c.value;
}

TEST(ArchiverCommandLines, WorkedExampleWithWinRar)
{
    Text program = WinRarProgramPath("C:\\Program Files\\WinRAR");
    EXPECT_EQ(WinRarCompressCommand(program, "D:\\QQ\\Users\\12345", "C:\\Temp\\12345"),
              "\"C:\\Program Files\\WinRAR\\WinRAR.exe\" a -ep1 -r -iext -- \"C:\\Temp\\12345.zip\" "
              "\"D:\\QQ\\Users\\12345\"");
    EXPECT_EQ(WinRarExtractCommand(program, "E:\\Backup\\12345.zip", "D:\\QQ\\Users\\"),
              "\"C:\\Program Files\\WinRAR\\WinRAR.exe\" x -iext -ow -ver -- \"E:\\Backup\\12345.zip\" "
              "\"D:\\QQ\\Users\\\"");
}

TEST(ArchiverCommandLines, WorkedExampleWith360Zip)
{
    Text program = Zip360ProgramPath("C:\\Program Files\\360\\360zip\\360zip.exe,0");
    EXPECT_EQ(Zip360CompressCommand(program, "D:\\QQ\\Users\\12345", "C:\\Temp\\12345"),
              "\"C:\\Program Files\\360\\360zip\\360zip.exe\" -ar \"D:\\QQ\\Users\\12345\" \"C:\\Temp\\12345.zip\"");
    EXPECT_EQ(Zip360ExtractCommand(program, "E:\\Backup\\12345.zip", "D:\\QQ\\Users\\"),
              "\"C:\\Program Files\\360\\360zip\\360zip.exe\" -x \"E:\\Backup\\12345.zip\" \"D:\\QQ\\Users\\\"");
}

TEST(ArchiverCommandLines, WinRarDestinationEndsWithOneBackslash)
{
    struct Case { Text destination, expected; } cases[] = {
        {"D:\\QQ\\Users", "D:\\QQ\\Users\\"},
        {"D:\\QQ\\Users\\", "D:\\QQ\\Users\\"},
        {"", "\\"},
        // B1 5C is one character; its second byte is still the last byte, and counts as the "\".
        {"D:\\\xB1\x5C", "D:\\\xB1\x5C"},
    };
    for (const Case& c : cases) EXPECT_EQ(WinRarDestination(c.destination), c.expected) << c.destination;
    EXPECT_EQ(ArchiveOf("C:\\Temp\\12345"), "C:\\Temp\\12345.zip");
}

TEST(ArchiverCommandLines, EmptyProgramLeavesTheLeadingBlank)
{
    EXPECT_EQ(Zip360CompressCommand("", "S", "T"), " -ar \"S\" \"T.zip\"");
    EXPECT_EQ(Zip360ExtractCommand("", "A.zip", "D"), " -x \"A.zip\" \"D\"");
}

// 7-Zip's folder values in the order they are tried, then its file manager's App Paths entries.
bool SevenZipHere(const Text& program)
{
    return program == "C:\\Program Files\\7-Zip\\7z.exe" || program == "D:\\7-Zip\\7z.exe" ||
           program == "E:\\工具\\7-Zip\\7z.exe";
}

TEST(ArchiverProgramPath, SevenZipIsTheFirstRecordedFolderHoldingIt)
{
    struct Case {
        const char* label;
        std::vector<Text> folders;
        std::vector<Text> managers;
        const char* program;  // empty: 7-Zip not found
    } cases[] = {
        {"as its installer writes it", {"C:\\Program Files\\7-Zip\\", "无"}, {}, "C:\\Program Files\\7-Zip\\7z.exe"},
        {"without the final backslash", {"无", "D:\\7-Zip"}, {}, "D:\\7-Zip\\7z.exe"},
        {"quoted, with blanks around", {" \"D:\\7-Zip\" "}, {}, "D:\\7-Zip\\7z.exe"},
        {"a folder left by an uninstall, then the next", {"C:\\Gone\\", "D:\\7-Zip\\"}, {}, "D:\\7-Zip\\7z.exe"},
        {"the file manager's folder", {"无", "无"}, {"无", "\"E:\\工具\\7-Zip\\7zFM.exe\""}, "E:\\工具\\7-Zip\\7z.exe"},
        {"a folder value before the file manager", {"D:\\7-Zip"}, {"C:\\Program Files\\7-Zip\\7zFM.exe"},
         "D:\\7-Zip\\7z.exe"},
        {"an empty value", {""}, {""}, ""},
        {"a file manager without a folder", {}, {"7zFM.exe"}, ""},
        {"nothing recorded", {"无", "无"}, {"无"}, ""},
        {"only gone programs", {"C:\\Gone"}, {"C:\\Gone\\7zFM.exe"}, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(SevenZipProgram(c.folders, c.managers, SevenZipHere), c.program) << c.label;
}

TEST(ArchiverCommandLines, SevenZipLines)
{
    const Text p = "C:\\Program Files\\7-Zip\\7z.exe";
    struct Case {
        const char* label;
        Text line;
        const char* expected;
    } cases[] = {
        {"packing the whole account", SevenZipCompressCommand(p, "D:\\QQ\\Users\\12345", "C:\\Temp\\12345", {}, 936),
         "\"C:\\Program Files\\7-Zip\\7z.exe\" a -tzip -mcp=936 -sccUTF-8 -bso0 -bsp1 -bse2 -- "
         "\"C:\\Temp\\12345.zip\" \"D:\\QQ\\Users\\12345\""},
        {"the pictures left out, from the account's top only",
         SevenZipCompressCommand(p, "D:\\QQ\\Users\\12345", "C:\\Temp\\12345", {"Image", "nt_qq\\nt_data\\Pic"}, 1252),
         "\"C:\\Program Files\\7-Zip\\7z.exe\" a -tzip -mcp=1252 -sccUTF-8 -bso0 -bsp1 -bse2 \"-x!12345\\Image\" "
         "\"-x!12345\\nt_qq\\nt_data\\Pic\" -- \"C:\\Temp\\12345.zip\" \"D:\\QQ\\Users\\12345\""},
        {"an account folder with blanks",
         SevenZipCompressCommand(p, "D:\\QQ Data\\my account", "C:\\Temp\\my account", {"Image"}, 936),
         "\"C:\\Program Files\\7-Zip\\7z.exe\" a -tzip -mcp=936 -sccUTF-8 -bso0 -bsp1 -bse2 \"-x!my account\\Image\" "
         "-- \"C:\\Temp\\my account.zip\" \"D:\\QQ Data\\my account\""},
        {"unpacking", SevenZipExtractCommand(p, "E:\\Backup\\12345.zip", "D:\\QQ\\Users\\.brinkvale\\work\\7\\unpack"),
         "\"C:\\Program Files\\7-Zip\\7z.exe\" x -tzip -y -sccUTF-8 -bso0 -bsp1 -bse2 "
         "\"-oD:\\QQ\\Users\\.brinkvale\\work\\7\\unpack\" -- \"E:\\Backup\\12345.zip\""},
        // 7-Zip splits its command line on quotes alone: a "\" before the closing quote stays a "\".
        {"unpacking into a folder given with its final backslash",
         SevenZipExtractCommand(p, "E:\\Backup\\12345.zip", "D:\\QQ\\Users\\"),
         "\"C:\\Program Files\\7-Zip\\7z.exe\" x -tzip -y -sccUTF-8 -bso0 -bsp1 -bse2 \"-oD:\\QQ\\Users\\\" -- "
         "\"E:\\Backup\\12345.zip\""},
    };
    for (const Case& c : cases) EXPECT_EQ(c.line, c.expected) << c.label;
}

// What 7-Zip writes, as it writes it (with -bso0 -bsp1 -sccUTF-8).
TEST(ArchiverSevenZipOutput, ProgressWarningsAndMessages)
{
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
        EXPECT_EQ(SevenZipMessage(c.errors), c.message);
    }
}

}  // namespace
