// What the driven benchmarks share: the world brinkvale.exe runs in (a QQ installation, the
// stand-in WinRAR recorded as installed, a copy of the program in a folder of its own), tight
// polls for its windows, its memory figures, and the result lines that bench/run.sh reads.
#pragma once
#include <windows.h>
#include <memory>
#include <string>

#include "bench_clock.h"
#include "driver.h"
#include "test_support.h"
#include "wide_tree.h"

struct BenchWorld {
    std::string root;   // the data folder made by the data generator
    std::string app;    // root\app, holding the copy of brinkvale.exe
    std::string users;  // root\QQ\Users
    std::unique_ptr<RegistryKeyGuard> qqKey, rarKey;
};

// Records root\QQ as QQ's installation and the stand-in WinRAR as the archiver; copies the program.
bool EnterWorld(BenchWorld& world, const std::string& root);
// Records qqRoot (a folder holding Users) as QQ's installation instead.
void PointWorldAt(const BenchWorld& world, const std::string& qqRoot);
Program StartBrinkvale(const BenchWorld& world);
std::string StandinWinRar();  // the stand-in WinRAR.exe's full path

// A visible top-level window of the process, polled every few milliseconds (the driver's own
// waits poll at 50 ms, too coarse for start-up figures).
HWND PollWindow(DWORD pid, const char* title, DWORD timeoutMs);
// The first message box (not a file dialog) of the process, polled every few milliseconds.
bool PollMessageBox(DWORD pid, DWORD timeoutMs, MessageBoxInfo* info);
HWND FindControl(HWND window, const std::string& className, const std::string& text);
int ComboCount(HWND combo);  // -1 when the box does not answer

double PeakWorkingSetMb(HANDLE process);  // 0 when the system does not tell
// Runs a command line to its end; its wall time in ms, or -1 when it failed.
double TimeCommand(const std::string& commandLine, DWORD* exitCode = nullptr);

// The volume brought to rest before a timed step, so that a step does not pay for the writing
// back of the one before. And, as this machine's volume is Linux's ext4 without a journal: a file
// created there within 5 s of a removal, or while the removed inode is not yet written back (up
// to 300 s more), looks first through every inode freed meanwhile; after a removal of 20,000
// files, unpacking as many takes twice as long. A user's restore does not follow such a removal
// by seconds; a bench round does (the last round's tidying, an emptied folder).
class Volume {
public:
    void Removed();  // a large removal has just ended
    // Runs a timed step on a settled volume; *stolen gets what the host took meanwhile.
    template <typename Step>
    double Timed(double* stolen, Step step)
    {
        Settle();
        return NoteStolen(stolen, step);
    }
    // A timed step that fills folder, made empty first; tree (folder or a folder above it) is
    // removed afterwards.
    template <typename Step>
    double TimedIntoEmpty(const std::string& tree, const std::string& folder, double* stolen, Step step)
    {
        RemoveTree(tree);
        MakeFolders(folder);
        double figure = Timed(stolen, step);
        RemoveTree(tree);
        Removed();
        return figure;
    }

private:
    // The volume written back (Linux's sync, under Wine), then the file system's 5 s and a margin
    // passed since the last large removal.
    void Settle();

    double removedMs_ = -1e12;
};
void CloseWindowAndWait(Program& program, HWND window);

// "RESULT key ours baseline unit": one figure of the table, medians of the samples.
void PrintResult(const char* key, double ours, double baseline, const char* unit);
void PrintNote(const std::string& text);  // "NOTE ...": shown under the table
