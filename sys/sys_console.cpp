#include "sys/sys_console.h"

#include <windows.h>

#include <vector>

#include "sys/sys_handle.h"

namespace {

// The read end stays here; the write end is the program's, inherited, and closed here once it runs.
struct Pipe {
    HANDLE read = nullptr;
    HANDLE write = nullptr;
    ~Pipe()
    {
        if (read) CloseHandle(read);
        CloseWriteEnd();
    }
    void CloseWriteEnd()
    {
        if (write) CloseHandle(write);
        write = nullptr;
    }
};

bool MakePipe(Pipe* pipe)
{
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    if (!CreatePipe(&pipe->read, &pipe->write, &inherited, 1 << 16)) return false;
    return SetHandleInformation(pipe->read, HANDLE_FLAG_INHERIT, 0) != 0;
}

// Whatever the pipe holds now, without waiting for more.
void Drain(HANDLE read, Bytes* into)
{
    char buffer[4096];
    for (;;) {
        DWORD available = 0, got = 0;
        if (!PeekNamedPipe(read, nullptr, 0, nullptr, &available, nullptr) || available == 0) return;
        if (!ReadFile(read, buffer, available < sizeof buffer ? available : sizeof buffer, &got, nullptr) || got == 0)
            return;
        into->append(buffer, got);
    }
}

}  // namespace

ConsoleRun RunConsoleProgram(const Text& commandLine, const ProgramWait& wait,
                             const std::function<void(const Bytes& output)>& onOutput)
{
    ConsoleRun result;
    Pipe output, errors;
    if (!MakePipe(&output) || !MakePipe(&errors)) {
        result.run.started = LastSystemError();
        return result;
    }
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES | STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    startup.hStdOutput = output.write;
    startup.hStdError = errors.write;
    PROCESS_INFORMATION started = {};
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    result.run.started = StatusOf(CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                                                 nullptr, &startup, &started) != 0);
    if (!result.run.started) return result;
    CloseHandle(started.hThread);
    ProcessHandle process;
    process.Adopt(started.hProcess);
    output.CloseWriteEnd();
    errors.CloseWriteEnd();
    // Short slices even when nobody watches: the pipes are emptied while the program writes, so
    // that it never waits for room in them.
    size_t seen = 0;
    while (WaitForSingleObject(process.Raw(), 100) == WAIT_TIMEOUT) {
        Drain(output.read, &result.output);
        Drain(errors.read, &result.errors);
        if (onOutput && result.output.size() != seen) onOutput(result.output);
        seen = result.output.size();
        if (wait.watch && wait.watch->StopWanted()) {
            // Ended here, and waited for: whatever it was writing is closed before the job takes it back.
            TerminateProcess(process.Raw(), 1);
            WaitForSingleObject(process.Raw(), 30000);
            result.run.stopped = true;
            break;
        }
    }
    Drain(output.read, &result.output);
    Drain(errors.read, &result.errors);
    if (onOutput && result.output.size() != seen) onOutput(result.output);
    DWORD code = 0;
    if (GetExitCodeProcess(process.Raw(), &code)) result.run.exitCode = code;
    return result;
}
