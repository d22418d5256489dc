/*
 * Tests the sys layer: splitting command lines, what a started program sees of its command line
 * and folders, special folders, folder listings, new-file writes and attributes, and RunProgram.
 * The probe program sys_probe.exe is started through RunToEnd. RunProbe hands it an output path in
 * BV_PROBE_OUT and returns what the probe wrote there for comparison. ScratchDir folders hold
 * copies of the probe and the test trees, and go with their contents when each test ends.
 */
#include <gtest/gtest.h>
#include <algorithm>
#include <vector>
#include "sys/sys_file_io.h"
#include "sys/sys_files.h"
#include "sys/sys_find.h"
#include "support/test_support.h"
#include "support/wide_tree.h"

namespace {

// Gives the plain vector so EXPECT_EQ can compare and print it.
std::vector<Text> Items(const TextList& list) { return list.items; }

// Runs the probe with an output file of its own and returns what it wrote.
std::string RunProbe(const std::string& commandLine, const std::string& outputPath, int* exitCode = nullptr)
{
    // The old output is deleted first, so a probe that writes nothing yields an empty text instead
    // of the previous run's.
    DeleteFileW(Wide(outputPath).c_str());
    SetEnvironmentVariableW(L"BV_PROBE_OUT", Wide(outputPath).c_str());
    int code = RunToEnd(commandLine);
    // The variable is cleared afterwards so later children do not inherit it.
    SetEnvironmentVariableW(L"BV_PROBE_OUT", nullptr);
    if (exitCode) *exitCode = code;
    return ReadFileBytes(outputPath);
}

// Split as the system splits a command line (CommandLineToArgvW): "2n backslashes and a quote give n
// backslashes and begin or end a quoted part; 2n+1 give n and a literal quote".
TEST(SysCommandLine, SplitsRawCommandLines)
{
    // The expected lists leave out the program name; only the arguments after it are compared.
    struct Case {
        const char* name;
        Text line;
        std::vector<Text> expected;
    } cases[] = {
        {"quoted program, quoted argument with blanks", L"\"C:\\Program Files\\bv.exe\" \"D:\\my backups\\a.qq\"",
         {L"D:\\my backups\\a.qq"}},
        {"quoted program, no argument", L"\"C:\\Program Files\\bv.exe\"", {}},
        {"unquoted program, several spaces", L"C:\\bv.exe    a.qq   b", {L"a.qq", L"b"}},
        {"unquoted program alone", L"C:\\bv.exe", {}},
        {"unquoted program, trailing spaces", L"C:\\bv.exe   ", {}},
        {"quoted program with blanks, trailing blanks", L"\"C:\\Program Files\\bv.exe\" \t ", {}},
        {"quoted program, a quote left open", L"\"C:\\Program Files\\bv.exe", {}},
        {"blank line", L" \t", {}},
        {"empty quotes", L"bv.exe \"\" x", {L"", L"x"}},
        {"quotes inside an argument only group", L"bv.exe ab\"c d\"e", {L"abc de"}},
        {"unclosed quote runs to the end", L"bv.exe \"a b", {L"a b"}},
        {"backslashes before a quote", L"bv.exe \"C:\\dir\\\\\" x\\\"y", {L"C:\\dir\\", L"x\"y"}},
        {"backslashes elsewhere are ordinary", L"bv.exe C:\\a\\\\b", {L"C:\\a\\\\b"}},
        {"tabs separate", L"bv.exe a\tb", {L"a", L"b"}},
        {"any script", L"bv.exe 备份\\백업📦.qq \"数据 Zoë\"", {L"备份\\백업📦.qq", L"数据 Zoë"}},
        {"quoted program directly followed", L"\"bv.exe\"x y", {L"x", L"y"}},
        {"empty line", L"", {}},
    };
    // The case name is printed with a failing comparison to tell the cases apart.
    for (const Case& c : cases) EXPECT_EQ(Items(SplitCommandLine(c.line)), c.expected) << c.name;
}

TEST(SysCommandLine, ProgramGetsItsRawCommandLine)
{
    ScratchDir dir("sys-args");
    CopyFileW(Wide(BinPath("sys_probe.exe")).c_str(), Wide(dir / "sys_probe.exe").c_str(), FALSE);
    struct Case {
        const char* name;
        std::string arguments;
        std::string expected;
    } cases[] = {
        {"quoted argument with blanks", " args \"C:\\my backups\\a.qq\"", "[args]\n[C:\\my backups\\a.qq]\n"},
        {"several spaces", "    args   x", "[args]\n[x]\n"},
        {"empty quotes", " args \"\" x", "[args]\n[]\n[x]\n"},
        {"a name no code page holds", " args \"D:\\백업 📦\\Zoë.qq\"", "[args]\n[D:\\백업 📦\\Zoë.qq]\n"},
    };
    for (const Case& c : cases) {
        // Every case runs twice, with the program quoted and bare, and both must give the same
        // output.
        std::string quoted = "\"" + (dir / "sys_probe.exe") + "\"" + c.arguments;
        EXPECT_EQ(RunProbe(quoted, dir / "out.txt"), c.expected) << c.name;
        std::string bare = (dir / "sys_probe.exe") + c.arguments;
        EXPECT_EQ(RunProbe(bare, dir / "out.txt"), c.expected) << c.name << " (unquoted program)";
    }
    // A start with nothing after the program, as from a shortcut, splits nothing.
    for (const std::string& line : {"\"" + (dir / "sys_probe.exe") + "\"  ", dir / "sys_probe.exe"})
        EXPECT_EQ(RunProbe(line, dir / "out.txt"), "no shell library\n") << line;
}

TEST(SysPaths, RunDirectoryOfAProgramInAFolderAndInADriveRoot)
{
    ScratchDir dir("sys-paths");
    std::string inFolder = dir / "sys_probe.exe";
    ASSERT_TRUE(CopyFileW(Wide(BinPath("sys_probe.exe")).c_str(), Wide(inFolder).c_str(), FALSE));
    // In a folder, the first and third lines are both the folder without a trailing backslash. In
    // a drive root the first line is "C:" and the third is "C:\".
    EXPECT_EQ(RunProbe("\"" + inFolder + "\" paths", dir / "out.txt"),
              dir.path() + "\nsys_probe.exe\n" + dir.path() + "\n");

    std::string rootName = "bv_sys_probe_" + std::to_string(GetCurrentProcessId()) + ".exe";
    std::string inRoot = "C:\\" + rootName;
    ASSERT_TRUE(CopyFileW(Wide(BinPath("sys_probe.exe")).c_str(), Wide(inRoot).c_str(), FALSE));
    std::string written = RunProbe(inRoot + " paths", dir / "out.txt");
    // The copy is deleted before the check, so a failing expectation does not leave it behind.
    DeleteFileW(Wide(inRoot).c_str());
    EXPECT_EQ(written, "C:\n" + rootName + "\nC:\\\n");
}

TEST(SysPaths, SpecialFoldersEndWithOneBackslash)
{
    ScratchDir dir("sys-temp 临时");
    wchar_t saved[MAX_PATH] = {};
    // The old TMP is saved and restored afterwards, or unset when it was empty.
    GetEnvironmentVariableW(L"TMP", saved, MAX_PATH);
    // Whether TMP ends in a backslash or not, the result ends in exactly one.
    for (const std::string& tmp : {dir.path(), dir.path() + "\\"}) {
        SetEnvironmentVariableW(L"TMP", Wide(tmp).c_str());
        EXPECT_EQ(GetSpecialFolder(TemporaryFolder), Wide(dir.path() + "\\")) << tmp;
    }
    SetEnvironmentVariableW(L"TMP", saved[0] ? saved : nullptr);

    SysStatus found;
    Text documents = GetSpecialFolder(DocumentsFolder, &found);
    EXPECT_TRUE(found);
    // At least four characters, so indexing size()-2 is in range, as in "C:\x\".
    ASSERT_GE(documents.size(), 4u);
    EXPECT_EQ(documents.back(), L'\\');
    EXPECT_NE(documents[documents.size() - 2], L'\\');
    EXPECT_TRUE(IsFolder(Utf8Of(documents.substr(0, documents.size() - 1))));
    EXPECT_EQ(GetSpecialFolder(5, &found), L"");
    EXPECT_FALSE(found);
}

TEST(SysFiles, FolderSearchListsEveryEntryButTheDotNames)
{
    ScratchDir dir("sys-find");
    MakeTree(dir.path(), {{"a.txt", "x"}, {"one\\", ""}, {"два\\", ""}, {"hidden\\", ""}, {"b.dat", "y"}});
    // Folders marked hidden and system must still be listed.
    SetFileAttributesW(Wide(dir / "hidden").c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY);
    std::vector<FoundEntry> entries;
    ASSERT_TRUE(ListFolder(Wide(dir.path()), &entries));
    std::vector<std::wstring> folders, files;
    for (const FoundEntry& entry : entries) (entry.IsFolder() ? folders : files).push_back(entry.name);
    // Both lists are sorted because the listing order is not fixed.
    std::sort(folders.begin(), folders.end());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(folders, (std::vector<std::wstring>{L"hidden", L"one", L"два"}));
    EXPECT_EQ(files, (std::vector<std::wstring>{L"a.txt", L"b.dat"}));
    // A folder that is not there is a failure with the system's reason, not an empty listing.
    EXPECT_FALSE(ListFolder(Wide(dir / "missing"), &entries));
}

TEST(SysFiles, NewFileBytesAndAttributes)
{
    ScratchDir dir("sys-files");
    MakeTree(dir.path(), {{"taken.txt", "taken"}});
    // "taken.txt" already exists, so this checks that WriteNewFile replaces its content; the
    // embedded zero byte must survive.
    const WidePath path = FullPathOf(Wide(dir / "taken.txt"));
    const unsigned char bytes[] = {'a', 0, 'b', 'c'};
    ASSERT_TRUE(WriteNewFile(path, ByteBlock{bytes, sizeof bytes}));
    EXPECT_EQ(ReadFileBytes(dir / "taken.txt"), std::string("a\0bc", 4));

    // The hidden bit replaces the others: read-only goes.
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(SetAttributes(path, kHiddenAttribute));
    DWORD attributes = GetFileAttributesW(path.c_str());
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_FALSE(attributes & FILE_ATTRIBUTE_READONLY);
    // A missing parent folder makes the write fail instead of being created.
    EXPECT_FALSE(WriteNewFile(FullPathOf(Wide(dir / "missing\\x.txt")), ByteBlock{bytes, 1}));
}

TEST(SysPrograms, RunProgramWaitsForTheChild)
{
    ScratchDir dir("sys-run 运行");
    std::string marker = dir / "out.txt";
    SetEnvironmentVariableW(L"BV_PROBE_OUT", Wide(marker).c_str());
    ProgramRun result = RunProgram(JoinTexts(L"\"", Wide(BinPath("sys_probe.exe")), L"\" paths"), true);
    EXPECT_TRUE(result.Started());
    // Written by the child before it ended, so present the moment RunProgram returns.
    EXPECT_FALSE(ReadFileBytes(marker).empty());

    // The exit code of a waited-for child comes back in exitCode.
    result = RunProgram(JoinTexts(L"\"", Wide(BinPath("sys_probe.exe")), L"\" exit 5 300"), true);
    SetEnvironmentVariableW(L"BV_PROBE_OUT", nullptr);
    EXPECT_TRUE(result.Started());
    EXPECT_EQ(result.exitCode, 5u);
}

TEST(SysPrograms, MissingProgramIsNotStartedAndSaysWhy)
{
    ProgramRun result = RunProgram(L"C:\\bvtest\\no such folder\\missing.exe /x", true);
    EXPECT_FALSE(result.Started());
    EXPECT_NE(result.started.error, 0u);
    // An empty command line is also not started.
    result = RunProgram(L"", true);
    EXPECT_FALSE(result.Started());
}

}  // namespace
