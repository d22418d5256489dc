// The stand-ins' handling of their command line and of the test hooks in the environment.
#include "standin_command.h"
#include <windows.h>
#include <cstdlib>
#include "standin_zip.h"

static bool MatchRest(const std::string& rest, const char* pattern, StandInJob* job)
{
    size_t at = 0;
    job->arguments.clear();
    for (const char* p = pattern; *p; p++) {
        if (*p != '\x01') {
            if (at >= rest.size() || rest[at] != *p) return false;
            at++;
            continue;
        }
        size_t close = rest.find('"', at);
        if (close == std::string::npos || close == at) return false;
        job->arguments.push_back(rest.substr(at, close - at));
        at = close;
    }
    return at == rest.size();
}

bool MatchCommandLine(const std::string& line, const std::vector<CommandForm>& forms, StandInJob* job)
{
    for (const CommandForm& form : forms) {
        job->pack = form.pack;
        if (!line.empty() && line[0] == '"') {
            size_t close = line.find('"', 1);
            if (close != std::string::npos && MatchRest(line.substr(close + 1), form.pattern, job))
                return true;
            continue;
        }
        // An unquoted program path may hold blanks; it ends where the form's switches begin.
        std::string pattern = form.pattern;
        std::string lead = pattern.substr(0, pattern.find('\x01'));
        size_t start = line.find(lead);
        if (start != std::string::npos && start > 0 && MatchRest(line.substr(start), form.pattern, job))
            return true;
    }
    return false;
}

static std::string Environment(const char* name)
{
    char value[4096];
    DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? std::string(value, length) : std::string();
}

// A variable read wide: its value may name files in any script.
static std::wstring WideEnvironment(const wchar_t* name)
{
    wchar_t value[32768];
    DWORD length = GetEnvironmentVariableW(name, value, sizeof value / sizeof value[0]);
    return length > 0 && length < sizeof value / sizeof value[0] ? std::wstring(value, length) : std::wstring();
}

// The log's path is read wide, so that it may lie anywhere; the line goes in as UTF-8, exactly as the
// program wrote it.
static void AppendToLog(const std::string& line)
{
    std::wstring value = WideEnvironment(L"BRINKVALE_ARCHIVER_LOG");
    if (value.empty()) return;
    std::wstring path = LongPathOf(value);
    if (path.empty()) return;
    HANDLE log = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (log == INVALID_HANDLE_VALUE) return;
    std::string bytes = line + "\r\n";
    DWORD written = 0;
    WriteFile(log, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(log);
}

// A message on the error stream: wide on a console, else UTF-8, so that names in any script show.
static void Complain(const char* name, const std::wstring& message)
{
    std::wstring text = WidenAnsi(name) + L": " + message + L"\n";
    HANDLE stream = GetStdHandle(STD_ERROR_HANDLE);
    DWORD mode = 0, written = 0;
    if (stream == nullptr || stream == INVALID_HANDLE_VALUE) return;
    if (GetConsoleMode(stream, &mode)) {
        WriteConsoleW(stream, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
        return;
    }
    int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                     nullptr);
    if (length <= 0) return;
    std::string bytes(static_cast<size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &bytes[0], length, nullptr, nullptr);
    WriteFile(stream, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// The program starts archivers through the wide functions: the line is read wide, as UTF-8 here so
// that the forms' ASCII patterns match it byte for byte, and each argument is widened back exactly.
static std::string CommandLineUtf8()
{
    const std::wstring wide = GetCommandLineW();
    std::string line(wide.size() * 3, '\0');
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), &line[0],
                                     static_cast<int>(line.size()), nullptr, nullptr);
    line.resize(length > 0 ? static_cast<size_t>(length) : 0);
    return line;
}

static std::wstring WidenUtf8(const std::string& text)
{
    if (text.empty()) return std::wstring();
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<size_t>(length > 0 ? length : 0), L'\0');
    if (length > 0) MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

static bool EndsWithZip(const std::wstring& path)
{
    return path.size() > 4 && _wcsicmp(path.c_str() + path.size() - 4, L".zip") == 0;
}

int RunStandIn(const std::vector<CommandForm>& forms, int sourceArgument, int archiveArgument,
               const char* name)
{
    const std::string line = CommandLineUtf8();
    AppendToLog(line);
    std::string delay = Environment("BRINKVALE_ARCHIVER_DELAY_MS");
    if (!delay.empty()) Sleep(static_cast<DWORD>(strtoul(delay.c_str(), nullptr, 10)));
    // A test's hook: the file <path>.held says the archiver has started, and it does nothing until
    // the file <path> is there, so that a test acts while a job is sure to be running.
    std::wstring holdUntil = WideEnvironment(L"BRINKVALE_ARCHIVER_HOLD_UNTIL");
    if (!holdUntil.empty()) {
        HANDLE held = CreateFileW((holdUntil + L".held").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
        while (GetFileAttributesW(holdUntil.c_str()) == INVALID_FILE_ATTRIBUTES) Sleep(20);
    }
    if (Environment("BRINKVALE_ARCHIVER_FAIL") == "1") {
        Complain(name, L"failing on demand");
        return ExitFailOnDemand;
    }

    StandInJob job;
    if (!MatchCommandLine(line, forms, &job)) {
        Complain(name, L"command line not understood: " + WidenUtf8(line));
        return ExitBadCommand;
    }
    // Each path is widened once, here; no name passes through a code page.
    int first = job.pack ? archiveArgument : 0, second = job.pack ? sourceArgument : 1;
    std::wstring archive = WidenUtf8(job.arguments[first]), other = WidenUtf8(job.arguments[second]);
    if (job.pack && !EndsWithZip(archive)) {
        Complain(name, L"the archive name must end with .zip: " + archive);
        return ExitBadCommand;
    }
    std::wstring archivePath = LongPathOf(archive), otherPath = LongPathOf(other);
    if (archivePath.empty() || otherPath.empty()) {
        Complain(name, L"no full path for " + (archivePath.empty() ? archive : other));
        return ExitJobFailed;
    }
    // A faulty archiver's silence: the entries named by the hook are left out and the exit is 0.
    std::wstring dropped = WideEnvironment(L"BRINKVALE_ARCHIVER_DROP");
    std::wstring error;
    bool done = job.pack ? PackFolder(otherPath, archivePath, &error, dropped)
                         : UnpackArchive(archivePath, otherPath, &error, dropped);
    if (!done) {
        Complain(name, error);
        return ExitJobFailed;
    }
    return ExitDone;
}
