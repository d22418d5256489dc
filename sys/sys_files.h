// The process's identity and command line, the special folders, and starting an outside program,
// all by their UTF-16 texts.
#pragma once
#include <cstdint>
#include <functional>
#include "sys/sys_job.h"
#include "sys/sys_status.h"
#include "sys/sys_text.h"

// Records the executable's folder and name and makes the folder the current directory.
void InitProcessPaths();
Text GetRunDirectory();     // without a trailing backslash ("C:" in a drive root)
Text GetExecutableName();   // with its extension

// The arguments after the program's own name, from the raw command line, split as the system
// splits it (CommandLineToArgvW).
TextList GetCommandLineArgs();
TextList SplitCommandLine(const Text& commandLine);

enum SpecialFolderKind { DocumentsFolder = 1, TemporaryFolder = 11, LocalAppDataFolder = 28 };
// Ends with "\"; empty when the system gives none, and *status then says why.
Text GetSpecialFolder(int kind, SysStatus* status = nullptr);

// How a started program went: started fails with the system's reason when no process could be
// made; exitCode is meaningful once a waited-for program has ended.
struct ProgramRun {
    SysStatus started = FailedWith(1);  // ERROR_INVALID_FUNCTION until a process is made
    bool stopped = false;  // ended by the program because the user asked the job to stop
    uint32_t exitCode = 0;
    bool Started() const { return static_cast<bool>(started); }
};
ProgramRun RunProgram(const Text& commandLine, bool wait);

// How a job waits for a program: the user may ask for it to be stopped (the program is then
// ended), and measure is called about five times a second to tell how far it is.
struct ProgramWait {
    JobWatch* watch = nullptr;
    std::function<void()> measure;
};
ProgramRun RunProgram(const Text& commandLine, const ProgramWait& wait);
