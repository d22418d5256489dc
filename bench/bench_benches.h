// The driven benchmarks, one procedure each; each prints its RESULT lines and returns 0, or
// explains on stderr why it could not measure and returns 1.
#pragma once
#include <windows.h>
#include <string>
#include <vector>

#include "driver.h"
#include "bench_world.h"

struct StartupSide {
    std::string qqRoot;  // a QQ installation folder whose Users holds `accounts` account folders
    int accounts;
};
// Start-up of the program at each side's account count against the bare window with controls,
// interleaved; tag ("" or "_menus") names the rows of a run under other conditions. With a
// beforeEngine (a SkinH_EL.dll path), each side also runs with that engine beside the program.
int RunStartupBench(const std::string& root, const std::string& tag, const std::vector<StartupSide>& sides,
                    int rounds, const std::string& beforeEngine);
// root holds QQ\Users\<account> (with an Image folder) and noimage\<account>, the same account
// without Image, made of hard links: what the archiver alone packs for the ticked box.
int RunBackupBench(const std::string& root, const std::string& account, int rounds);
// The backups alone (box ticked and unticked, rounds each), for the peak working set against the
// bare window's after the same Save dialog: nothing timed, no restore.
int RunPeakBench(const std::string& root, const std::string& account, int rounds);
// The peak working set of the bare window once it has shown the Save dialog a backup opens that
// many times (saving into root), as the program's session had before a backup's peak: what the
// system's dialog alone costs.
double BareDialogPeakMb(const BenchWorld& world, const std::string& root, int dialogs);
// The same through the window with the real 7-Zip as the only archiver (sevenZa: its console
// program), against 7-Zip alone packing the same files and unpacking into an empty folder.
int RunSevenZipBench(const std::string& root, const std::string& account, const std::string& sevenZa, int rounds);

// A window of the program opened on the bench's world with the picture box ticked or not, and one
// click of a button that asks for a file, timed from the dialog's answer to the closing message
// (checked to begin with expected, then closed); -1 when it went otherwise.
struct Session {
    Program program;
    HWND window = nullptr;
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    // A bench that gives up half way ends the program too: it holds the pipe the script reads.
    ~Session() { CloseWindowAndWait(program, window); }
};
bool OpenSession(const BenchWorld& world, bool ticked, Session& session);
// pings: the window pinged meanwhile; dialogPeakMb: the working set at the dialog's answer.
struct Pings;
double TimeThroughDialog(Session& session, const char* button, const std::string& path, const char* expected,
                         double* peakMb, Pings* pings = nullptr, double* dialogPeakMb = nullptr);
