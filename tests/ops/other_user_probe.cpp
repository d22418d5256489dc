// The program as it runs beside another signed-in Windows user's QQ: its process list comes from
// the system, but every QQ.exe in it is in another session and cannot be opened (these definitions
// replace the system layer's process functions). Under Wine no process can be made so.
#include <windows.h>
#include <tlhelp32.h>
#include "app/startup.h"
#include "sys/sys_exit.h"
#include "sys/sys_process.h"

namespace {

const uint32_t kOwnSession = 1;

bool IsQqImage(const wchar_t* image) { return lstrcmpiW(image, L"QQ.exe") == 0; }

bool IsQqProcess(uint32_t id)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32W process = {};
    process.dwSize = sizeof process;
    bool qq = false;
    for (BOOL read = Process32FirstW(snapshot, &process); read && !qq; read = Process32NextW(snapshot, &process))
        qq = process.th32ProcessID == id && IsQqImage(process.szExeFile);
    CloseHandle(snapshot);
    return qq;
}

}  // namespace

bool WalkProcessList(int snapshotKind, bool (*visit)(const Text& image, uint32_t id, void* context), void* context)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(DWORD(snapshotKind), 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32W process = {};
    process.dwSize = sizeof process;
    for (BOOL read = Process32FirstW(snapshot, &process); read; read = Process32NextW(snapshot, &process))
        if (visit(process.szExeFile, process.th32ProcessID, context)) break;
    CloseHandle(snapshot);
    return true;
}

uint32_t ProcessSessionId(uint32_t id) { return IsQqProcess(id) ? kOwnSession + 1 : kOwnSession; }

uint32_t CurrentSessionId() { return kOwnSession; }
uint32_t CurrentProcessId() { return GetCurrentProcessId(); }

void TerminateProcessById(uint32_t id)
{
    if (IsQqProcess(id)) return;  // access denied
    HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, id);
    if (!process) return;
    TerminateProcess(process, 0);
    CloseHandle(process);
}

// As the system layer answers for a process it cannot open: nothing to wait for.
bool WaitForProcessEnd(uint32_t id, uint32_t milliseconds)
{
    if (IsQqProcess(id)) return true;
    HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, id);
    if (!process) return true;
    bool ended = WaitForSingleObject(process, milliseconds) == WAIT_OBJECT_0;
    CloseHandle(process);
    return ended;
}

bool IsProcessAlive(uint32_t id) { return !WaitForProcessEnd(id, 0); }

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { StartUp(); }
