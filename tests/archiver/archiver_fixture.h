// What the archiver tests share: the stand-ins and the command lines the product gives them, their
// test hooks set for one test, copies of a stand-in at chosen paths, and the Unix side of a path
// with a script of Python's zipfile and unzip for checking archives with Unix zip readers.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "support/wide_tree.h"

// A built stand-in archiver (below the test's own folder) with its pack and unpack lines.
struct StandIn {
    const char* label;
    const char* program;
    std::string (*packLine)(const std::string& program, const std::string& source, const std::string& zip);
    std::string (*unpackLine)(const std::string& program, const std::string& zip, const std::string& destination);
};
extern const StandIn kWinRarStandIn, k360zipStandIn;
// Runs the stand-in's pack or unpack line to its end; its exit code.
int PackWith(const StandIn& standIn, const std::string& source, const std::string& zip, DWORD timeoutMs = 60000);
int UnpackWith(const StandIn& standIn, const std::string& zip, const std::string& destination,
               DWORD timeoutMs = 60000);

// Runs a command line to its end as RunToEnd does, with what it writes to its error stream in
// *errors (the stand-ins write UTF-8 there when it is no console).
int RunCapturingErrors(const std::string& commandLine, std::string* errors, DWORD timeoutMs = 60000);

// Sets an environment variable of this process (inherited by the archivers it starts) and
// restores the earlier state when the guard ends.
class EnvironmentGuard {
public:
    EnvironmentGuard(const char* name, const std::string& value);
    ~EnvironmentGuard();
private:
    std::string name_, old_;
    bool had_;
};

// Copies the built stand-in (e.g. "standin\\winrar\\WinRAR.exe") to path, making its folders.
void InstallStandIn(const std::string& standIn, const std::string& path);

// Runs tests/archiver/zip_check.py with these arguments (Unix paths where it wants paths) and
// returns its one line of answer; empty when none came within timeoutMs.
std::string RunZipCheck(const std::vector<std::string>& arguments, DWORD timeoutMs = 120000);
