// Backup (box unticked and ticked) and restore through the window with the real 7-Zip as the only
// archiver, each against 7-Zip alone doing the same packing or unpacking, run the same unseen way.
#include "bench_benches.h"

#include <windows.h>
#include <cstdio>
#include <vector>

#include "archiver/archiver.h"
#include "bench_clock.h"
#include "bench_world.h"
#include "sys/sys_codepage.h"
#include "sys/sys_console.h"

namespace {

// The start of the closing message box text that TimeThroughDialog expects after a backup and
// after a restore.
const char kBackupDone[] = "数据备份成功！";
const char kRestoreDone[] = "数据还原成功！";
const char* const kSevenZipKey = "Software\\7-Zip";

// The wall time of one console run, its start included; -1 when it did not start or exited
// nonzero, with its error output printed.
double TimeSevenZip(const Text& commandLine)
{
    double start = NowMs();
    ConsoleRun run = RunConsoleProgram(commandLine, ProgramWait());
    double elapsed = NowMs() - start;
    if (!run.run.Started() || run.run.exitCode != 0) {
        std::fprintf(stderr, "7-Zip alone failed (%u): %s\n", run.run.exitCode, run.errors.c_str());
        return -1;
    }
    return elapsed;
}

}  // namespace

int RunSevenZipBench(const std::string& root, const std::string& account, const std::string& sevenZa, int rounds)
{
    BenchWorld world;
    if (!EnterWorld(world, root)) return 1;
    // 7-Zip alone: no WinRAR recorded, 7-Zip installed as its installer lays it out.
    DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\WinRAR SFX");
    RegistryKeyGuard key(HKEY_CURRENT_USER, kSevenZipKey);
    // The console program is copied as 7z.exe, and its folder, with a trailing backslash, is
    // recorded under Path.
    const std::string folder = root + "\\7-Zip", program = folder + "\\7z.exe";
    MakeFolders(folder);
    if (!CopyFileA(sevenZa.c_str(), program.c_str(), FALSE)) {
        std::fprintf(stderr, "no 7za.exe at %s (tools/install-deps.sh puts it there)\n", sevenZa.c_str());
        return 1;
    }
    SetRegistryString(HKEY_CURRENT_USER, kSevenZipKey, "Path", folder + "\\");
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string backups = root + "\\backups", backup = backups + "\\" + account + "-7z.qq";
    // source is the account folder the program backs up; target is where 7-Zip alone writes, in
    // the temp folder, under the archive name ArchiveOf gives.
    const std::string source = world.users + "\\" + account, target = std::string(temp) + account + "-7z";
    MakeFolders(backups);

    Volume volume;
    // Ticked runs first, so the unticked run's last backup, the whole account, is left for the
    // restore rounds.
    for (int ticked = 1; ticked >= 0; --ticked) {
        Session session;
        // A fresh program window for each box state, closed before the next one opens.
        if (!OpenSession(world, ticked, session)) return 1;
        // The same files: 7-Zip told to leave out the same folders.
        std::vector<Text> leftOut;
        if (ticked) leftOut = {L"Image", L"nt_qq\\nt_data\\Pic"};
        std::vector<double> ours, base;
        for (int i = 0; i < rounds; ++i) {
            // Each round's backup starts with no file at its path.
            DeleteFileA(backup.c_str());
            double oStolen = 0, bStolen = 0;
            double o = volume.Timed(&oStolen, [&] {
                return TimeThroughDialog(session, "备份数据", backup, kBackupDone, nullptr);
            });
            // Removed before and after the baseline, so each packing starts without an earlier
            // archive of that name.
            DeleteFileW(ArchiveOf(Wide(target)).c_str());
            double b = volume.Timed(&bStolen, [&] {
                return TimeSevenZip(
                    SevenZipCompressCommand(Wide(program), Wide(source), Wide(target), leftOut, kZipNameCodePage));
            });
            DeleteFileW(ArchiveOf(Wide(target)).c_str());
            // Any failed sample ends the bench with 1; the session's destructor still closes the
            // program.
            if (o < 0 || b < 0) return 1;
            ours.push_back(o);
            base.push_back(b);
            std::printf("SAMPLE sevenzip_backup_%s ours=%.1f sevenzip=%.1f stolen_ours=%.0f stolen_sevenzip=%.0f\n",
                        ticked ? "ticked" : "unticked", o, b, oStolen, bStolen);
            std::fflush(stdout);
        }
        // The medians are kept in ms and reported in seconds.
        PrintResult(ticked ? "sevenzip_backup_ticked" : "sevenzip_backup_unticked", Median(ours) / 1000,
                    Median(base) / 1000, "s");
        if (!ticked) {
            // The last whole backup restored, and 7-Zip alone unpacking it into an empty folder.
            const std::string archive = backups + "\\sevenzip-copy.zip", empty = root + "\\unpacked-by-7z";
            DeleteFileA(archive.c_str());
            // The baseline unpacks its own copy of the same archive, while the program's restore
            // reads the backup itself.
            if (!CopyFileA(backup.c_str(), archive.c_str(), FALSE)) return 1;
            std::vector<double> oursRestore, baseRestore;
            for (int i = 0; i < rounds; ++i) {
                double oStolen = 0, bStolen = 0;
                double o = volume.Timed(&oStolen, [&] {
                    return TimeThroughDialog(session, "还原数据", backup, kRestoreDone, nullptr);
                });
                volume.Removed();  // the restore's tidying took away the older kept copy
                // The folder is emptied before the step and removed after it, and the removal is
                // recorded so the next timed step waits for the volume.
                double b = volume.TimedIntoEmpty(empty, empty, &bStolen, [&] {
                    return TimeSevenZip(SevenZipExtractCommand(Wide(program), Wide(archive), Wide(empty)));
                });
                if (o < 0 || b < 0) return 1;
                oursRestore.push_back(o);
                baseRestore.push_back(b);
                std::printf("SAMPLE sevenzip_restore ours=%.1f sevenzip_into_empty=%.1f stolen_ours=%.0f "
                            "stolen_sevenzip_into_empty=%.0f\n", o, b, oStolen, bStolen);
                std::fflush(stdout);
            }
            PrintResult("sevenzip_restore", Median(oursRestore) / 1000, Median(baseRestore) / 1000, "s");
            DeleteFileA(archive.c_str());
        }
        CloseWindowAndWait(session.program, session.window);
    }
    // Only the backup remains at the end, and it is deleted.
    DeleteFileA(backup.c_str());
    return 0;
}
