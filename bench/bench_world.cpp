/*
 * Sets up and drives the benchmark world. EnterWorld copies the program and records the
 * installation and the archiver in the registry, keeping the guards in the world. The polling,
 * control and timing helpers then work on the started program's windows. Volume remembers the last
 * large removal so that timed steps begin on a settled disk.
 */
#include "bench_world.h"

#include <psapi.h>
#include <cstdio>
#include <cstring>

#include "bench_clock.h"

static const char* const kQqKey = "SOFTWARE\\Tencent\\QQ2009";

bool EnterWorld(BenchWorld& world, const std::string& root)
{
    world.root = root;
    world.app = root + "\\app";
    world.users = root + "\\QQ\\Users";
    MakeFolders(world.app);
    // FALSE lets an existing copy be overwritten.
    if (!CopyFileA(BinPath("brinkvale.exe").c_str(), (world.app + "\\brinkvale.exe").c_str(), FALSE)) {
        std::fprintf(stderr, "cannot copy %s\n", BinPath("brinkvale.exe").c_str());
        return false;
    }
    // The guard is made before the value is written, so it covers the change, and the world owns
    // it for as long as it lives.
    world.qqKey = std::make_unique<RegistryKeyGuard>(HKEY_LOCAL_MACHINE, kQqKey);
    PointWorldAt(world, root + "\\QQ");
    const std::string rarKey = "Software\\WinRAR SFX";
    world.rarKey = std::make_unique<RegistryKeyGuard>(HKEY_CURRENT_USER, rarKey);
    SetRegistryString(HKEY_CURRENT_USER, rarKey, "C%%Program Files%WinRAR", BinPath("standin\\winrar"));
    return true;
}

void PointWorldAt(const BenchWorld&, const std::string& qqRoot)
{
    SetRegistryString(HKEY_LOCAL_MACHINE, kQqKey, "Install", qqRoot);
}

Program StartBrinkvale(const BenchWorld& world)
{
    return StartProgram("\"" + world.app + "\\brinkvale.exe\"", world.app);
}

std::string StandinWinRar() { return BinPath("standin\\winrar\\WinRAR.exe"); }

HWND PollWindow(DWORD pid, const char* title, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (HWND window = FindProcessWindow(pid, nullptr, title)) return window;
        // The unsigned subtraction keeps the timeout right across a tick-count wrap.
        if (GetTickCount() - start >= timeoutMs) return nullptr;
        Sleep(2);
    }
}

bool PollMessageBox(DWORD pid, DWORD timeoutMs, MessageBoxInfo* info)
{
    DWORD start = GetTickCount();
    for (;;) {
        if (WaitForMessageBox(pid, 0, info)) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        // Each look lists every window through the system: looked at every few milliseconds, it
        // made requests enough to slow the archiver being timed.
        Sleep(25);
    }
}

HWND FindControl(HWND window, const std::string& className, const std::string& text)
{
    for (const ControlInfo& control : ListControls(window)) {
        // An empty class or text matches any control; classes compare case-insensitively and texts
        // exactly, and the first match in ListControls order wins.
        if (!className.empty() && _stricmp(control.className.c_str(), className.c_str()) != 0) continue;
        if (!text.empty() && control.text != text) continue;
        return control.hwnd;
    }
    return nullptr;
}

int ComboCount(HWND combo)
{
    DWORD_PTR count = 0;
    // A hung or slow box fails after 2 s instead of holding up the bench.
    if (!SendMessageTimeoutA(combo, CB_GETCOUNT, 0, 0, SMTO_ABORTIFHUNG, 2000, &count)) return -1;
    return int(LRESULT(count));
}

double PeakWorkingSetMb(HANDLE process)
{
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(process, &counters, sizeof counters)) return 0;
    // Bytes to MiB: 52,428,800 bytes give 50.
    return double(counters.PeakWorkingSetSize) / (1024.0 * 1024.0);
}

double TimeCommand(const std::string& commandLine, DWORD* exitCode)
{
    double start = NowMs();
    Program program = StartProgram(commandLine);
    if (!program.process) return -1;
    DWORD code = 1;
    bool ended = WaitForExit(program, 600000, &code);
    double elapsed = NowMs() - start;
    CloseProgram(program);
    if (exitCode) *exitCode = code;
    // The elapsed time includes process start; the wait allows ten minutes, and a process still
    // running then counts as failed.
    return ended ? elapsed : -1;
}

void Volume::Removed() { removedMs_ = NowMs(); }

void Volume::Settle()
{
    // Wine starts a Linux program as it starts a Windows one.
    DWORD code = 1;
    bool synced = TimeCommand("Z:\\bin\\sync", &code) >= 0 && code == 0;
    // Unsynced, a freed inode counts as recent until the system writes it back by itself.
    double window = synced ? 6000 : 40000;
    // Since removedMs_ starts far in the past, no recorded removal means no wait; after a removal
    // 2 s ago on a synced volume, the sleep is 4 s.
    double left = removedMs_ + window - NowMs();
    if (left > 0) Sleep(DWORD(left));
}

void CloseWindowAndWait(Program& program, HWND window)
{
    if (!program.process) return;
    if (window) PostMessageA(window, WM_CLOSE, 0, 0);
    // A program still running 20 s after the close request is killed.
    if (!WaitForExit(program, 20000, nullptr)) {
        KillProgram(program);
        return;
    }
    CloseProgram(program);
}

void PrintResult(const char* key, double ours, double baseline, const char* unit)
{
    std::printf("RESULT %s %.3f %.3f %s\n", key, ours, baseline, unit);
    // Flushed at once so the reading script sees each line as soon as it is printed.
    std::fflush(stdout);
}

void PrintNote(const std::string& text)
{
    std::printf("NOTE %s\n", text.c_str());
    std::fflush(stdout);
}
