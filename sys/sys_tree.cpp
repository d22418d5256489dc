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

struct Walk {
    WidePath source;
    WidePath staging;  // empty: the tree is only read
    std::unordered_set<std::wstring> excluded;
    std::vector<TreeItem>* items;
    TreeFault* fault;
    JobWatch* watch;
    Ancestry ancestry;
    uint64_t seen = 0;
};

bool Fail(TreeFault* fault, const WidePath& path, SysStatus status)
{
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

bool WalkFolder(Walk& w, const std::wstring& relative)
{
    const WidePath folder = relative.empty() ? w.source : JoinPath(w.source, relative);
    std::vector<FoundEntry> entries;
    SysStatus listed = ListFolder(folder, &entries);
    if (!listed) return Fail(w.fault, folder, listed);
    w.ancestry.Enter(folder);
    bool ok = true;
    for (const FoundEntry& entry : entries) {
        const std::wstring path = Below(relative, entry.name);
        const WidePath from = JoinPath(w.source, path);
        if (!(ok = GoOn(w.watch, &w.seen, w.fault, from))) break;
        if (entry.IsFolder()) {
            if (w.excluded.count(FoldNameCase(path))) continue;
            if (entry.IsLink() && w.ancestry.LeadsBack(from)) {
                ok = Fail(w.fault, from, FailedWith(ERROR_CANT_RESOLVE_FILENAME));
                break;
            }
            if (!w.staging.empty()) {
                SysStatus made = MakeFolder(JoinPath(w.staging, path));
                if (!made) {
                    ok = Fail(w.fault, JoinPath(w.staging, path), made);
                    break;
                }
            }
            w.items->push_back({path, true, 0});
            if (!(ok = WalkFolder(w, path))) break;
            continue;
        }
        // A linked file is read through its link, as the archiver reads it.
        uint64_t size = entry.size;
        if (entry.IsLink()) {
            int64_t through = FileSizeOf(from);
            if (through >= 0) size = static_cast<uint64_t>(through);
        }
        if (!w.staging.empty()) {
            SysStatus staged = LinkOrCopy(from, JoinPath(w.staging, path));
            if (!staged) {
                ok = Fail(w.fault, from, staged);
                break;
            }
        }
        w.items->push_back({path, false, size});
    }
    w.ancestry.Leave();
    return ok;
}

bool RunWalk(const WidePath& source, const WidePath& staging, const ExcludedFolders& excluded,
             std::vector<TreeItem>* items, TreeFault* fault, JobWatch* watch)
{
    Walk w;
    w.source = source;
    w.staging = staging;
    for (const std::wstring& folder : excluded) w.excluded.insert(FoldNameCase(folder));
    w.items = items;
    w.fault = fault;
    w.watch = watch;
    items->clear();
    *fault = TreeFault();
    return WalkFolder(w, std::wstring());
}

struct Carry {
    WidePath from, into;
    const TreeIndex* index;
    const LeaveOut* leaveOut;
    TreeFault* fault;
    JobWatch* watch;
    Ancestry ancestry;
    uint64_t seen = 0;
};

bool CarryFolder(Carry& c, const std::wstring& relative)
{
    const WidePath folder = relative.empty() ? c.from : JoinPath(c.from, relative);
    std::vector<FoundEntry> entries;
    SysStatus listed = ListFolder(folder, &entries);
    if (!listed) return Fail(c.fault, folder, listed);
    c.ancestry.Enter(folder);
    bool ok = true;
    for (const FoundEntry& entry : entries) {
        const std::wstring path = Below(relative, entry.name);
        const WidePath source = JoinPath(c.from, path), target = JoinPath(c.into, path);
        if (!(ok = GoOn(c.watch, &c.seen, c.fault, source))) break;
        auto present = c.index->find(FoldNameCase(path));
        bool inInto = present != c.index->end();
        if (entry.IsFolder()) {
            if (inInto && !present->second.isFolder) continue;  // into has a file of that name
            if (entry.IsLink() && c.ancestry.LeadsBack(source)) {
                ok = Fail(c.fault, source, FailedWith(ERROR_CANT_RESOLVE_FILENAME));
                break;
            }
            if (!inInto) {
                SysStatus made = MakeFolder(target);
                if (!made) {
                    ok = Fail(c.fault, target, made);
                    break;
                }
            }
            if (!(ok = CarryFolder(c, path))) break;
            continue;
        }
        if (inInto || (*c.leaveOut && (*c.leaveOut)(path, *c.index))) continue;
        SysStatus carried = LinkOrCopy(source, target);
        if (!carried) {
            ok = Fail(c.fault, source, carried);
            break;
        }
    }
    c.ancestry.Leave();
    return ok;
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

bool WalkTree(const WidePath& root, const ExcludedFolders& excluded, std::vector<TreeItem>* items, TreeFault* fault,
              JobWatch* watch)
{
    return RunWalk(root, WidePath(), excluded, items, fault, watch);
}

bool StageTreeWithout(const WidePath& source, const WidePath& staging, const ExcludedFolders& excluded,
                      std::vector<TreeItem>* items, TreeFault* fault, JobWatch* watch)
{
    SysStatus made = MakeFolderChain(staging);
    if (!made) {
        items->clear();
        return Fail(fault, staging, made);
    }
    return RunWalk(source, staging, excluded, items, fault, watch);
}

bool CarryMissingEntries(const WidePath& from, const WidePath& into, const TreeIndex& intoIndex,
                         const LeaveOut& leaveOut, TreeFault* fault, JobWatch* watch)
{
    Carry c;
    c.from = from;
    c.into = into;
    c.index = &intoIndex;
    c.leaveOut = &leaveOut;
    c.fault = fault;
    c.watch = watch;
    *fault = TreeFault();
    return CarryFolder(c, std::wstring());
}

// Stops between names when the watch asks; true when it went on to the end.
static bool RemoveEntry(const WidePath& path, uint32_t attributes, JobWatch* watch)
{
    if (watch && watch->StopWanted()) return false;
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
        if (!RemoveEntry(JoinPath(path, entry.name), entry.attributes, watch)) return false;
    RemoveEmptyFolder(path);
    return true;
}

void RemoveTree(const WidePath& root, JobWatch* watch)
{
    DWORD attributes = GetFileAttributesW(root.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) RemoveEntry(root, attributes, watch);
}
