#include "ops/staging.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "ops/notes.h"
#include "sys/sys_clock.h"
#include "sys/sys_file_io.h"
#include "sys/sys_files.h"
#include "sys/sys_find.h"
#include "sys/sys_folders.h"
#include "sys/sys_process.h"
#include "sys/sys_tree.h"

namespace {

const wchar_t* const kLockSuffix = L".lock";
const wchar_t* const kElsewhereNote = L"~elsewhere.note";

// "<digits>" (an earlier version's, by process id alone) or "<digits>-<digits>".
bool IsRunName(const std::wstring& name)
{
    size_t dash = name.find(L'-');
    if (dash == std::wstring::npos) return IsDigitsOnlyName(name) && name.size() <= 10;
    return name.size() <= 40 && IsDigitsOnlyName(name.substr(0, dash)) && IsDigitsOnlyName(name.substr(dash + 1));
}

// The locks this run holds, by parent folder; jobs run on a thread of their own.
std::mutex g_LocksMutex;
std::map<std::wstring, FileHandle> g_Locks;

WidePath LockOf(const WidePath& parent, const std::wstring& run) { return JoinPath(parent, run + kLockSuffix); }

const wchar_t* KindName(MadeElsewhere kind)
{
    switch (kind) {
    case MadeElsewhere::Part: return L"part";
    case MadeElsewhere::Link: return L"link";
    case MadeElsewhere::Renamed: return L"renamed";
    }
    return L"";
}

bool IsPartialCopyName(const WidePath& path)
{
    const std::wstring leaf = LeafOf(path);
    return leaf.rfind(L"~brinkvale-", 0) == 0 && leaf.size() > 5 && leaf.compare(leaf.size() - 5, 5, L".part") == 0;
}

// What the run's note names is put right: a partial copy goes, a second name of the user's backup
// goes while it still is one, a backup renamed for the archiver gets its name back.
void SettleElsewhere(const WidePath& folder)
{
    NoteLines lines;
    if (!ReadNote(JoinPath(folder, kElsewhereNote), &lines)) return;
    for (size_t i = 0; i < lines.size(); ++i) {
        WidePath path, of;
        if (!PathFromNote(lines[i].second, &path)) continue;
        const Text& kind = lines[i].first;
        if (kind == L"part") {
            if (IsPartialCopyName(path)) RemoveOneName(path);
            continue;
        }
        if (i + 1 >= lines.size() || lines[i + 1].first != L"of" || !PathFromNote(lines[i + 1].second, &of)) continue;
        ++i;
        if (kind == L"link" && IsSameFile(path, of)) RemoveOneName(path);
        if (kind == L"renamed" && !PathExists(of) && FileSizeOf(path) >= 0) MoveWithinVolume(path, of);
    }
}

void ClearFolder(const WidePath& folder, JobWatch* watch)
{
    SettleElsewhere(folder);
    RemoveTree(folder, watch);
}

}  // namespace

// The process id and the moment the run first needed a name: a later process given the same id
// (ids come round again after every reboot) never takes an ended run's name.
const std::wstring& OwnRunName()
{
    static const std::wstring name =
        std::to_wstring(CurrentProcessId()) + L"-" + std::to_wstring(static_cast<unsigned long long>(GetClockMilliseconds()));
    return name;
}

WidePath StagingRoot(SysStatus* status)
{
    SysStatus found;
    const Text temporary = GetSpecialFolder(TemporaryFolder, &found);
    const WidePath root = found ? FullPathOf(JoinTexts(temporary, L"Brinkvale")) : WidePath();
    if (found && root.empty()) found = FailedWith(123);  // ERROR_INVALID_NAME
    if (status) *status = found;
    return root;
}

WidePath OwnFolderIn(const WidePath& parent, SysStatus* status)
{
    SysStatus made = parent.empty() ? FailedWith(3) : MakeFolderChain(parent);  // ERROR_PATH_NOT_FOUND
    const WidePath own = JoinPath(parent, OwnRunName());
    if (made) {
        std::lock_guard<std::mutex> hold(g_LocksMutex);
        FileHandle& lock = g_Locks[FoldNameCase(parent)];
        // The lock first: a folder is never there without the lock that says its run still lives.
        if (!lock.IsOpen()) made = OpenUnsharedTransient(LockOf(parent, OwnRunName()), &lock);
    }
    if (made) made = MakeFolder(own);
    if (status) *status = made;
    return made ? own : WidePath();
}

void ClearAbandonedIn(const WidePath& parent, JobWatch* watch)
{
    if (parent.empty()) return;  // never the current folder
    std::vector<FoundEntry> entries;
    ListFolder(parent, &entries);
    for (const FoundEntry& entry : entries) {
        std::wstring run = entry.name;
        bool lockFile = !entry.IsFolder() && run.size() > 5 && run.compare(run.size() - 5, 5, kLockSuffix) == 0;
        if (lockFile) run.resize(run.size() - 5);
        if (!IsRunName(run) || run == OwnRunName() || (entry.IsFolder() && entry.IsLink())) continue;
        if (!lockFile && !entry.IsFolder()) continue;
        // Opened without sharing, the lock tells that no run holds it; the handle keeps it so while
        // the folder goes, and the lock file goes with the handle.
        FileHandle lock;
        if (!OpenUnsharedTransient(LockOf(parent, run), &lock)) continue;
        if (entry.IsFolder()) ClearFolder(JoinPath(parent, run), watch);
        if (watch && watch->StopWanted()) return;
    }
}

void RemoveOwnFolderIn(const WidePath& parent)
{
    std::lock_guard<std::mutex> hold(g_LocksMutex);
    auto lock = g_Locks.find(FoldNameCase(parent));
    if (lock == g_Locks.end()) return;
    ClearFolder(JoinPath(parent, OwnRunName()), nullptr);
    g_Locks.erase(lock);
}

SysStatus NoteMadeElsewhere(const WidePath& parent, MadeElsewhere kind, const WidePath& path, const WidePath& of)
{
    SysStatus status;
    const WidePath own = OwnFolderIn(parent, &status);
    if (!status) return status;
    NoteLines lines;
    ReadNote(JoinPath(own, kElsewhereNote), &lines);
    lines.emplace_back(KindName(kind), path);
    if (!of.empty()) lines.emplace_back(L"of", of);
    return WriteNote(JoinPath(own, kElsewhereNote), lines);
}
