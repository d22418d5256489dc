// The archiver tests' shared pieces: stand-in command lines, environment guards, Unix paths.
#include "archiver_fixture.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <vector>
#include "support/test_support.h"
#include "support/wide_tree.h"

// Every path in the built lines goes through Quoted, so a path with spaces stays one argument.
static std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Captureless lambdas convert to the function pointers StandIn holds; this pack line puts the
// archive before the source, and its unpack line puts the archive before the destination.
const StandIn kWinRarStandIn = {
    "WinRAR", "standin\\winrar\\WinRAR.exe",
    [](const std::string& p, const std::string& s, const std::string& z) {
        return Quoted(p) + " a -ep1 -r -iext -- " + Quoted(z) + " " + Quoted(s);
    },
    [](const std::string& p, const std::string& z, const std::string& d) {
        return Quoted(p) + " x -iext -ow -ver -- " + Quoted(z) + " " + Quoted(d);
    }};

// Unlike the entry above, this pack line puts the source before the archive.
const StandIn k360zipStandIn = {
    "360zip", "standin\\360zip\\360zip.exe",
    [](const std::string& p, const std::string& s, const std::string& z) {
        return Quoted(p) + " -ar " + Quoted(s) + " " + Quoted(z);
    },
    [](const std::string& p, const std::string& z, const std::string& d) {
        return Quoted(p) + " -x " + Quoted(z) + " " + Quoted(d);
    }};

int PackWith(const StandIn& standIn, const std::string& source, const std::string& zip, DWORD timeoutMs)
{
    // BinPath turns the program's relative path into the built copy's full path before the line is
    // made.
    return RunToEnd(standIn.packLine(BinPath(standIn.program), source, zip), timeoutMs);
}

int UnpackWith(const StandIn& standIn, const std::string& zip, const std::string& destination, DWORD timeoutMs)
{
    return RunToEnd(standIn.unpackLine(BinPath(standIn.program), zip, destination), timeoutMs);
}

int RunCapturingErrors(const std::string& commandLine, std::string* errors, DWORD timeoutMs)
{
    // The call counter together with the process id gives each call its own file, even across test
    // processes running at once.
    static int calls = 0;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string path = std::string(temp) + "bv-errors-" + std::to_string(GetCurrentProcessId()) + "-" +
                       std::to_string(++calls) + ".txt";
    // bInheritHandle is TRUE so the started program can inherit the file handle that RunToEnd is
    // given.
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                              CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Returns -1 when the file cannot be created, and *errors is then left untouched.
    if (file == INVALID_HANDLE_VALUE) return -1;
    int code = RunToEnd(commandLine, timeoutMs, file);
    // Our handle is closed before reading, and the file is deleted afterwards, so nothing stays in
    // the temp folder.
    CloseHandle(file);
    *errors = ReadFileBytes(path);
    DeleteFileW(Wide(path).c_str());
    return code;
}

EnvironmentGuard::EnvironmentGuard(const char* name, const std::string& value) : name_(name)
{
    char buffer[4096];
    DWORD length = GetEnvironmentVariableA(name, buffer, sizeof buffer);
    // had_ is true only when a value came back and it fit in the buffer; a length of 0 or one at
    // least 4096 leaves old_ empty.
    had_ = length > 0 && length < sizeof buffer;
    if (had_) old_.assign(buffer, length);
    SetEnvironmentVariableA(name, value.c_str());
}

EnvironmentGuard::~EnvironmentGuard()
{
    // Passing nullptr deletes the variable, so an unset variable is removed again rather than set
    // to an empty value.
    SetEnvironmentVariableA(name_.c_str(), had_ ? old_.c_str() : nullptr);
}

void InstallStandIn(const std::string& standIn, const std::string& path)
{
    // The folder is everything before the last backslash. An ASSERT in a void helper ends only
    // this function, so the calling test carries on after a failed copy; FALSE lets the copy
    // overwrite an existing file.
    std::string folder = path.substr(0, path.rfind('\\'));
    MakeFolders(folder);
    ASSERT_TRUE(CopyFileW(Wide(BinPath(standIn)).c_str(), Wide(path).c_str(), FALSE)) << path;
}

std::string RunZipCheck(const std::vector<std::string>& arguments, DWORD timeoutMs)
{
    static int calls = 0;
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // Each call gets its own answer file, so a late answer from an earlier run cannot be read as
    // this one's.
    std::string answer = std::string(temp) + "bv-zipcheck-" + std::to_string(GetCurrentProcessId()) + "-" +
                         std::to_string(++calls) + ".txt";
    // The script and the answer file are passed as Unix paths, and every argument is quoted so
    // spaces survive.
    std::string line = "/usr/bin/python3 " + Quoted(BV_ZIP_CHECK_SCRIPT) + " " + Quoted(UnixPath(answer));
    for (const std::string& argument : arguments) line += " " + Quoted(argument);
    // Wine starts a Unix program without waiting for it: the answer file appears when it is done.
    RunToEnd(line);
    WaitForFile(answer, timeoutMs);
    std::string text = ReadFileBytes(answer);
    // The answer file is deleted after reading, so nothing stays in the temp folder.
    DeleteFileW(Wide(answer).c_str());
    return text;
}
