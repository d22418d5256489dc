// Runs one scenario of the system services, named by the first argument, and ends as that
// scenario ends; results that are not an exit code go to the file named by BV_PROBE_OUT.
#include <windows.h>
#include <cstdlib>
#include <new>
#include "sys/sys_codepage.h"
#include "sys/sys_exit.h"
#include "sys/sys_external.h"
#include "sys/sys_files.h"
#include "sys/sys_messages.h"
#include "sys/sys_process.h"
#include "sys/sys_text.h"

namespace {

// Reads BV_PROBE_OUT into a zeroed MAX_PATH buffer, so an unset or overlong variable leaves the
// result empty.
Text OutputPath()
{
    wchar_t path[MAX_PATH] = {};
    GetEnvironmentVariableW(L"BV_PROBE_OUT", path, MAX_PATH);
    return path;
}

// In UTF-8, as the tests' own texts.
void AppendOutput(const Text& line)
{
    // Opens for appending and creates the file if needed, so each line lands after the previous
    // ones. If the file cannot be opened, the line is not written.
    HANDLE file = CreateFileW(OutputPath().c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    Bytes withEnd = WideToUtf8(line) + "\n";
    DWORD written = 0;
    WriteFile(file, withEnd.data(), static_cast<DWORD>(withEnd.size()), &written, nullptr);
    CloseHandle(file);
}

// Each writes one line, so the test sees whether, and in which order, the exit callback and the
// window release ran.
void RecordCallback(void*) { AppendOutput(L"callback"); }
void RecordWindowRelease() { AppendOutput(L"window"); }
// Ends the program again from inside the exit callback; 9 is the final code the test expects.
void RecordCallbackAndEndAgain(void*)
{
    AppendOutput(L"callback");
    EndProgram(9);
}

// Positions count from 1. A missing argument gives 0, as does text that _wtoi cannot read: for
// "exit 3 50", position 2 gives 3.
int ArgumentNumber(const TextList& args, int position)
{
    return ListCount(args) >= position ? _wtoi(ListAt(args, position).c_str()) : 0;
}

// Calls the entry with fixed arguments through ExternalCall. If the call returns, the program ends
// with 0, so exit 0 shows the entry resolved.
[[noreturn]] void CallThrough(ExternalEntry& entry)
{
    ExternalCall<void(WINAPI*)(LONG, UINT, const void*, const void*)>(entry, LONG(0x08000000), UINT(0),
                                                                        nullptr, nullptr);
    EndProgram(0);
}

}  // namespace

int main()
{
    InitProcess();
    TextList args = GetCommandLineArgs();
    // Argument 1 is the scenario name; the scenarios read their own arguments from position 2 on.
    Text scenario = ListCount(args) > 0 ? ListAt(args, 1) : Text();
    if (ListCount(args) == 0) {
        // Started as the program usually is: whether reading the command line cost the shell library.
        AppendOutput(GetModuleHandleW(L"shell32.dll") ? L"shell library loaded" : L"no shell library");
    } else if (scenario == L"args") {
        for (int i = 1; i <= ListCount(args); ++i) AppendOutput(JoinTexts(L"[", ListAt(args, i), L"]"));
    } else if (scenario == L"paths") {
        wchar_t current[MAX_PATH] = {};
        GetCurrentDirectoryW(MAX_PATH, current);
        AppendOutput(GetRunDirectory());
        AppendOutput(GetExecutableName());
        AppendOutput(current);
    } else if (scenario == L"exit") {
        // Sleeps for the number at position 3, then ends with the code at position 2.
        Sleep(static_cast<DWORD>(ArgumentNumber(args, 3)));
        EndProgram(ArgumentNumber(args, 2));
    } else if (scenario == L"message") {
        // Any second argument other than okcancel, or none at all, gives an OK-only box.
        MessageButtons buttons = ListCount(args) > 1 && ListAt(args, 2) == L"okcancel" ? OkCancel : OkOnly;
        // The button the user took, as ShowMessage returns it, becomes the exit code the test
        // compares.
        EndProgram(ShowMessage(L"探针消息：请选择", buttons));
    } else if (scenario == L"listat") {
        TextList empty;
        // The test expects this read to end in the fatal box for the given position; its result is
        // not used.
        ListAt(empty, ArgumentNumber(args, 2));
    } else if (scenario == L"fatal") {
        SetExitCallback(RecordCallback);
        SetWindowRelease(RecordWindowRelease);
        // With no second argument the message is empty, which the test expects to show the header
        // only.
        FatalRuntimeError(ListCount(args) > 1 ? ListAt(args, 2) : Text());
    } else if (scenario == L"allocate") {
        // More than the address space of a process of either width can hold; read at run time so
        // the compiler does not object to the size.
        volatile size_t bytes = static_cast<size_t>(-1) / 16 * 15;
        // The test expects the fatal box naming this byte count here, and neither line below.
        void* block = ::operator new(bytes);
        AppendOutput(block ? L"allocated" : L"null");
    } else if (scenario == L"exit-callback") {
        SetExitCallback(RecordCallback);
        SetWindowRelease(RecordWindowRelease);
        EndProgram(7);
    } else if (scenario == L"exit-callback-reenter") {
        SetExitCallback(RecordCallbackAndEndAgain);
        SetWindowRelease(RecordWindowRelease);
        // Both exit-callback scenarios end with 7; only the first keeps it, because this callback
        // ends the program with 9.
        EndProgram(7);
    } else if (scenario == L"missing-library") {
        // An unknown library; the test expects the fatal text naming both the library and the
        // entry.
        static ExternalEntry entry{"bv_missing_library.dll", "BvMissingEntry"};
        CallThrough(entry);
    } else if (scenario == L"missing-entry") {
        static ExternalEntry entry{"", "BvMissingEntry"};
        CallThrough(entry);
    } else if (scenario == L"missing-kernel32-entry") {
        static ExternalEntry entry{"kernel32", "BvMissingEntry"};
        CallThrough(entry);
    } else if (scenario == L"shell-notify") {
        static ExternalEntry entry{"shell32", "SHChangeNotify"};
        CallThrough(entry);
    } else if (scenario == L"library-notify") {
        // A library name of the probe's own: if the planted copy beside the probe loads under it,
        // the marker file appears.
        static ExternalEntry entry{"bv_marker.dll", "SHChangeNotify"};
        CallThrough(entry);
    } else if (scenario == L"load") {
        // Ends with 0 when the library loads and 2 when it does not.
        EndProgram(LoadLibraryW(ListCount(args) > 1 ? ListAt(args, 2).c_str() : L"") ? 0 : 2);
    } else if (scenario == L"resolve") {
        // Kept static because the entry below holds pointers into these texts; the library name
        // may be empty, as the test's "" row gives.
        static Bytes library = WideToUtf8(ListCount(args) > 1 ? ListAt(args, 2) : Text());
        static Bytes name = WideToUtf8(ListCount(args) > 2 ? ListAt(args, 3) : Text());
        static ExternalEntry entry{library.c_str(), name.c_str()};
        // Ends with 0 when the entry resolves and 3 when it does not, without calling it.
        EndProgram(TryResolveExternal(entry) ? 0 : 3);
    } else if (scenario == L"process-list") {
        // Reaches every entry of the process list, kernel32's CloseHandle among them.
        DWORD self = GetCurrentProcessId();
        Text image;
        // The callback returns true only for this process's own id, keeping that entry's name.
        WalkProcesses(SnapshotProcesses, [&](const Text& name, uint32_t id) {
            if (id != self) return false;
            image = name;
            return true;
        });
        AppendOutput(image);
    }
    // Scenarios that do not end by themselves, and any unknown name, end here with 0.
    EndProgram(0);
}
