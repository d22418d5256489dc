#include "ops/restore.h"

#include <unordered_set>
#include <vector>

#include "archiver/archiver.h"
#include "ops/archive_check.h"
#include "ops/data_lock.h"
#include "ops/notes.h"
#include "ops/restore_area.h"
#include "ops/staging.h"
#include "ops/swap.h"
#include "ops/unpacking_file.h"
#include "ops/verify.h"
#include "qq/process_guard.h"
#include "sys/sys_file_io.h"
#include "sys/sys_find.h"
#include "sys/sys_folders.h"
#include "sys/sys_tree.h"

namespace {

const wchar_t* const kRestorePrompt = L"检测到您现在正在运行QQ，是否要强制退出QQ后再进行数据还原？";

RestoreOutcome Ended(RestoreResult result)
{
    RestoreOutcome outcome;
    outcome.result = result;
    return outcome;
}

const uint32_t kDiskFull = 112;  // ERROR_DISK_FULL

// Room for every byte the archiver will write, with a little over for the file system's own.
uint64_t WithMargin(uint64_t bytes) { return bytes + bytes / 100 + (16u << 20); }

// What a swap notes once it is done, whichever run finishes it: the note that makes the copy set
// aside count, the undo's copy that is the account again, the account of the last restore.
bool CompleteSwap(const WidePath& dataRoot, const SwapPlan& plan)
{
    SysStatus noted;
    if (IsFolder(plan.aside)) noted = NoteKeptCopy(plan.aside, KeptCopyNote(NoteValue(plan.after, L"from")));
    if (!noted) return false;
    if (NoteValue(plan.after, L"undo") == L"yes") ForgetKeptCopy(plan.incoming);
    const Text account = NoteValue(plan.after, L"account");
    return account.empty() || static_cast<bool>(NoteLastRestored(dataRoot, account));
}

SwapFinished CompletingIn(const WidePath& dataRoot)
{
    return [dataRoot](const SwapPlan& plan) { return CompleteSwap(dataRoot, plan); };
}

// Under the data folder's lock: every journal there is of a run that is over.
void FinishSwapsOf(const DataFolder& data) { FinishInterruptedSwaps(data.area, CompletingIn(data.place)); }

// The lock, or the outcome that says why the job does not run.
bool TakeLock(DataFolderLock& lock, const DataFolder& data, RestoreOutcome* refused)
{
    if (data.place.empty()) {
        refused->result = RestoreResult::PathUnusable;
        refused->path = data.root;
        refused->error = 123;  // ERROR_INVALID_NAME
        return false;
    }
    SysStatus taken = lock.Take(data.area);
    if (taken) {
        FinishSwapsOf(data);
        return true;
    }
    refused->result = taken.error == kLockHeldByAnother ? RestoreResult::Busy : RestoreResult::LockFailed;
    refused->error = taken.error == kLockHeldByAnother ? 0 : taken.error;
    return false;
}

// The account folder the archiver made, by its name on disk, when it made that and nothing else.
std::wstring UnpackedAccount(const WidePath& unpackFolder, const Text& account)
{
    std::vector<FoundEntry> entries;
    if (!ListFolder(unpackFolder, &entries) || entries.size() != 1) return std::wstring();
    const FoundEntry& made = entries[0];
    if (!made.IsFolder() || made.IsLink() || !SameName(made.name, account)) return std::wstring();
    return made.name;
}

// A database's write-ahead log, shared memory and rollback journal belong to the state of the
// database they lie beside: beside the backup's older database they would be replayed onto it.
const wchar_t* const kCompanionSuffixes[] = {L"-wal", L"-shm", L"-journal"};

bool IsCompanionOfRestoredDatabase(const std::wstring& path, const TreeIndex& restored)
{
    for (const wchar_t* suffix : kCompanionSuffixes) {
        size_t length = wcslen(suffix);
        if (path.size() <= length || !SameName(path.substr(path.size() - length), suffix)) continue;
        auto database = restored.find(FoldNameCase(path.substr(0, path.size() - length)));
        if (database != restored.end() && !database->second.isFolder) return true;
    }
    return false;
}

// One restore from its check to its swap; outcome says how it ended.
struct Restore {
    Text path;
    JobWatch* watch = nullptr;
    FileHandle held;
    uint64_t heldSize = 0;
    ArchiveCheck check;
    AccountPlace place;
    WidePath work;
    WidePath incoming;
    TreeIndex unpacked;
    RestoreOutcome outcome;

    bool Fail(RestoreResult result, const std::wstring& file = std::wstring(), uint32_t error = 0)
    {
        outcome.result = error == kStoppedOnRequest ? RestoreResult::Stopped : result;
        if (!file.empty()) outcome.file = JoinPath(check.account, file);
        outcome.error = error == kStoppedOnRequest ? 0 : error;
        return false;
    }
    bool Stopped() { return watch->StopWanted() && !Fail(RestoreResult::Stopped); }
};

// The backup file itself is what the failure is about, not a file below the account.
bool UnreadableBackup(Restore& r, const std::wstring& backup, uint32_t error)
{
    r.Fail(RestoreResult::Unreadable, std::wstring(), error);
    r.outcome.file = backup;
    return false;
}

// Held from the check until the archiver is done: nobody can change what was checked.
bool CheckBackup(Restore& r, const DataFolder& data)
{
    r.watch->EnterStep(JobStep::Checking);
    if (!r.path.empty()) ClearLeftUnpackingNames(r.path);
    const WidePath path = FullPathOf(r.path);
    // Named with the system's reason: a file the user picked that cannot be read says which and why.
    SysStatus held;
    if (!path.empty()) held = HoldForReading(path, &r.held, &r.heldSize);
    if (path.empty() || !held) return UnreadableBackup(r, path.empty() ? r.path : ShownPath(path), held.error);
    r.check = CheckHeldArchive(r.held, r.heldSize, true);
    // A backup this program made holds an account folder; anything else in the data folder (the
    // client's shared folders) is not restored over.
    if (r.check.fault == ArchiveFault::None && !IsAccountFolderName(data, r.check.account))
        r.check.fault = ArchiveFault::NotOneAccount;
    r.outcome.fault = r.check.fault;
    if (r.check.fault == ArchiveFault::Unreadable) return UnreadableBackup(r, ShownPath(path), 0);
    if (r.check.fault != ArchiveFault::None) return r.Fail(RestoreResult::Refused);
    return true;
}

// The files only the current account has, which the restored one gets as copies of its own.
uint64_t BytesToCarry(const Restore& r)
{
    std::vector<TreeItem> current;
    TreeFault fault;
    if (!WalkTree(AccountPath(r.place), ExcludedFolders(), &current, &fault)) return 0;  // the carrying says why
    std::unordered_set<std::wstring> archived;
    for (const ArchivedItem& item : r.check.items) archived.insert(FoldNameCase(item.path));
    uint64_t bytes = 0;
    for (const TreeItem& item : current)
        if (!item.isFolder && !archived.count(FoldNameCase(item.path))) bytes += item.size;
    return bytes;
}

bool FindPlace(Restore& r, const DataFolder& data)
{
    r.outcome.placeFault = FindAccountPlace(data.place, r.check.account, &r.place);
    if (r.outcome.placeFault != PlaceFault::None) return r.Fail(RestoreResult::Unplaceable);
    r.outcome.areaRoot = r.place.root;
    // A later start looks for what this run leaves beside a linked account, too.
    SysStatus noted = NotePlace(data.place, r.place.root);
    if (!noted) return r.Fail(RestoreResult::UnpackFailed, std::wstring(), noted.error);
    r.work = WorkFolderOf(r.place.root);
    ClearAbandonedIn(r.work);
    FinishDeleting(r.place.root);
    const uint64_t needed = WithMargin(r.check.unpackedBytes + (IsFolder(AccountPath(r.place)) ? BytesToCarry(r) : 0));
    Room room = MakeRoomByOlderCopies(r.place.root, needed);
    r.outcome.removed = room.removed;
    r.outcome.spared = room.spared;
    if (!room.enough) return r.Fail(RestoreResult::NoSpace);
    return !r.Stopped();
}

// The checked archive unpacked into the own work folder beside the account.
bool UnpackAside(Restore& r)
{
    r.watch->EnterStep(JobStep::Unpacking);
    SysStatus made;
    const WidePath own = OwnFolderIn(r.work, &made);
    const WidePath unpackFolder = JoinPath(own, L"unpack");
    if (made) made = MakeFolder(unpackFolder);
    if (!made) {
        // Nothing has changed yet: the folder is named, with the system's reason.
        r.outcome.path = ShownPath(own.empty() ? r.work : unpackFolder);
        return r.Fail(RestoreResult::PathUnusable, std::wstring(), made.error);
    }
    UnpackingFile file = GiveUnpackingName(r.path, r.work);
    if (file.how == Unpacking::None) return r.Fail(RestoreResult::Unreadable);
    const Text destination = ShownPath(unpackFolder);
    // What the archiver has written so far shows in the volume's free space, against what the
    // backup's directory says unpacking writes.
    const int64_t freeBefore = FreeBytesFor(r.place.root);
    const uint64_t total = r.check.unpackedBytes;
    ProgramWait wait;
    wait.watch = r.watch;
    wait.measure = [&] {
        int64_t now = FreeBytesFor(r.place.root);
        uint64_t written = freeBefore >= 0 && now >= 0 && now < freeBefore ? uint64_t(freeBefore - now) : 0;
        r.watch->Progress(written < total ? written : total, total);
    };
    ArchiverResult unpacked = ExtractArchive(file.name, destination, wait);
    r.held.Close();
    // Not given back now, the note in the run's folder gives it back when the folder goes.
    TakeBackUnpackingName(file, r.path);
    if (unpacked.stopped) return r.Fail(RestoreResult::Stopped);
    std::wstring account = unpacked.Succeeded() ? UnpackedAccount(unpackFolder, r.check.account) : std::wstring();
    if (account.empty()) {
        r.outcome.archiverSays = unpacked.says;
        // The archiver says no more than that it failed; a volume left without the room for what
        // remained to be written (another program may have taken it) says why.
        const int64_t freeNow = FreeBytesFor(r.place.root);
        const uint64_t written = TreeBytes(unpackFolder);
        bool full = freeNow >= 0 && written < total && uint64_t(freeNow) < total - written;
        return r.Fail(RestoreResult::UnpackFailed, std::wstring(), full ? kDiskFull : 0);
    }
    r.incoming = JoinPath(unpackFolder, account);
    return !r.Stopped();
}

// One walk of the unpacked folder serves the comparison with the backup and the carrying after it.
bool CompareWithBackup(Restore& r)
{
    r.watch->EnterStep(JobStep::Comparing);
    std::vector<TreeItem> items;
    TreeFault fault;
    if (!WalkTree(r.incoming, ExcludedFolders(), &items, &fault, r.watch))
        return r.Fail(RestoreResult::UnpackDiffers, std::wstring(), fault.error);
    r.unpacked = IndexTree(std::move(items));
    FirstDifference difference = FirstMissingFromTree(r.check.items, r.unpacked);
    if (difference.kind != Difference::None) return r.Fail(RestoreResult::UnpackDiffers, difference.path);
    return true;
}

// Files only the current account has are given to the unpacked one too, so it ends as an
// unpacking over the account would leave it; the current account itself is kept whole.
bool CarryNewerFiles(Restore& r)
{
    const WidePath current = AccountPath(r.place);
    if (!IsFolder(current)) return true;
    r.watch->EnterStep(JobStep::Carrying);
    TreeFault fault;
    if (CarryMissingEntries(current, r.incoming, r.unpacked, IsCompanionOfRestoredDatabase, &fault, r.watch)) return true;
    return r.Fail(RestoreResult::CarryFailed, PathBelow(current, fault.path), fault.error);
}

// The account folder QQ reads (through a link, where it is one) is the restored folder itself.
bool IsInPlace(const WidePath& readByQq, const FileIdentity& restored)
{
    FileIdentity now;
    return IdentityOf(readByQq, &now) && now == restored;
}

bool SwapIn(Restore& r, const WidePath& dataRoot)
{
    r.watch->EnterStep(JobStep::Swapping);
    // What is moved in, known before: afterwards the folder QQ reads must be that one.
    FileIdentity restored;
    SysStatus known = IdentityOf(r.incoming, &restored);
    if (!known) return r.Fail(RestoreResult::SwapFailed, std::wstring(), known.error);
    r.watch->BeyondStopping();
    const WidePath kept = NextKeptCopy(r.place.root, KeptKind::BeforeRestore, r.check.account);
    SwapPlan plan{AccountPath(r.place), r.incoming, kept, KeptCopyNote(r.path)};
    plan.after.emplace_back(L"account", r.check.account);
    SwapOutcome swapped = SwapFolders(plan, AreaOf(dataRoot), CompletingIn(dataRoot));
    switch (swapped.result) {
    case SwapResult::Done: {
        const WidePath readByQq = JoinPath(dataRoot, r.check.account);
        if (IsInPlace(readByQq, restored)) return true;
        r.outcome.path = ShownPath(readByQq);
        return r.Fail(RestoreResult::NotInPlace);
    }
    case SwapResult::LeftAside: r.outcome.keptAt = plan.aside; return r.Fail(RestoreResult::LeftAside, std::wstring(), swapped.error);
    case SwapResult::NoJournal: return r.Fail(RestoreResult::NoJournal, std::wstring(), swapped.error);
    case SwapResult::NotBegun:
    case SwapResult::PutBack: break;
    }
    return r.Fail(RestoreResult::SwapFailed, std::wstring(), swapped.error);
}

}  // namespace

void FinishInterruptedRestores(const DataFolder& data)
{
    // Most starts find no area at all: no journal, nothing to lock.
    if (data.area.empty() || !IsFolder(data.area)) return;
    DataFolderLock lock;
    if (lock.Take(data.area)) FinishSwapsOf(data);
}

void TidyRestoreArea(const DataFolder& data, const WidePath& root, JobWatch* watch)
{
    // Under the data folder's lock: what is there of another run belongs to one that is over. With
    // the lock held elsewhere, the job that holds it owns the area, and this waits for a later time.
    const WidePath& dataPlace = data.place;
    DataFolderLock lock;
    if (!data.area.empty() && IsFolder(data.area) && lock.Take(data.area)) {
        FinishSwapsOf(data);
        std::vector<WidePath> places = NotedPlaces(dataPlace);
        places.insert(places.begin(), dataPlace);
        if (!root.empty() && !SameName(root, dataPlace)) places.push_back(root);
        for (const WidePath& place : places) {
            if (watch && watch->StopWanted()) return;
            if (!IsFolder(AreaOf(place))) continue;
            ClearAbandonedIn(WorkFolderOf(place), watch);
            RemoveEmptyFolder(WorkFolderOf(place));
            FinishDeleting(place, watch);
            DropOlderKeptCopiesOfEveryAccount(place, watch);
        }
    }
    if (watch && watch->StopWanted()) return;
    ClearAbandonedStaging(watch);
}

RestoreOutcome RestoreBackup(const Text& path, const DataFolder& data, JobWatch& watch)
{
    Restore r;
    DataFolderLock lock;
    if (!TakeLock(lock, data, &r.outcome)) return r.outcome;
    if (!EndQqIfRunning(kRestorePrompt, watch)) return Ended(RestoreResult::Declined);

    r.path = path;
    r.watch = &watch;
    bool done = CheckBackup(r, data) && FindPlace(r, data) && UnpackAside(r) && CompareWithBackup(r) &&
                CarryNewerFiles(r) && SwapIn(r, data.place);
    r.held.Close();
    if (!r.work.empty()) RemoveOwnFolderIn(r.work);
    if (!done) return r.outcome;
    r.outcome.result = RestoreResult::Done;
    r.outcome.account = r.check.account;
    return r.outcome;
}

RestoreOutcome UndoRestore(const Text& account, int choice, const DataFolder& data, JobWatch& watch)
{
    RestoreOutcome outcome;
    DataFolderLock lock;
    if (!TakeLock(lock, data, &outcome)) return outcome;
    outcome.account = account.empty() ? LastRestored(data.place) : account;
    AccountPlace place;
    outcome.placeFault =
        outcome.account.empty() ? PlaceFault::None : FindAccountPlace(data.place, outcome.account, &place);
    if (outcome.placeFault != PlaceFault::None) {
        outcome.result = RestoreResult::Unplaceable;
        return outcome;
    }
    if (!outcome.account.empty()) {
        FinishDeleting(place.root);
        outcome.kept = KeptCopiesOf(place.root, outcome.account);
    }
    if (choice == 0 && !outcome.kept.empty()) {
        outcome.result = RestoreResult::Listed;
        return outcome;
    }
    if (choice < 1 || static_cast<size_t>(choice) > outcome.kept.size()) {
        outcome.result = RestoreResult::NothingToUndo;
        return outcome;
    }
    const KeptCopy chosen = outcome.kept[static_cast<size_t>(choice) - 1];
    if (!EndQqIfRunning(kRestorePrompt, watch)) return Ended(RestoreResult::Declined);
    watch.EnterStep(JobStep::Swapping);
    watch.BeyondStopping();
    outcome.areaRoot = place.root;
    // The account now holds what the newest copy's restore put in, when the newest is a restore's.
    const KeptCopy& newest = outcome.kept.front();
    const Text takenOutFrom = newest.kind == KeptKind::BeforeRestore ? newest.from : Text();
    const WidePath aside = NextKeptCopy(place.root, KeptKind::BeforeUndo, outcome.account);
    SwapPlan plan{AccountPath(place), chosen.path, aside, KeptCopyNote(takenOutFrom)};
    plan.after.emplace_back(L"undo", L"yes");
    SwapOutcome swapped = SwapFolders(plan, data.area, CompletingIn(data.place));
    outcome.error = swapped.error;
    switch (swapped.result) {
    case SwapResult::Done:
        outcome.result = RestoreResult::Done;
        outcome.putBack = chosen;
        return outcome;
    case SwapResult::LeftAside:
        outcome.result = RestoreResult::LeftAside;
        outcome.keptAt = plan.aside;
        return outcome;
    case SwapResult::NoJournal: outcome.result = RestoreResult::NoJournal; return outcome;
    case SwapResult::NotBegun:
    case SwapResult::PutBack: break;
    }
    outcome.result = RestoreResult::SwapFailed;
    return outcome;
}
