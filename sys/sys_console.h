// Starting a console program unseen (no console window), reading what it writes to its output and
// error streams as it comes, and waiting for its end as RunProgram does.
#pragma once
#include <functional>
#include <string>
#include "sys/sys_files.h"

struct ConsoleRun {
    RunResult run;
    std::string output;  // its standard output, as written
    std::string errors;  // its standard error, as written
};

// onOutput, when given, is called on the waiting thread with the output so far whenever more came.
ConsoleRun RunConsoleProgram(const Text& commandLine, const ProgramWait& wait,
                             const std::function<void(const std::string& output)>& onOutput = nullptr);
