#include "sys/sys_tree.h"

#include <windows.h>
#include <unordered_set>
#include "sys/sys_file_io.h"
#include "sys/sys_find.h"
#include "sys/sys_folders.h"

namespace {

// The folders a walk is inside, root first, and what each one is on disk (found when first needed).
struct Ancestry {
    std::vector<WidePath> paths;
    std::vector<FileIdentity> identities;
    std::vector<bool> known;

    void Enter(const WidePath& folder)
    {
        paths.push_back(folder);
        identities.emplace_back();
        known.push_back(false);
    }
    void Leave()
    {
        paths.pop_back();
        identities.pop_back();
        known.pop_back();
    }
    // Whether a linked folder leads back to one of them: following it would never end.
    bool LeadsBack(const WidePath& link)
    {
        FileIdentity target;
        if (!IdentityOf(link, &target)) return false;  // the listing of it tells what is wrong
        for (size_t i = 0; i < paths.size(); ++i) {
            if (!known[i]) known[i] = static_cast<bool>(IdentityOf(paths[i], &identities[i]));
            if (known[i] && identities[i] == target) return true;
        }
        return false;
    }
};

// One loop over a tree serves every operation on it: reading it, recreating it aside, carrying
// what it has into another tree, and adding up its bytes.
enum class WalkMode {
    Read,     // every item listed, read through linked folders as an archiver reads them
    Stage,    // every item recreated below into, files as second names
    Carry,    // what into's index lacks copied below into
    Measure,  // the bytes of the files by their names, a link counted as itself
};

struct Walk {
    WalkMode mode = WalkMode::Read;
    WidePath from, into;
    std::unordered_set<std::wstring> excluded;
    const TreeIndex* index = nullptr;      // Carry: what into holds
    const LeaveOut* leaveOut = nullptr;    // Carry
    const TreeVisit* visit = nullptr;      // Read, Stage
    uint64_t bytes = 0;                    // Measure
    TreeFault* fault = nullptr;
    JobWatch* watch = nullptr;
    Ancestry ancestry;
    uint64_t seen = 0;
};

bool WalkFolder(Walk& w, const std::wstring& relative);

bool Fail(TreeFault* fault, const WidePath& path, SysStatus status)
{
    if (!fault) return false;
    fault->path = path;
    fault->error = status.error;
    return false;
}

// Every so many entries the job says how far it is; the stop request is looked at every time.
bool GoOn(JobWatch* watch, uint64_t* seen, TreeFault* fault, const WidePath& at)
{
    if (!watch) return true;
    if (watch->StopWanted()) return Fail(fault, at, FailedWith(kStoppedOnRequest));
    if (++*seen % 64 == 0) watch->Progress(*seen, 0);
    return true;
}

std::wstring Below(const std::wstring& relative, const std::wstring& name)
{
    return relative.empty() ? name : relative + L"\\" + name;
}

SysStatus LinkOrCopy(const WidePath& from, const WidePath& to)
{
    SysStatus linked = MakeHardLink(to, from);
    return linked ? linked : CopyToNewFile(from, to);
}

// A folder entry: false ends the walk with w.fault set.
bool EnterFolder(Walk& w, const FoundEntry& entry, const std::wstring& path)
{
    const WidePath source = JoinPath(w.from, path);
    bool present = false;
    if (w.mode == WalkMode::Carry) {
        auto found = w.index->find(FoldNameCase(path));
        if (found != w.index->end() && !found->second.isFolder) return true;  // into has a file of that name
        present = found != w.index->end();
    }
    if (entry.IsLink() && w.mode == WalkMode::Measure) return true;  // removing it frees the link alone
    if (entry.IsLink() && w.ancestry.LeadsBack(source)) return Fail(w.fault, source, FailedWith(ERROR_CANT_RESOLVE_FILENAME));
    if (w.mode == WalkMode::Stage || (w.mode == WalkMode::Carry && !present)) {
        SysStatus made = MakeFolder(JoinPath(w.into, path));
        if (!made) return Fail(w.fault, JoinPath(w.into, path), made);
    }
    if (w.visit) (*w.visit)(path, true, 0);
    return WalkFolder(w, path);
}

bool TakeFile(Walk& w, const FoundEntry& entry, const std::wstring& path)
{
    const WidePath source = JoinPath(w.from, path);
    if (w.mode == WalkMode::Measure) {
        w.bytes += entry.size;
        return true;
    }
    if (w.mode == WalkMode::Carry) {
        if (w.index->count(FoldNameCase(path)) || (*w.leaveOut && (*w.leaveOut)(path, *w.index))) return true;
        // A copy, never a second name: the account's files and what was set aside share no data,
        // so rewriting one in place never changes the other.
        SysStatus copied = CopyToNewFile(source, JoinPath(w.into, path));
        return copied || Fail(w.fault, source, copied);
    }
    // A linked file is read through its link, as the archiver reads it.
    uint64_t size = entry.size;
    if (entry.IsLink()) {
        int64_t through = FileSizeOf(source);
        if (through >= 0) size = static_cast<uint64_t>(through);
    }
    if (w.mode == WalkMode::Stage) {
        SysStatus staged = LinkOrCopy(source, JoinPath(w.into, path));
        if (!staged) return Fail(w.fault, source, staged);
    }
    (*w.visit)(path, false, size);
    return true;
}

bool WalkFolder(Walk& w, const std::wstring& relative)
{
    const WidePath folder = relative.empty() ? w.from : JoinPath(w.from, relative);
    std::vector<FoundEntry> entries;
    SysStatus listed = ListFolder(folder, &entries);
    if (!listed) return Fail(w.fault, folder, listed);
    w.ancestry.Enter(folder);
    bool ok = true;
    for (const FoundEntry& entry : entries) {
        const std::wstring path = Below(relative, entry.name);
        if (!(ok = GoOn(w.watch, &w.seen, w.fault, JoinPath(w.from, path)))) break;
        if (entry.IsFolder() && w.excluded.count(FoldNameCase(path))) continue;
        if (!(ok = entry.IsFolder() ? EnterFolder(w, entry, path) : TakeFile(w, entry, path))) break;
    }
    w.ancestry.Leave();
    return ok;
}

bool RunWalk(Walk& w, const ExcludedFolders& excluded)
{
    for (const std::wstring& folder : excluded) w.excluded.insert(FoldNameCase(folder));
    if (w.fault) *w.fault = TreeFault();
    return WalkFolder(w, std::wstring());
}

}  // namespace

TreeIndex IndexTree(std::vector<TreeItem> items)
{
    TreeIndex index;
    index.reserve(items.size());
    for (TreeItem& item : items) {
        std::wstring key = FoldNameCase(item.path);
        index.emplace(std::move(key), std::move(item));
    }
    return index;
}

bool WalkTree(const WidePath& root, const ExcludedFolders& excluded, const TreeVisit& visit, TreeFault* fault,
              JobWatch* watch)
{
    Walk w;
    w.from = root;
    w.visit = &visit;
    w.fault = fault;
    w.watch = watch;
    return RunWalk(w, excluded);
}

bool WalkTree(const WidePath& root, const ExcludedFolders& excluded, std::vector<TreeItem>* items, TreeFault* fault,
              JobWatch* watch)
{
    items->clear();
    return WalkTree(
        root, excluded,
        [items](const std::wstring& path, bool isFolder, uint64_t size) { items->push_back({path, isFolder, size}); },
        fault, watch);
}

bool StageTreeWithout(const WidePath& source, const WidePath& staging, const ExcludedFolders& excluded,
                      const TreeVisit& visit, TreeFault* fault, JobWatch* watch)
{
    SysStatus made = MakeFolderChain(staging);
    if (!made) return Fail(fault, staging, made);
    Walk w;
    w.mode = WalkMode::Stage;
    w.from = source;
    w.into = staging;
    w.visit = &visit;
    w.fault = fault;
    w.watch = watch;
    return RunWalk(w, excluded);
}

bool CarryMissingEntries(const WidePath& from, const WidePath& into, const TreeIndex& intoIndex,
                         const LeaveOut& leaveOut, TreeFault* fault, JobWatch* watch)
{
    Walk w;
    w.mode = WalkMode::Carry;
    w.from = from;
    w.into = into;
    w.index = &intoIndex;
    w.leaveOut = &leaveOut;
    w.fault = fault;
    w.watch = watch;
    return RunWalk(w, ExcludedFolders());
}

uint64_t TreeBytes(const WidePath& root)
{
    Walk w;
    w.mode = WalkMode::Measure;
    w.from = root;
    RunWalk(w, ExcludedFolders());
    return w.bytes;
}

// Stops between names when the watch asks, and tells it every so many names how many went; true
// when it went on to the end.
static bool RemoveEntry(const WidePath& path, uint32_t attributes, JobWatch* watch, uint64_t* removed)
{
    if (watch && watch->StopWanted()) return false;
    if (watch && ++*removed % 64 == 0) watch->Progress(*removed, 0);
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        // The link alone: a folder link goes as an empty folder would, a file link as a name.
        if (attributes & FILE_ATTRIBUTE_DIRECTORY)
            RemoveEmptyFolder(path);
        else
            RemoveOneName(path);
        return true;
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        RemoveOneName(path);  // this name only; a linked original stays whole
        return true;
    }
    if (attributes & FILE_ATTRIBUTE_READONLY) SetFileAttributesW(path.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
    std::vector<FoundEntry> entries;
    ListFolder(path, &entries);
    for (const FoundEntry& entry : entries)
        if (!RemoveEntry(JoinPath(path, entry.name), entry.attributes, watch, removed)) return false;
    RemoveEmptyFolder(path);
    return true;
}

bool RemoveTree(const WidePath& root, JobWatch* watch)
{
    DWORD attributes = GetFileAttributesW(root.c_str());
    uint64_t removed = 0;
    if (attributes != INVALID_FILE_ATTRIBUTES) RemoveEntry(root, attributes, watch, &removed);
    return GetFileAttributesW(root.c_str()) == INVALID_FILE_ATTRIBUTES;
}
