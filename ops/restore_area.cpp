/*
 * Keeps the area beside an account root: kept copies under "before-restore" or "before-undo", then
 * account, then a number; a "deleting" folder for removals under way; and notes for the last
 * restore and the places worked. A copy is seen by AllCopies only while its folder has a number
 * name and, for most callers, a note ending in whole=yes, so a copy is set aside, then noted, and
 * only then counts. Removal renames it into "deleting" before anything is deleted, so an
 * interrupted removal never leaves a half-deleted copy in the list; FinishDeleting completes such
 * removals and sweeps stray notes.
 */
#include "ops/restore_area.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "ops/staging.h"
#include "sys/sys_calendar.h"
#include "sys/sys_file_io.h"
#include "sys/sys_find.h"
#include "sys/sys_folders.h"
#include "sys/sys_tree.h"

namespace {

// A copy's note sits beside its folder, e.g. "7" and "7.note"; FinishDeleting relies on this
// suffix being five characters.
const wchar_t* const kNoteSuffix = L".note";

// The number of a kept copy's folder, or 0 for anything else.
unsigned long CopyNumber(const FoundEntry& entry)
{
    // Nine digits keeps the value within a 32-bit unsigned long; an all-zero name parses to 0 and
    // is skipped like any non-copy.
    if (!entry.IsFolder() || entry.IsLink() || !IsDigitsOnlyName(entry.name) || entry.name.size() > 9) return 0;
    return std::wcstoul(entry.name.c_str(), nullptr, 10);
}

WidePath KeptRoot(const WidePath& root, KeptKind kind)
{
    return JoinPath(AreaOf(root), kind == KeptKind::BeforeRestore ? L"before-restore" : L"before-undo");
}

WidePath DeletingFolderOf(const WidePath& root) { return JoinPath(AreaOf(root), L"deleting"); }

WidePath NoteOf(const WidePath& copy) { return copy + kNoteSuffix; }

// Five is the length of ".part"; a bare ".part" does not match.
bool IsPartialWrite(const std::wstring& name) { return name.size() > 5 && name.compare(name.size() - 5, 5, L".part") == 0; }

WidePath LastRestoredFile(const WidePath& dataRoot) { return JoinPath(AreaOf(dataRoot), L"last-restore"); }
WidePath PlacesFile(const WidePath& dataRoot) { return JoinPath(AreaOf(dataRoot), L"places"); }

// The account name is carried apart from KeptCopy so callers can match copies by account, case
// folded.
struct Copy {
    KeptCopy kept;
    std::wstring account;
};

// Reads a copy's note: false when it has none that says the copy is whole.
bool ReadCopyNote(KeptCopy* copy)
{
    NoteLines lines;
    // A note cut short before its last line lacks whole=yes, so its copy does not count.
    if (!ReadNote(NoteOf(copy->path), &lines) || NoteValue(lines, L"whole") != L"yes") return false;
    copy->when = NoteValue(lines, L"when");
    copy->from = NoteValue(lines, L"from");
    return true;
}

// Every whole copy of the area, of both kinds and all accounts, newest first.
std::vector<Copy> AllCopies(const WidePath& root, bool wholeOnly = true)
{
    std::vector<Copy> copies;
    for (KeptKind kind : {KeptKind::BeforeRestore, KeptKind::BeforeUndo}) {
        const WidePath parent = KeptRoot(root, kind);
        std::vector<FoundEntry> accounts, numbered;
        ListFolder(parent, &accounts);
        for (const FoundEntry& account : accounts) {
            if (!account.IsFolder() || account.IsLink()) continue;
            ListFolder(JoinPath(parent, account.name), &numbered);
            for (const FoundEntry& entry : numbered) {
                if (CopyNumber(entry) == 0) continue;
                Copy copy;
                copy.kept.path = JoinPath(JoinPath(parent, account.name), entry.name);
                copy.kept.kind = kind;
                copy.kept.number = CopyNumber(entry);
                copy.account = account.name;
                // ReadCopyNote is called first even when wholeOnly is false, so whole copies still
                // get when and from.
                if (ReadCopyNote(&copy.kept) || !wholeOnly) copies.push_back(copy);
            }
        }
    }
    // One sort over both kinds and all accounts: numbers rise across the whole area, so highest is
    // newest.
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) { return a.kept.number > b.kept.number; });
    return copies;
}

}  // namespace

WidePath WorkFolderOf(const WidePath& root) { return JoinPath(AreaOf(root), L"work"); }

WidePath NextKeptCopy(const WidePath& root, KeptKind kind, const std::wstring& account)
{
    // Copies without their note count too: a number is never given twice.
    std::vector<Copy> copies = AllCopies(root, false);
    // With copies numbered 3 and 7 the next is 8; an empty area starts at 1.
    unsigned long next = copies.empty() ? 1 : copies.front().kept.number + 1;
    const WidePath folder = JoinPath(KeptRoot(root, kind), account);
    MakeFolderChain(folder);
    return JoinPath(folder, std::to_wstring(next));
}

NoteLines KeptCopyNote(const Text& from) { return {{L"from", from}}; }

SysStatus NoteKeptCopy(const WidePath& copy, const NoteLines& note)
{
    NoteLines lines = {{L"when", LocalTimeText()}};
    lines.insert(lines.end(), note.begin(), note.end());
    lines.emplace_back(L"whole", L"yes");
    return WriteNote(NoteOf(copy), lines);
}

void ForgetKeptCopy(const WidePath& copy) { RemoveFileName(NoteOf(copy)); }

std::vector<KeptCopy> KeptCopiesOf(const WidePath& root, const std::wstring& account)
{
    std::vector<KeptCopy> kept;
    for (Copy& copy : AllCopies(root))
        if (SameName(copy.account, account)) kept.push_back(copy.kept);
    return kept;
}

bool RemoveKeptCopy(const WidePath& root, const WidePath& copy, JobWatch* watch)
{
    const WidePath deleting = DeletingFolderOf(root);
    MakeFolderChain(deleting);
    // A name of its own in "deleting", whichever account and kind it was.
    WidePath doomed = JoinPath(deleting, OwnRunName() + L"-" + LeafOf(ParentOf(copy)) + L"-" + LeafOf(copy));
    // The rename takes the copy out of every list at once; if it fails, copy and note stay and
    // false returns.
    SysStatus moved = MoveWithinVolume(copy, doomed);
    if (!moved) return false;
    ForgetKeptCopy(copy);
    // A stop or failure partway leaves the renamed folder for FinishDeleting; the result is read
    // from whether it still exists.
    RemoveTree(doomed, watch);
    return !PathExists(doomed);
}

void FinishDeleting(const WidePath& root, JobWatch* watch)
{
    const WidePath deleting = DeletingFolderOf(root);
    std::vector<FoundEntry> entries;
    ListFolder(deleting, &entries);
    for (const FoundEntry& entry : entries) {
        // A stop is honoured only between entries, and returning here also skips the ".part" and
        // note sweeps below.
        if (watch && watch->StopWanted()) return;
        RemoveTree(JoinPath(deleting, entry.name), watch);
    }
    RemoveEmptyFolder(deleting);
    // A note or journal being written when the power went stays as its ".part": it never counted.
    std::vector<FoundEntry> top;
    ListFolder(AreaOf(root), &top);
    for (const FoundEntry& entry : top)
        if (!entry.IsFolder() && IsPartialWrite(entry.name)) RemoveFileName(JoinPath(AreaOf(root), entry.name));
    // Notes whose copies went (an undo put one back, a removal was cut short) say nothing.
    for (KeptKind kind : {KeptKind::BeforeRestore, KeptKind::BeforeUndo}) {
        std::vector<FoundEntry> accounts, names;
        ListFolder(KeptRoot(root, kind), &accounts);
        for (const FoundEntry& account : accounts) {
            const WidePath folder = JoinPath(KeptRoot(root, kind), account.name);
            ListFolder(folder, &names);
            for (const FoundEntry& name : names) {
                const std::wstring& leaf = name.name;
                if (!name.IsFolder() && IsPartialWrite(leaf)) RemoveFileName(JoinPath(folder, leaf));
                if (name.IsFolder() || leaf.size() <= 5 || leaf.compare(leaf.size() - 5, 5, kNoteSuffix) != 0) continue;
                // "7.note" goes when no "7" is beside it.
                if (!PathExists(JoinPath(folder, leaf.substr(0, leaf.size() - 5)))) RemoveFileName(JoinPath(folder, leaf));
            }
        }
    }
}

void DropOlderKeptCopiesOfEveryAccount(const WidePath& root, JobWatch* watch)
{
    std::vector<Copy> copies = AllCopies(root);
    std::vector<std::pair<std::wstring, KeptKind>> seen;
    for (const Copy& copy : copies) {  // newest first
        if (watch && watch->StopWanted()) return;
        std::pair<std::wstring, KeptKind> key(FoldNameCase(copy.account), copy.kept.kind);
        // Newest first, so the first three per account and kind stay: alice's before-restore
        // copies 9, 7, 5, 2 keep 9, 7, 5 and remove 2.
        if (static_cast<size_t>(std::count(seen.begin(), seen.end(), key)) >= kKeptCopiesPerKind)
            RemoveKeptCopy(root, copy.kept.path, watch);
        seen.push_back(key);
    }
}

Room MakeRoomByOlderCopies(const WidePath& root, uint64_t needed)
{
    Room room;
    std::vector<Copy> copies = AllCopies(root);
    std::vector<std::wstring> spared;
    std::vector<Copy> removable;
    for (const Copy& copy : copies) {  // newest first: an account's first copy is its newest
        std::wstring account = FoldNameCase(copy.account);
        if (std::find(spared.begin(), spared.end(), account) == spared.end()) {
            spared.push_back(account);
            // The first copy in the list is the newest of all, so spared names that copy, set
            // whether or not room is short.
            if (room.spared.empty()) room.spared = copy.kept.path;
        } else {
            removable.push_back(copy);
        }
    }
    int64_t free = FreeBytesFor(root);
    // A negative free count is taken as enough: nothing is removed.
    if (free < 0 || static_cast<uint64_t>(free) >= needed) {
        room.enough = true;
        return room;
    }
    // Oldest first, only as many as the room needs; none at all when even all of them would not do.
    uint64_t reach = static_cast<uint64_t>(free);
    size_t going = 0;
    // Free 100, needed 250, removable oldest sizes 80 then 90: 180 falls short, 270 reaches it, so
    // going is 2.
    for (auto copy = removable.rbegin(); copy != removable.rend() && reach < needed; ++copy, ++going)
        reach += TreeBytes(copy->kept.path);
    if (reach < needed) return room;
    // Only removals that succeed are listed, and enough is judged from the volume's free space
    // afterwards.
    for (auto copy = removable.rbegin(); going > 0; ++copy, --going)
        if (RemoveKeptCopy(root, copy->kept.path)) room.removed.push_back(copy->kept);
    free = FreeBytesFor(root);
    room.enough = free < 0 || static_cast<uint64_t>(free) >= needed;
    return room;
}

SysStatus NoteLastRestored(const WidePath& dataRoot, const Text& account)
{
    SysStatus made = MakeFolderChain(AreaOf(dataRoot));
    return made ? WriteFileWhole(LastRestoredFile(dataRoot), TextForFile(account)) : made;
}

Text LastRestored(const WidePath& dataRoot)
{
    Bytes account;
    // An empty Text means no last restore could be read.
    return ReadSmallFile(LastRestoredFile(dataRoot), &account) ? TextFromFile(account) : Text();
}

SysStatus NotePlace(const WidePath& dataRoot, const WidePath& root)
{
    // The data folder's own area is always searched, so only other roots are noted.
    if (SameName(root, dataRoot)) return Worked();
    NoteLines lines;
    ReadNote(PlacesFile(dataRoot), &lines);
    for (const auto& line : lines) {
        WidePath noted;
        // Any line's value is compared here, while NotedPlaces returns only "place" lines.
        if (PathFromNote(line.second, &noted) && SameName(noted, root)) return Worked();
    }
    lines.emplace_back(L"place", root);
    SysStatus made = MakeFolderChain(AreaOf(dataRoot));
    return made ? WriteNote(PlacesFile(dataRoot), lines) : made;
}

std::vector<WidePath> NotedPlaces(const WidePath& dataRoot)
{
    std::vector<WidePath> places;
    NoteLines lines;
    ReadNote(PlacesFile(dataRoot), &lines);
    for (const auto& line : lines) {
        WidePath place;
        if (line.first == L"place" && PathFromNote(line.second, &place)) places.push_back(place);
    }
    return places;
}
