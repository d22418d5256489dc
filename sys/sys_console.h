// Starting a console program unseen (no console window), reading what it writes to its output and
// error streams as it comes, and waiting for its end as RunProgram does.
#pragma once
#include <functional>
#include "sys/sys_files.h"

struct ConsoleRun {
    ProgramRun run;
    Bytes output;  // its standard output, as written
    Bytes errors;  // its standard error, as written
};

// onOutput, when given, is called on the waiting thread with the output so far whenever more came.
ConsoleRun RunConsoleProgram(const Text& commandLine, const ProgramWait& wait,
                             const std::function<void(const Bytes& output)>& onOutput = nullptr);
