// The archiver command lines as texts: program paths from the registry values, the four lines.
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

}  // namespace
