#include "ops/restore.h"

#include <vector>

#include "archiver/archiver.h"
#include "ops/archive_check.h"
#include "ops/data_lock.h"
#include "ops/restore_area.h"
#include "ops/staging.h"
#include "ops/swap.h"
#include "ops/unpacking_file.h"
#include "ops/verify.h"
#include "qq/process_guard.h"
#include "sys/sys_file_io.h"
#include "sys/sys_find.h"
#include "sys/sys_folders.h"
#include "sys/sys_held_file.h"
#include "sys/sys_tree.h"

namespace {

const char* const kRestorePrompt = "检测到您现在正在运行QQ，是否要强制退出QQ后再进行数据还原？";

RestoreOutcome Ended(RestoreResult result)
{
    RestoreOutcome outcome;
    outcome.result = result;
    return outcome;
}

// Room for every byte the archiver will write, with a little over for the file system's own;
// older kept copies make way when there is not, never the newest.
bool HasRoomFor(const WidePath& root, uint64_t bytes, WidePath* spared)
{
    return MakeRoomByOlderCopies(root, bytes + bytes / 100 + (16u << 20), spared);
}

// The account folder the archiver made, by its name on disk, when it made that and nothing else.
std::wstring UnpackedAccount(const WidePath& unpackFolder, const Text& account)
{
    std::vector<FoundEntry> entries;
    if (!ListFolder(unpackFolder, &entries) || entries.size() != 1) return std::wstring();
    const FoundEntry& made = entries[0];
    if (!made.IsFolder() || made.IsLink() || !SameName(made.name, WidenText(account))) return std::wstring();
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
    HeldFile held;
    ArchiveCheck check;
    AccountPlace place;
    WidePath work;
    WidePath incoming;
    TreeIndex unpacked;
    RestoreOutcome outcome;

    bool Fail(RestoreResult result, const std::wstring& file = std::wstring(), uint32_t error = 0)
    {
        outcome.result = error == kStoppedOnRequest ? RestoreResult::Stopped : result;
        if (!file.empty()) outcome.file = JoinPath(WidenText(check.account), file);
        outcome.error = error == kStoppedOnRequest ? 0 : error;
        return false;
    }
    bool Stopped() { return watch->StopWanted() && !Fail(RestoreResult::Stopped); }
};

// Held from the check until the archiver is done: nobody can change what was checked.
bool CheckBackup(Restore& r, const DataFolder& data)
{
    r.watch->EnterStep(JobStep::Checking);
    if (!r.path.empty()) ClearLeftUnpackingNames(r.path);
    if (r.path.empty() || !HoldFile(r.path, &r.held)) return r.Fail(RestoreResult::Unreadable);
    r.check = CheckHeldArchive(r.held, true);
    // A backup this program made holds an account folder; anything else in the data folder (the
    // client's shared folders) is not restored over.
    if (r.check.fault == ArchiveFault::None && !IsAccountFolderName(data, r.check.account))
        r.check.fault = ArchiveFault::NotOneAccount;
    r.outcome.fault = r.check.fault;
    if (r.check.fault == ArchiveFault::Unreadable) return r.Fail(RestoreResult::Unreadable);
    if (r.check.fault != ArchiveFault::None) return r.Fail(RestoreResult::Refused);
    return true;
}

bool FindPlace(Restore& r, const Text& dataRoot)
{
    r.outcome.placeFault = FindAccountPlace(dataRoot, r.check.account, &r.place);
    if (r.outcome.placeFault != PlaceFault::None) return r.Fail(RestoreResult::Unplaceable);
    r.outcome.areaRoot = r.place.root;
    r.work = WorkFolderOf(r.place.root);
    ClearAbandonedIn(r.work);
    MakeFolderChain(r.place.root);
    if (!HasRoomFor(r.place.root, r.check.unpackedBytes, &r.outcome.spared)) return r.Fail(RestoreResult::NoSpace);
    return !r.Stopped();
}

// The checked archive unpacked into the own work folder beside the account.
bool UnpackAside(Restore& r)
{
    r.watch->EnterStep(JobStep::Unpacking);
    UnpackingFile file = GiveUnpackingName(r.path);
    if (file.how == Unpacking::None) return r.Fail(RestoreResult::Unreadable);
    const WidePath unpackFolder = JoinPath(OwnFolderIn(r.work), L"unpack");
    MakeFolder(unpackFolder);
    Text destination;
    ExactAnsiOf(ShownPath(unpackFolder), &destination);  // the place was found nameable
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
    ReleaseHeldFile(r.held);
    TakeBackUnpackingName(file, r.path);
    if (unpacked.stopped) return r.Fail(RestoreResult::Stopped);
    std::wstring made = unpacked.Succeeded() ? UnpackedAccount(unpackFolder, r.check.account) : std::wstring();
    if (made.empty()) {
        r.outcome.archiverSays = unpacked.says;
        return r.Fail(RestoreResult::UnpackFailed);
    }
    r.incoming = JoinPath(unpackFolder, made);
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

bool SwapIn(Restore& r, const WidePath& dataArea)
{
    r.watch->EnterStep(JobStep::Swapping);
    r.watch->BeyondStopping();
    const WidePath kept = NextKeptCopy(r.place.root, KeptKind::BeforeRestore, WidenText(r.check.account));
    SwapPlan plan{AccountPath(r.place), r.incoming, kept};
    SwapOutcome swapped = SwapFolders(plan, dataArea);
    if (IsFolder(kept)) NoteKeptCopy(kept, r.path);
    if (swapped.result == SwapResult::LeftAside) {
        r.outcome.keptAt = plan.aside;
        return r.Fail(RestoreResult::LeftAside, std::wstring(), swapped.error);
    }
    if (swapped.result != SwapResult::Done) return r.Fail(RestoreResult::SwapFailed, std::wstring(), swapped.error);
    return true;
}

}  // namespace

void FinishInterruptedRestores(const Text& dataRoot) { FinishInterruptedSwaps(AreaOf(WidenPath(dataRoot))); }

void TidyRestoreArea(const Text& dataRoot, const WidePath& root, JobWatch* watch)
{
    // Under the data folder's lock, so that a job another copy of the program has begun meanwhile
    // never loses its work or kept copies; with the lock held elsewhere, it waits for a later time.
    // Most starts find no area at all: nothing to lock or tidy then.
    if (root.empty() || !IsFolder(AreaOf(root))) return;
    DataFolderLock lock;
    if (!lock.Take(dataRoot)) return;
    ClearAbandonedIn(WorkFolderOf(root), watch);
    DropOlderKeptCopiesOfEveryAccount(root, watch);
}

RestoreOutcome RestoreBackup(const Text& path, const DataFolder& data, JobWatch& watch)
{
    const Text root = data.root;
    DataFolderLock lock;
    if (!lock.Take(root)) return Ended(RestoreResult::Busy);
    if (!EndQqIfRunning(kRestorePrompt, watch)) return Ended(RestoreResult::Declined);

    Restore r;
    r.path = path;
    r.watch = &watch;
    bool done = CheckBackup(r, data) && FindPlace(r, root) && UnpackAside(r) && CompareWithBackup(r) && CarryNewerFiles(r) &&
                SwapIn(r, AreaOf(WidenPath(root)));
    ReleaseHeldFile(r.held);
    if (!r.work.empty()) RemoveOwnFolderIn(r.work);
    if (!done) return r.outcome;
    NoteLastRestored(WidenPath(root), r.check.account);
    r.outcome.result = RestoreResult::Done;
    r.outcome.account = r.check.account;
    return r.outcome;
}

RestoreOutcome UndoRestore(const Text& account, int choice, const DataFolder& data, JobWatch& watch)
{
    const Text root = data.root;
    RestoreOutcome outcome;
    outcome.account = account.empty() ? LastRestored(WidenPath(root)) : account;
    AccountPlace place;
    outcome.placeFault = outcome.account.empty() ? PlaceFault::None : FindAccountPlace(root, outcome.account, &place);
    if (outcome.placeFault != PlaceFault::None) {
        outcome.result = RestoreResult::Unplaceable;
        return outcome;
    }
    DataFolderLock lock;
    if (!lock.Take(root)) return Ended(RestoreResult::Busy);
    if (!outcome.account.empty()) outcome.kept = KeptCopiesOf(place.root, WidenText(outcome.account));
    if (choice == 0 && !outcome.kept.empty()) {
        outcome.result = RestoreResult::Listed;
        return outcome;
    }
    if (choice < 1 || static_cast<size_t>(choice) > outcome.kept.size()) {
        outcome.result = RestoreResult::NothingToUndo;
        return outcome;
    }
    const WidePath kept = outcome.kept[static_cast<size_t>(choice) - 1].path;
    if (!EndQqIfRunning(kRestorePrompt, watch)) return Ended(RestoreResult::Declined);
    watch.EnterStep(JobStep::Swapping);
    watch.BeyondStopping();
    outcome.areaRoot = place.root;
    const WidePath aside = NextKeptCopy(place.root, KeptKind::BeforeUndo, WidenText(outcome.account));
    SwapPlan plan{AccountPath(place), kept, aside};
    SwapOutcome swapped = SwapFolders(plan, AreaOf(WidenPath(root)));
    if (IsFolder(aside)) NoteKeptCopy(aside, Text());
    outcome.error = swapped.error;
    if (swapped.result == SwapResult::LeftAside) {
        outcome.result = RestoreResult::LeftAside;
        outcome.keptAt = plan.aside;
        return outcome;
    }
    if (swapped.result != SwapResult::Done) {
        outcome.result = RestoreResult::SwapFailed;
        return outcome;
    }
    ForgetKeptCopy(kept);
    outcome.result = RestoreResult::Done;
    return outcome;
}
