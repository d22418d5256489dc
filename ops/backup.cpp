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
    Text source;                    // the folder the archiver packs, as its command line names it
    std::vector<Text> leftOut;      // folders below it that the archiver itself leaves out
    ExcludedFolders walkedWithout;  // the same, as the walk of source leaves them out
    PackedFiles files;              // every file it packs, a few bytes each
    uint64_t bytes = 0;             // of those files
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
    // What is packed is taken as the walk finds it: its paths are never held together.
    const TreeVisit take = [packing](const std::wstring& path, bool isFolder, uint64_t size) {
        AddPackedItem(packing->files, path, isFolder, size);
        packing->bytes += size;
    };
    TreeFault fault;
    bool walked;
    if (present.empty() || LeavesFoldersOut(packing->archiver)) {
        for (const std::wstring& folder : present) packing->leftOut.push_back(folder);
        packing->source = JoinTexts(data.root, account);
        packing->walkedWithout = present;
        walked = WalkTree(accountFolder, present, take, &fault, &watch);
    } else {
        watch.EnterStep(JobStep::TakingAside);
        const WidePath staged = JoinPath(own, account);
        packing->source = ShownPath(staged);
        walked = StageTreeWithout(accountFolder, staged, present, take, &fault, &watch);
    }
    if (walked) {
        SortPackedFiles(packing->files);
        return true;
    }
    *failed = FromFault(account, accountFolder, fault);
    return false;
}

// An archiver that made no archive says little more than its exit code. When a file it was given
// cannot be opened for reading (a program holds it without sharing), the system says which one and
// why; 7-Zip names such a file itself, and carries on without it, which is no backup either.
BackupOutcome WhyPackingFailed(const DataFolder& data, const Text& account, const Packing& packing,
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
    // What was packed, walked again: the first file that cannot be opened.
    std::wstring unreadable;
    SysStatus opened;
    TreeFault fault;
    WalkTree(FullPathOf(packing.source), packing.walkedWithout,
             [&](const std::wstring& path, bool isFolder, uint64_t) {
                 if (isFolder || !unreadable.empty()) return;
                 FileHandle file;
                 opened = OpenForReading(JoinPath(accountFolder, path), &file);
                 if (!opened) unreadable = path;
             },
             &fault);
    if (!unreadable.empty()) return Ended(BackupResult::TakeAsideFailed, account, unreadable, opened.error);
    BackupOutcome outcome = Ended(BackupResult::PackFailed);
    outcome.archiverSays = archiver.says;
    return outcome;
}

// The first packed file in the walk's order that the archive lacks or holds with another size,
// found by walking what was packed again: the verification kept no names. None when that file has
// gone from the tree since.
FirstDifference FirstUnarchived(const Packing& packing)
{
    FirstDifference first;
    TreeFault fault;
    WalkTree(FullPathOf(packing.source), packing.walkedWithout,
             [&](const std::wstring& path, bool isFolder, uint64_t) {
                 if (isFolder || first.kind != Difference::None) return;
                 first.kind = Unmatched(packing.files, path);
                 if (first.kind != Difference::None) first.path = path;
             },
             &fault);
    return first;
}

// The new archive read with the restore's own check, each item compared as it is read with the
// few bytes a packed file has: no list of either side is held.
BackupOutcome VerifyArchive(const Text& archive, const Text& account, Packing& packing)
{
    ArchiveCheck check =
        CheckBackupArchive(FullPathOf(archive), [&](const ArchivedItem& item) { MarkArchived(packing.files, item); });
    if (check.fault != ArchiveFault::None || !TextEquals(check.account, account)) return Ended(BackupResult::NotCheckable);
    if (EveryFileArchived(packing.files)) return Ended(BackupResult::Done);
    FirstDifference first = FirstUnarchived(packing);
    return Ended(first.kind == Difference::SizeDiffers ? BackupResult::FileDiffers : BackupResult::FileMissing, account,
                 first.path);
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
    const uint64_t accountBytes = packing.bytes;
    watch.EnterStep(JobStep::Packing);
    ProgramWait wait;
    wait.watch = &watch;
    wait.measure = [&] { MeasurePacking(own, accountBytes, watch); };
    const Text archive = ArchiveOf(target);
    ArchiverResult packed = CompressFolderWith(packing.archiver, packing.source, target, packing.leftOut, wait);
    if (packed.stopped) return Ended(BackupResult::Stopped);
    if (!packed.Succeeded() || FileSizeOf(FullPathOf(archive)) <= 0)
        return packed.archiverFound && packed.started ? WhyPackingFailed(data, account, packing, packed)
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
