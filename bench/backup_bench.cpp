// Backup (box unticked and ticked) and restore through the window, each against the stand-in
// WinRAR alone doing the same packing or unpacking; the peak working set of brinkvale.exe; and,
// in an extra untimed backup, how much file data the ticked box's staging copied.
#include "bench_benches.h"

#include <windows.h>
#include <tlhelp32.h>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include "archiver/archiver.h"
#include "ops/archive_check.h"
#include "ops/data_lock.h"
#include "ops/restore_area.h"
#include "ops/swap.h"
#include "ops/verify.h"
#include "sys/sys_folders.h"
#include "sys/sys_tree.h"
#include "bench_clock.h"
#include "bench_world.h"

namespace {

const char kBackupDone[] = "数据备份成功！";
const char kRestoreDone[] = "数据还原成功！";

std::string TempFolder()
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    return temp;  // ends with "\"
}

}  // namespace

bool OpenSession(const BenchWorld& world, bool ticked, Session& session)
{
    session.program = StartBrinkvale(world);
    session.window = session.program.process ? PollWindow(session.program.pid, "Brinkvale", 60000) : nullptr;
    if (!session.window) {
        std::fprintf(stderr, "the main window did not appear\n");
        return false;
    }
    HWND box = FindControl(session.window, "", "不备份聊天内容中的图片");
    if (!box) {
        std::fprintf(stderr, "no picture check box\n");
        return false;
    }
    for (int i = 0; i < 400; ++i) {
        DWORD_PTR state = 0;
        SendMessageTimeoutA(box, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &state);
        if ((state == BST_CHECKED) == ticked) return true;
        if (i % 40 == 0) ClickButton(box);
        Sleep(5);
    }
    std::fprintf(stderr, "the picture check box does not change\n");
    return false;
}

// WM_NULL sent to the window from this process, one after another, as a program asking whether
// the window still answers: the longest wait for an answer, and when it began.
struct Pings {
    double longestMs = 0;
    double longestAtMs = 0;  // from the start of the pinging
    double totalMs = 0;
    std::string peakSteps;   // "s:MB" each time the peak working set had grown by a quarter MB
    std::string jobSteps;    // "s:step" each time the progress window showed another step
};

// The step the program's progress window shows now; empty while it shows none.
std::string ProgressStep(DWORD pid)
{
    HWND progress = FindProcessWindow(pid, "BrinkvaleProgress", nullptr);
    if (!progress) return std::string();
    for (const ControlInfo& control : ListControls(progress))
        if (control.className == "Static" && !control.text.empty()) return control.text;
    return std::string();
}

class Pinger {
public:
    Pinger(HWND window, HANDLE process)
        : start_(NowMs()), worker_([this, window, process] {
              double stepPeak = PeakWorkingSetMb(process);
              std::string lastStep;
              unsigned looks = 0;
              while (!stop_) {
                  double asked = NowMs();
                  DWORD_PTR ignored = 0;
                  SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &ignored);
                  double waited = NowMs() - asked;
                  if (waited > pings_.longestMs) {
                      pings_.longestMs = waited;
                      pings_.longestAtMs = asked - start_;
                  }
                  // The peak and the step are looked at less often than the window is pinged:
                  // each look is many round trips to the system, and a poller that busy slows
                  // the archiver it times.
                  if (++looks % 10 == 0) {
                      double peak = PeakWorkingSetMb(process);
                      if (peak >= stepPeak + 0.25) {
                          char mb[16];
                          std::snprintf(mb, sizeof mb, "%.2f", peak);
                          AppendStamped(pings_.peakSteps, mb);
                          stepPeak = peak;
                      }
                      std::string step = ProgressStep(GetProcessId(process));
                      if (!step.empty() && step != lastStep) {
                          AppendStamped(pings_.jobSteps, step);
                          lastStep = step;
                      }
                  }
                  Sleep(10);
              }
          })
    {
    }
    Pings Stop()
    {
        stop_ = true;
        worker_.join();
        pings_.totalMs = NowMs() - start_;
        return pings_;
    }

private:
    // Adds ",<seconds since the start>:<what>" to a list (no comma before the first entry).
    void AppendStamped(std::string& list, const std::string& what) const
    {
        char at[24];
        std::snprintf(at, sizeof at, "%s%.1f:", list.empty() ? "" : ",", (NowMs() - start_) / 1000);
        list += at + what;
    }

    double start_;
    Pings pings_;
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

// The peaks against the bare window that has shown the Save dialog as often: the first backup of
// a session after one dialog, the highest of the session's backups after as many as it showed.
// Gives the bare window's peak after one dialog.
double PrintPeaks(const BenchWorld& world, const std::string& root, double peakMb, double firstPeakMb, int rounds)
{
    double once = BareDialogPeakMb(world, root, 1);
    PrintResult("backup_first_peak_ws", firstPeakMb, once, "MB");
    PrintResult("backup_peak_ws", peakMb, 0, "MB");
    PrintResult("bare_dialog_peak_ws", rounds > 1 ? BareDialogPeakMb(world, root, rounds) : once, 0, "MB");
    return once;
}

// One click on a button whose handler asks for a file: answers the dialog, then times the work
// until the closing message, the window pinged meanwhile when pings is given. The message is
// checked and closed.
double TimeThroughDialog(Session& session, const char* button, const std::string& path, const char* expected,
                         double* peakMb, Pings* pings, double* dialogPeakMb)
{
    HWND control = FindControl(session.window, "", button);
    // The buttons stay disabled while the start's tidying runs, and a click on them then is lost.
    if (!control || !WaitForEnabled(control, 60000)) return -1;
    ClickButton(control);
    if (!AnswerFileDialog(session.program.pid, path, 30000)) {
        std::fprintf(stderr, "no file dialog after %s\n", button);
        return -1;
    }
    double start = NowMs();
    // Once the dialog has gone: what the program and the system's dialog took before the job.
    if (dialogPeakMb) *dialogPeakMb = PeakWorkingSetMb(session.program.process);
    std::unique_ptr<Pinger> pinger(pings ? new Pinger(session.window, session.program.process) : nullptr);
    MessageBoxInfo box;
    bool told = PollMessageBox(session.program.pid, 600000, &box);
    double elapsed = NowMs() - start;
    if (pinger) *pings = pinger->Stop();
    if (!told) return -1;
    if (peakMb) *peakMb = PeakWorkingSetMb(session.program.process);
    PressDialogButton(box.hwnd, IDOK);
    for (int i = 0; i < 400 && WaitForMessageBox(session.program.pid, 0, nullptr); ++i) Sleep(5);
    // What the program does after its message (a restore's tidying takes away older kept copies,
    // as a job of its own with the buttons disabled) ends before anything else is timed.
    WaitForEnabled(control, 600000);
    if (box.text.rfind(expected, 0) != 0) {
        std::fprintf(stderr, "%s ended with: %s\n", button, box.text.c_str());
        return -1;
    }
    return elapsed;
}

namespace {


double TimeStandinPack(const std::string& source, const std::string& target)
{
    DeleteFileA((target + ".zip").c_str());
    DWORD code = 1;
    double ms = TimeCommand(Utf8Of(WinRarCompressCommand(Wide(StandinWinRar()), Wide(source), Wide(target))), &code);
    DeleteFileA((target + ".zip").c_str());
    return code == 0 ? ms : -1;
}

double TimeStandinUnpack(const std::string& archive, const std::string& destination)
{
    DWORD code = 1;
    double ms = TimeCommand(Utf8Of(WinRarExtractCommand(Wide(StandinWinRar()), Wide(archive), Wide(destination))), &code);
    return code == 0 ? ms : -1;
}

bool ArchiverRunsFor(DWORD parent)
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return false;
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = Process32First(snapshot, &entry); more && !found; more = Process32Next(snapshot, &entry))
        found = entry.th32ParentProcessID == parent && _stricmp(entry.szExeFile, "WinRAR.exe") == 0;
    CloseHandle(snapshot);
    return found;
}

struct Entry {
    std::string name;
    bool isFolder;
};

// The bench's own data has ANSI names only.
std::vector<Entry> ListEntries(const std::string& folder)
{
    std::vector<Entry> entries;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return entries;
    do {
        std::string name = found.cFileName;
        if (name != "." && name != "..") entries.push_back({name, (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0});
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return entries;
}

struct StagingCount {
    long long copiedBytes = 0, linkedBytes = 0;
    int copiedFiles = 0, linkedFiles = 0, folders = 0;
};

// A file with one link is a copy; more than one, a second name of the account's own file.
void CountStaging(const std::string& folder, StagingCount& count)
{
    for (const Entry& entry : ListEntries(folder)) {
        std::string path = folder + "\\" + entry.name;
        if (entry.isFolder) {
            ++count.folders;
            CountStaging(path, count);
            continue;
        }
        HANDLE file = CreateFileA(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        BY_HANDLE_FILE_INFORMATION info;
        if (GetFileInformationByHandle(file, &info)) {
            long long size = (long long)info.nFileSizeHigh << 32 | info.nFileSizeLow;
            if (info.nNumberOfLinks > 1) {
                ++count.linkedFiles;
                count.linkedBytes += size;
            } else {
                ++count.copiedFiles;
                count.copiedBytes += size;
            }
        }
        CloseHandle(file);
    }
}

long long FreeBytes(const std::string& folder)
{
    ULARGE_INTEGER free = {};
    GetDiskFreeSpaceExA(folder.c_str(), &free, nullptr, nullptr);
    return (long long)free.QuadPart;
}

// An untimed ticked backup: once the archiver runs, the staging is complete; count it then.
bool ProbeStaging(Session& session, const std::string& backupPath, StagingCount& count, long long* freeDrop)
{
    DeleteFileA(backupPath.c_str());
    HWND control = FindControl(session.window, "", "备份数据");
    std::string staging = TempFolder() + "Brinkvale\\" + std::to_string(session.program.pid);
    long long freeBefore = FreeBytes(TempFolder());
    if (!control || !WaitForEnabled(control, 60000)) return false;
    ClickButton(control);
    if (!AnswerFileDialog(session.program.pid, backupPath, 30000)) return false;
    bool seen = false;
    for (DWORD start = GetTickCount(); !seen && GetTickCount() - start < 600000;) {
        seen = ArchiverRunsFor(session.program.pid);
        if (!seen) {
            if (WaitForMessageBox(session.program.pid, 0, nullptr)) break;
            Sleep(2);
        }
    }
    if (seen) {
        *freeDrop = freeBefore - FreeBytes(TempFolder());
        CountStaging(staging, count);
    }
    MessageBoxInfo box;
    if (!PollMessageBox(session.program.pid, 600000, &box)) return false;
    PressDialogButton(box.hwnd, IDOK);
    for (int i = 0; i < 400 && WaitForMessageBox(session.program.pid, 0, nullptr); ++i) Sleep(5);
    WaitForEnabled(control, 600000);
    return seen && box.text.rfind(kBackupDone, 0) == 0;
}

// What leaving Image out costs at least: a bare loop giving every file outside Image a second
// name in the temporary folder and taking it away again, with nothing else around it.
struct LinkLoop {
    int files = 0;
    double ms = 0;
};

// made: each name with whether it is a folder, in the order made.
void LinkTree(const std::string& from, const std::string& to, std::vector<std::pair<std::string, bool>>& made,
              bool top)
{
    CreateDirectoryA(to.c_str(), nullptr);
    made.emplace_back(to, true);
    for (const Entry& entry : ListEntries(from)) {
        const std::string& name = entry.name;
        if (entry.isFolder) {
            if (top && _stricmp(name.c_str(), "Image") == 0) continue;
            LinkTree(from + "\\" + name, to + "\\" + name, made, false);
        } else if (CreateHardLinkA((to + "\\" + name).c_str(), (from + "\\" + name).c_str(), nullptr)) {
            made.emplace_back(to + "\\" + name, false);
        }
    }
}

LinkLoop TimeLinkLoop(const std::string& account)
{
    const std::string staging = TempFolder() + "bench-links";
    std::vector<std::pair<std::string, bool>> made;
    double start = NowMs();
    LinkTree(account, staging, made, true);
    LinkLoop loop;
    for (auto name = made.rbegin(); name != made.rend(); ++name) {
        if (name->second) {
            RemoveDirectoryA(name->first.c_str());
        } else {
            DeleteFileA(name->first.c_str());
            ++loop.files;
        }
    }
    loop.ms = NowMs() - start;
    return loop;
}

// The check a restore makes before the archiver runs, in-process over the same backup.
double TimeArchiveCheck(const std::string& backup, int rounds)
{
    std::vector<double> samples;
    for (int i = 0; i < rounds; ++i) {
        double start = NowMs();
        ArchiveCheck check = CheckBackupArchive(FullPathOf(Wide(backup)));
        samples.push_back(NowMs() - start);
        if (check.fault != ArchiveFault::None) std::fprintf(stderr, "the archive check refused the backup\n");
    }
    return Median(samples);
}

// What verifying a new backup costs: the walk of the account that lists what is packed, the
// backup's directory read with its items, and the comparison; in-process, over the same files.
double TimeVerification(const std::string& account, const std::string& backup, int rounds)
{
    std::vector<double> samples;
    for (int i = 0; i < rounds; ++i) {
        double start = NowMs();
        PackedFiles files;
        TreeFault fault;
        bool walked = WalkTree(
            FullPathOf(Wide(account)), ExcludedFolders(),
            [&](const std::wstring& path, bool isFolder, uint64_t size) { AddPackedItem(files, path, isFolder, size); },
            &fault);
        SortPackedFiles(files);
        ArchiveCheck check = CheckBackupArchive(FullPathOf(Wide(backup)), [&](const ArchivedItem& item) { MarkArchived(files, item); });
        bool whole = EveryFileArchived(files);
        samples.push_back(NowMs() - start);
        if (!walked || check.fault != ArchiveFault::None || !whole)
            std::fprintf(stderr, "the verification found the backup wanting\n");
    }
    return Median(samples);
}

// What the data folder's lock and the swap's journal add to a restore: taking and giving back the
// lock, and a swap of two small folders with its journal written through before each rename.
double TimeLockAndJournal(const std::string& users, int rounds)
{
    const WidePath root = FullPathOf(Wide(users + "\\.brinkvale\\bench-swap"));
    std::vector<double> samples;
    for (int i = 0; i < rounds; ++i) {
        MakeFolderChain(JoinPath(root, L"account"));
        MakeFolderChain(JoinPath(root, L"incoming"));
        double start = NowMs();
        DataFolderLock lock;
        lock.Take(AreaOf(FullPathOf(Wide(users))));
        SwapOutcome swapped = SwapFolders({JoinPath(root, L"account"), JoinPath(root, L"incoming"), JoinPath(root, L"aside"), {}},
                                          AreaOf(FullPathOf(Wide(users))), [](const SwapPlan&) { return true; });
        lock.Release();
        samples.push_back(NowMs() - start);
        if (swapped.result != SwapResult::Done) std::fprintf(stderr, "the bench's swap did not go through\n");
        RemoveTree(root);
    }
    return Median(samples);
}

// What the last restore kept of the account it replaced: only files no other name shares take
// room of their own.
void PrintKeptCopy(const std::string& users, const std::string& account)
{
    std::string kept = users + "\\.brinkvale\\before-restore\\" + account;
    std::string newest;
    for (const Entry& copy : ListEntries(kept))
        if (newest.empty() || std::stoul(copy.name) > std::stoul(newest)) newest = copy.name;
    StagingCount count;
    if (!newest.empty()) CountStaging(kept + "\\" + newest, count);
    PrintResult("restore_kept", double(count.copiedBytes), double(count.copiedBytes + count.linkedBytes), "bytes");
}

// The worst of the rounds, beside the worst answer of the same idle window while the stand-in
// archiver alone did the same work: what the machine and Wine cost without the program's job.
void PrintPings(const char* key, const char* what, const Pings& worst, const Pings& idle)
{
    PrintResult(key, worst.longestMs, idle.longestMs, "ms");
    char line[300];
    std::snprintf(line, sizeof line,
                  "%s: the longest unanswered WM_NULL (%.0f ms) began %.1f s into %.1f s; the idle window's, "
                  "while the stand-in archiver alone worked, %.0f ms",
                  what, worst.longestMs, worst.longestAtMs / 1000, worst.totalMs / 1000, idle.longestMs);
    PrintNote(line);
}

// The longest wait of the idle window for an answer while work runs beside it.
template <class Work>
double PingedWhile(const Session& session, Pings* worst, Work work)
{
    Pinger pinger(session.window, session.program.process);
    double result = work();
    Pings pings = pinger.Stop();
    if (pings.longestMs > worst->longestMs) *worst = pings;
    return result;
}

void PrintStaging(const StagingCount& count, long long freeDrop)
{
    char line[400];
    std::snprintf(line, sizeof line,
                  "staging when the archiver started: %d files copied (%lld bytes), %d hard links (%lld bytes), "
                  "%d folders; volume free space had dropped by %lld bytes (other writers on the volume count too)",
                  count.copiedFiles, count.copiedBytes, count.linkedFiles, count.linkedBytes, count.folders, freeDrop);
    PrintNote(line);
}

}  // namespace

int RunBackupBench(const std::string& root, const std::string& account, int rounds)
{
    BenchWorld world;
    if (!EnterWorld(world, root)) return 1;
    const std::string backups = root + "\\backups";
    const std::string backup = backups + "\\" + account + ".qq";
    const std::string target = TempFolder() + account;
    MakeFolders(backups);
    double peakMb = 0, firstPeakMb = 0;
    Pings backupPings, restorePings, idleBackupPings, idleRestorePings;
    Volume volume;

    for (int ticked = 1; ticked >= 0; --ticked) {
        Session session;
        if (!OpenSession(world, ticked, session)) return 1;
        const std::string source = ticked ? root + "\\noimage\\" + account : world.users + "\\" + account;
        std::vector<double> ours, base;
        for (int i = 0; i < rounds; ++i) {
            DeleteFileA(backup.c_str());
            double peak = 0, dialogPeak = 0;
            Pings pings;
            double oStolen = 0, bStolen = 0;
            double o = volume.Timed(&oStolen, [&] {
                return TimeThroughDialog(session, "备份数据", backup, kBackupDone, &peak, &pings, &dialogPeak);
            });
            if (!ticked && pings.longestMs > backupPings.longestMs) backupPings = pings;
            double b = volume.Timed(&bStolen, [&] {
                return ticked ? TimeStandinPack(source, target)
                              : PingedWhile(session, &idleBackupPings, [&] { return TimeStandinPack(source, target); });
            });
            if (o < 0 || b < 0) return 1;
            ours.push_back(o);
            base.push_back(b);
            if (peak > peakMb) peakMb = peak;
            if (i == 0 && peak > firstPeakMb) firstPeakMb = peak;
            std::printf("SAMPLE backup_%s ours=%.1f standin=%.1f stolen_ours=%.0f stolen_standin=%.0f peak_ws_mb=%.2f "
                        "peak_ws_mb_at_dialog_ok=%.2f peak_steps_s_mb=%s\n",
                        ticked ? "ticked" : "unticked", o, b, oStolen, bStolen, peak, dialogPeak, pings.peakSteps.c_str());
            std::fflush(stdout);
        }
        PrintResult(ticked ? "backup_ticked" : "backup_unticked", Median(ours) / 1000, Median(base) / 1000, "s");
        if (!ticked)
            PrintResult("backup_verify", TimeVerification(world.users + "\\" + account, backup, rounds * 3), Median(ours),
                        "ms");

        if (ticked) {
            StagingCount count;
            long long freeDrop = 0;
            if (!ProbeStaging(session, backups + "\\probe.qq", count, &freeDrop)) {
                std::fprintf(stderr, "the staging could not be seen while the archiver ran\n");
                return 1;
            }
            DeleteFileA((backups + "\\probe.qq").c_str());
            PrintResult("staging_copied", double(count.copiedBytes), 0, "bytes");
            PrintStaging(count, freeDrop);
            LinkLoop loop = TimeLinkLoop(world.users + "\\" + account);
            char line[300];
            std::snprintf(line, sizeof line,
                          "a bare loop linking the %d files outside Image into the temporary folder and removing the "
                          "links again takes %.2f s: the least the ticked box adds to the archiver's time",
                          loop.files, loop.ms / 1000);
            PrintNote(line);
        } else {
            // The last whole backup is the one restored; the stand-in unpacks it under a second name.
            const std::string archive = backups + "\\standin-copy.zip";
            DeleteFileA(archive.c_str());
            if (!CreateHardLinkA(archive.c_str(), backup.c_str(), nullptr)) CopyFileA(backup.c_str(), archive.c_str(), FALSE);
            // The restore unpacks into a folder of its own and swaps it in; the archiver alone
            // unpacks over the account. Both are timed, and the archiver into an empty folder too.
            const std::string empty = root + "\\unpacked-aside";
            // As deep below C:\ as the work folder (QQ\Users\.brinkvale\work\<run>\unpack).
            const std::string deepRoot = root + "\\deep", deep = deepRoot + "\\a\\b\\c\\d\\unpack";
            std::vector<double> oursRestore, baseRestore, asideRestore, deepRestore;
            long long freeDrop = 0;
            for (int i = 0; i < rounds; ++i) {
                long long freeBefore = FreeBytes(world.users);
                Pings pings;
                double oStolen = 0, bStolen = 0, aStolen = 0;
                double o = volume.Timed(&oStolen, [&] {
                    return TimeThroughDialog(session, "还原数据", backup, kRestoreDone, nullptr, &pings);
                });
                volume.Removed();  // the restore's tidying took away the older kept copy
                if (pings.longestMs > restorePings.longestMs) restorePings = pings;
                freeDrop = freeBefore - FreeBytes(world.users);
                double b = volume.Timed(&bStolen, [&] {
                    return PingedWhile(session, &idleRestorePings,
                                       [&] { return TimeStandinUnpack(archive, world.users + "\\"); });
                });
                volume.Removed();  // unpacking over the files may replace them
                double a = volume.TimedIntoEmpty(empty, empty, &aStolen,
                                                 [&] { return TimeStandinUnpack(archive, empty + "\\"); });
                // Under Wine each new file's path is looked up a folder at a time: the same
                // unpacking into an empty folder as many levels down as the restore's work folder.
                double dStolen = 0;
                double d = volume.TimedIntoEmpty(deepRoot, deep, &dStolen,
                                                 [&] { return TimeStandinUnpack(archive, deep + "\\"); });
                if (o < 0 || b < 0 || a < 0 || d < 0) return 1;
                oursRestore.push_back(o);
                baseRestore.push_back(b);
                asideRestore.push_back(a);
                deepRestore.push_back(d);
                std::printf("SAMPLE restore ours=%.1f standin=%.1f standin_into_empty=%.1f standin_at_depth=%.1f "
                            "stolen_ours=%.0f stolen_standin=%.0f stolen_standin_into_empty=%.0f "
                            "stolen_standin_at_depth=%.0f steps=%s\n",
                            o, b, a, d, oStolen, bStolen, aStolen, dStolen, pings.jobSteps.c_str());
                std::fflush(stdout);
            }
            PrintResult("restore", Median(oursRestore) / 1000, Median(baseRestore) / 1000, "s");
            PrintResult("restore_lock_journal", TimeLockAndJournal(world.users, rounds * 5), Median(oursRestore), "ms");
            PrintResult("restore_aside", Median(oursRestore) / 1000, Median(asideRestore) / 1000, "s");
            PrintResult("restore_at_depth", Median(oursRestore) / 1000, Median(deepRestore) / 1000, "s");
            char line[300];
            std::snprintf(line, sizeof line,
                          "the volume's free space dropped by %.0f MB over the last restore (until its message, before the "
                          "tidying): the unpacked backup; what it replaced stays as the kept copy, renamed, not copied",
                          double(freeDrop) / 1048576);
            PrintNote(line);
            DeleteFileA(archive.c_str());
            PrintResult("archive_check", TimeArchiveCheck(backup, rounds * 3), Median(baseRestore), "ms");
            PrintKeptCopy(world.users, account);
        }
        CloseWindowAndWait(session.program, session.window);
    }
    PrintPeaks(world, root, peakMb, firstPeakMb, rounds);
    PrintPings("ping_backup", "the unticked backup, from the Save dialog's OK to the message", backupPings,
               idleBackupPings);
    PrintPings("ping_restore", "the restore, from the Open dialog's OK to the message", restorePings,
               idleRestorePings);
    return 0;
}

int RunPeakBench(const std::string& root, const std::string& account, int rounds)
{
    BenchWorld world;
    if (!EnterWorld(world, root)) return 1;
    const std::string backups = root + "\\backups";
    const std::string backup = backups + "\\" + account + ".qq";
    MakeFolders(backups);
    double peakMb = 0, firstPeakMb = 0, dialogMb = 0;
    for (int ticked = 1; ticked >= 0; --ticked) {
        Session session;
        if (!OpenSession(world, ticked, session)) return 1;
        for (int i = 0; i < rounds; ++i) {
            DeleteFileA(backup.c_str());
            double peak = 0, dialogPeak = 0;
            Pings pings;
            if (TimeThroughDialog(session, "备份数据", backup, kBackupDone, &peak, &pings, &dialogPeak) < 0) return 1;
            if (peak > peakMb) peakMb = peak;
            if (i == 0 && peak > firstPeakMb) firstPeakMb = peak;
            if (i == 0 && dialogPeak > dialogMb) dialogMb = dialogPeak;  // before any job of the session
            std::printf("SAMPLE peak_%s peak_ws_mb=%.2f peak_ws_mb_at_dialog_ok=%.2f peak_steps_s_mb=%s\n",
                        ticked ? "ticked" : "unticked", peak, dialogPeak, pings.peakSteps.c_str());
            std::fflush(stdout);
        }
        CloseWindowAndWait(session.program, session.window);
    }
    DeleteFileA(backup.c_str());
    double bare = PrintPeaks(world, root, peakMb, firstPeakMb, rounds);
    char line[200];
    std::snprintf(line, sizeof line,
                  "the program's own peak once the Save dialog had gone, before its first backup: %.1f MB, %.2f "
                  "times the bare window's",
                  dialogMb, bare > 0 ? dialogMb / bare : 0.0);
    PrintNote(line);
    return 0;
}
