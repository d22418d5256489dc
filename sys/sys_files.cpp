#include "sys/sys_files.h"
#include <windows.h>
#include <shlobj.h>
#include <vector>
#include "sys/sys_external.h"
#include "sys/sys_handle.h"
#include "sys/sys_paths.h"

namespace {

bool g_pathsRecorded = false;
Text g_runDirectory;
Text g_executableName;

Text ModulePath()
{
    // The system assumes 260 units; a longer path is read whole rather than cut.
    std::vector<wchar_t> buffer(MAX_PATH, 0);
    for (;;) {
        DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length < buffer.size() || buffer.size() >= 32768) return Text(buffer.data(), length);
        buffer.assign(buffer.size() * 2, 0);
    }
}

void RecordPaths()
{
    if (g_pathsRecorded) return;
    Text path = ModulePath();
    g_runDirectory = FolderPart(path);
    g_executableName = FileNamePart(path);
    g_pathsRecorded = true;
}

Text WithBackslash(Text folder)
{
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    return folder;
}

// Documents as the shell knows it, by its known-folder id. The shell and COM's allocator are
// loaded only when a folder is asked of them: a start that needs none does not pay for them.
SysStatus KnownFolder(const GUID& id, Text* folder)
{
    static ExternalEntry knownFolder{"shell32", "SHGetKnownFolderPath"};
    static ExternalEntry freeMemory{"ole32", "CoTaskMemFree"};
    using KnownFolderFunction = HRESULT(WINAPI*)(const GUID&, DWORD, HANDLE, wchar_t**);
    wchar_t* path = nullptr;
    HRESULT result = ExternalCall<KnownFolderFunction>(knownFolder, id, DWORD(KF_FLAG_DONT_VERIFY), HANDLE(nullptr),
                                                       &path);
    if (SUCCEEDED(result) && path) *folder = path;
    if (path) ExternalCall<void(WINAPI*)(void*)>(freeMemory, static_cast<void*>(path));
    if (FAILED(result)) return FailedWith(HRESULT_CODE(result) ? HRESULT_CODE(result) : ERROR_PATH_NOT_FOUND);
    return folder->empty() ? FailedWith(ERROR_PATH_NOT_FOUND) : Worked();
}

Text Variable(const wchar_t* name)
{
    DWORD needed = GetEnvironmentVariableW(name, nullptr, 0);
    if (needed == 0) return Text();
    std::vector<wchar_t> value(needed + 1, 0);
    DWORD length = GetEnvironmentVariableW(name, value.data(), needed + 1);
    return length > 0 && length <= needed ? Text(value.data(), length) : Text();
}

}  // namespace

void InitProcessPaths()
{
    RecordPaths();
    // "C:" alone would mean the drive's current folder, not its root.
    SetCurrentDirectoryW(JoinTexts(g_runDirectory, L"\\").c_str());
}

Text GetRunDirectory()
{
    RecordPaths();
    return g_runDirectory;
}

Text GetExecutableName()
{
    RecordPaths();
    return g_executableName;
}

TextList GetCommandLineArgs() { return SplitCommandLine(GetCommandLineW()); }

namespace {

// Whether anything follows the program's own path, which the system's splitting ends at its closing
// quote when it begins with one and otherwise at the first blank, escapes aside. A plain start then
// never loads the shell library, a few milliseconds of every start.
bool HasArgumentsAfterProgram(const Text& line)
{
    size_t end = 0;
    if (!line.empty() && line[0] == L'"') {
        end = line.find(L'"', 1);
        end = end == Text::npos ? line.size() : end + 1;
    } else {
        end = line.find_first_of(L" \t");
        if (end == Text::npos) end = line.size();
    }
    return line.find_first_not_of(L" \t", end) != Text::npos;
}

}  // namespace

TextList SplitCommandLine(const Text& line)
{
    TextList args;
    if (!HasArgumentsAfterProgram(line)) return args;
    // Late-bound like the other shell calls: the library is loaded by the first call, not by the
    // program's imports.
    static ExternalEntry splitLine{"shell32", "CommandLineToArgvW"};
    int count = 0;
    wchar_t** parts = ExternalCall<wchar_t**(WINAPI*)(const wchar_t*, int*)>(splitLine, line.c_str(), &count);
    if (parts == nullptr) return args;
    for (int i = 1; i < count; ++i) ListAppend(args, parts[i]);
    LocalFree(parts);
    return args;
}

Text GetSpecialFolder(int kind, SysStatus* status)
{
    Text folder;
    SysStatus found = FailedWith(ERROR_PATH_NOT_FOUND);
    if (kind == DocumentsFolder) {
        found = KnownFolder(FOLDERID_Documents, &folder);
    } else if (kind == LocalAppDataFolder) {
        // As the system names it for every process; the shell only where it does not.
        folder = Variable(L"LOCALAPPDATA");
        found = folder.empty() ? KnownFolder(FOLDERID_LocalAppData, &folder) : Worked();
    } else if (kind == TemporaryFolder) {
        wchar_t buffer[MAX_PATH + 2] = {};
        DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
        found = StatusOf(length > 0 && length <= MAX_PATH + 1);
        if (found) folder.assign(buffer, length);
    }
    if (status) *status = found;
    return found ? WithBackslash(folder) : Text();
}

// The program starts with its window shown normally; its thread handle is not needed.
static SysStatus StartShown(const Text& commandLine, ProcessHandle* process)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    // The call may write into the line it is given.
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(L'\0');
    PROCESS_INFORMATION started = {};
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return LastSystemError();
    CloseHandle(started.hThread);
    process->Adopt(started.hProcess);
    return Worked();
}

ProgramRun RunProgram(const Text& commandLine, bool wait)
{
    if (wait) return RunProgram(commandLine, ProgramWait());
    ProgramRun result;
    ProcessHandle process;
    result.started = StartShown(commandLine, &process);
    return result;
}

ProgramRun RunProgram(const Text& commandLine, const ProgramWait& wait)
{
    ProgramRun result;
    ProcessHandle process;
    result.started = StartShown(commandLine, &process);
    if (!result.started) return result;
    // A plain wait when nobody watches: the caller's thread has nothing else to do meanwhile.
    const DWORD slice = wait.watch || wait.measure ? 200 : INFINITE;
    while (WaitForSingleObject(process.Raw(), slice) == WAIT_TIMEOUT) {
        if (wait.measure) wait.measure();
        if (wait.watch && wait.watch->StopWanted()) {
            // Ended here, and waited for: whatever it was writing is closed before the job takes it back.
            TerminateProcess(process.Raw(), 1);
            WaitForSingleObject(process.Raw(), 30000);
            result.stopped = true;
            break;
        }
    }
    DWORD code = 0;
    if (GetExitCodeProcess(process.Raw(), &code)) result.exitCode = code;
    return result;
}
