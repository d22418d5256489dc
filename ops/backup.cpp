#include "ops/backup.h"

#include <vector>

#include "archiver/archiver.h"
#include "ops/archive_check.h"
#include "ops/data_lock.h"
#include "ops/staging.h"
#include "ops/verify.h"
#include "sys/sys_file_io.h"
#include "sys/sys_files.h"
#include "sys/sys_find.h"
#include "sys/sys_folders.h"
#include "sys/sys_paths.h"
#include "sys/sys_tree.h"

namespace {

// The chat pictures of each client: the old one's, and the current one's (a folder per month).
// Faces, videos, received files and the message databases stay in the backup.
const wchar_t* const kPictureFolders[] = {L"Image", L"nt_qq\\nt_data\\Pic"};

struct Packing {
    ArchiverKind archiver = ArchiverKind::None;
    Text source;                  // the folder the archiver packs, as its command line names it
    std::vector<Text> leftOut;    // folders below it that the archiver itself leaves out
    std::vector<TreeItem> items;  // every file and folder it packs
};

BackupOutcome Ended(BackupResult result, const Text& account = Text(), const std::wstring& path = std::wstring(),
                    uint32_t error = 0)
{
    BackupOutcome outcome;
    outcome.result = result;
    if (!path.empty()) outcome.file = JoinPath(account, path);
    outcome.error = error;
    return outcome;
}

BackupOutcome FromFault(const Text& account, const WidePath& accountFolder, const TreeFault& fault)
{
    if (fault.error == kStoppedOnRequest) return Ended(BackupResult::Stopped);
    // Named as the user knows it: below the account, not below the program's own copy.
    return Ended(BackupResult::TakeAsideFailed, account, PathBelow(accountFolder, fault.path), fault.error);
}

// What the archiver packs: the account itself, told which folders to leave out when it can be,
// or else a copy of it aside without the pictures. The copy bears the account's name, so the entry
// names are the same either way; a folder linked into the account is in it as a folder of its own,
// as the archiver would pack it from the account.
bool PrepareSource(const DataFolder& data, const Text& account, bool skipPictures, const WidePath& own,
                   JobWatch& watch, Packing* packing, BackupOutcome* failed)
{
    const WidePath accountFolder = JoinPath(data.place, account);
    ExcludedFolders present;
    if (skipPictures)
        for (const wchar_t* folder : kPictureFolders)
            if (IsFolder(JoinPath(accountFolder, folder))) present.push_back(folder);
    TreeFault fault;
    if (present.empty() || LeavesFoldersOut(packing->archiver)) {
        for (const std::wstring& folder : present) packing->leftOut.push_back(folder);
        packing->source = JoinTexts(data.root, account);
        if (WalkTree(accountFolder, present, &packing->items, &fault, &watch)) return true;
    } else {
        watch.EnterStep(JobStep::TakingAside);
        const WidePath staged = JoinPath(own, account);
        packing->source = ShownPath(staged);
        if (StageTreeWithout(accountFolder, staged, present, &packing->items, &fault, &watch)) return true;
    }
    *failed = FromFault(account, accountFolder, fault);
    return false;
}

// An archiver that made no archive says little more than its exit code. When a file it was given
// cannot be opened for reading (a program holds it without sharing), the system says which one and
// why; 7-Zip names such a file itself, and carries on without it, which is no backup either.
BackupOutcome WhyPackingFailed(const DataFolder& data, const Text& account, const std::vector<TreeItem>& packed,
                               const ArchiverResult& archiver)
{
    const WidePath accountFolder = JoinPath(data.place, account);
    if (!archiver.warnedFile.empty()) {
        const std::wstring file = PathBelow(accountFolder, LongPathForm(archiver.warnedFile));
        FileHandle handle;
        SysStatus opened = OpenForReading(JoinPath(accountFolder, file), &handle);
        BackupOutcome outcome = Ended(BackupResult::TakeAsideFailed, account, file, opened.error);
        if (opened) outcome.archiverSays = archiver.says;  // readable again: its own reason then
        return outcome;
    }
    for (const TreeItem& item : packed) {
        if (item.isFolder) continue;
        FileHandle file;
        SysStatus opened = OpenForReading(JoinPath(accountFolder, item.path), &file);
        if (!opened) return Ended(BackupResult::TakeAsideFailed, account, item.path, opened.error);
    }
    BackupOutcome outcome = Ended(BackupResult::PackFailed);
    outcome.archiverSays = archiver.says;
    return outcome;
}

// The packed file of that name, found again by walking what was packed; empty when it is gone.
std::wstring PackedPathOf(const Text& source, uint64_t nameHash)
{
    std::vector<TreeItem> items;
    TreeFault fault;
    WalkTree(FullPathOf(source), ExcludedFolders(), &items, &fault);
    for (const TreeItem& item : items)
        if (!item.isFolder && NameHash(item.path) == nameHash) return item.path;
    return std::wstring();
}

// The new archive read with the restore's own check, each item compared as it is read with a few
// bytes a packed file: the walk's list goes first, so the two whole lists are never held at once.
BackupOutcome VerifyArchive(const Text& archive, const Text& account, Packing& packing)
{
    PackedFiles files = IndexPackedFiles(packing.items);
    std::vector<TreeItem>().swap(packing.items);
    ArchiveCheck check = CheckBackupArchive(FullPathOf(archive), [&](const ArchivedItem& item) { MarkArchived(files, item); });
    if (check.fault != ArchiveFault::None || !TextEquals(check.account, account)) return Ended(BackupResult::NotCheckable);
    const PackedFile* unmatched = FirstUnmatched(files);
    if (!unmatched) return Ended(BackupResult::Done);
    return Ended(unmatched->seen == Difference::Missing ? BackupResult::FileMissing : BackupResult::FileDiffers, account,
                 PackedPathOf(packing.source, unmatched->nameHash));
}

// The archive's bytes so far against the account's: the archiver writes into the own folder, under
// whatever names it likes, and the account's copy there is a folder.
void MeasurePacking(const WidePath& own, uint64_t accountBytes, JobWatch& watch)
{
    std::vector<FoundEntry> entries;
    ListFolder(own, &entries);
    uint64_t written = 0;
    for (const FoundEntry& entry : entries) {
        int64_t size = entry.IsFolder() ? -1 : FileSizeOf(JoinPath(own, entry.name));
        if (size > 0) written += static_cast<uint64_t>(size);
    }
    watch.Progress(written < accountBytes ? written : accountBytes, accountBytes);
}

BackupOutcome PackAndVerify(const DataFolder& data, const Text& account, bool skipPictures, const WidePath& own,
                            JobWatch& watch)
{
    Packing packing;
    packing.archiver = ChosenArchiver();
    BackupOutcome outcome;
    if (!PrepareSource(data, account, skipPictures, own, watch, &packing, &outcome)) return outcome;
    const Text target = JoinTexts(ShownPath(own), L"\\", account);
    uint64_t accountBytes = 0;
    for (const TreeItem& item : packing.items) accountBytes += item.size;
    watch.EnterStep(JobStep::Packing);
    ProgramWait wait;
    wait.watch = &watch;
    wait.measure = [&] { MeasurePacking(own, accountBytes, watch); };
    const Text archive = ArchiveOf(target);
    ArchiverResult packed = CompressFolderWith(packing.archiver, packing.source, target, packing.leftOut, wait);
    if (packed.stopped) return Ended(BackupResult::Stopped);
    if (!packed.Succeeded() || FileSizeOf(FullPathOf(archive)) <= 0)
        return packed.archiverFound && packed.started ? WhyPackingFailed(data, account, packing.items, packed)
                                                      : Ended(BackupResult::PackFailed);
    watch.EnterStep(JobStep::Verifying);
    return VerifyArchive(archive, account, packing);
}

BackupOutcome Unusable(const std::wstring& path, uint32_t error)
{
    BackupOutcome outcome = Ended(BackupResult::PathUnusable, Text(), std::wstring(), error);
    outcome.path = path;
    return outcome;
}

}  // namespace

BackupOutcome BackupAccount(const DataFolder& data, const Text& account, bool skipPictures, const Text& backupFile,
                            JobWatch& watch)
{
    const uint32_t kInvalidName = 123;  // ERROR_INVALID_NAME
    if (data.place.empty()) return Unusable(data.root, kInvalidName);
    const WidePath destination = FullPathOf(backupFile);
    if (destination.empty()) return Unusable(backupFile, kInvalidName);
    DataFolderLock lock;
    SysStatus locked = lock.Take(data.area);
    if (!locked)
        return locked.error == kLockHeldByAnother ? Ended(BackupResult::Busy)
                                                  : Ended(BackupResult::LockFailed, Text(), std::wstring(), locked.error);
    ClearAbandonedStaging();
    // The archive is made in the program's own folder, so that whatever the archiver writes there
    // goes with the folder when the job ends, finished, failed or stopped.
    SysStatus made;
    const WidePath own = OwnStagingFolder(&made);
    if (!made) {
        SysStatus found;
        const WidePath root = StagingRoot(&found);
        return Unusable(found ? ShownPath(root) : Text(L"%TEMP%"), made.error);
    }
    const Text archive = ArchiveOf(JoinTexts(ShownPath(own), L"\\", account));
    BackupOutcome outcome = PackAndVerify(data, account, skipPictures, own, watch);
    if (outcome.result == BackupResult::Done) {
        watch.EnterStep(JobStep::Saving);
        // The earlier file at that path is replaced in one step, or stays: no half state to stop in.
        watch.BeyondStopping();
        // A copy to another drive is made beside the chosen file first: noted in the run's own
        // folder, so that after a power cut a later run removes it.
        const WidePath partial = JoinPath(ParentOf(destination), L"~brinkvale-" + OwnRunName() + L".part");
        SysStatus moved = NoteMadeElsewhere(StagingRoot(), MadeElsewhere::Part, partial);
        if (moved) moved = MoveFileReplacing(FullPathOf(archive), destination, partial);
        if (!moved) outcome = Ended(BackupResult::MoveFailed, Text(), std::wstring(), moved.error);
    }
    RemoveOwnStagingFolder();
    return outcome;
}
