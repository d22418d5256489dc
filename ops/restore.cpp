#include "ops/restore.h"

#include <vector>

#include "archiver/archiver.h"
#include "ops/archive_check.h"
#include "ops/restore_area.h"
#include "ops/staging.h"
#include "ops/swap.h"
#include "ops/unpacking_name.h"
#include "qq/data_root.h"
#include "qq/process_guard.h"
#include "sys/sys_files.h"
#include "sys/sys_held_file.h"
#include "sys/sys_paths.h"
#include "sys/sys_tree.h"

namespace {

const char* const kRestorePrompt = "检测到您现在正在运行QQ，是否要强制退出QQ后再进行数据还原？";

// How the archiver gets to see the backup under a ".zip" name: a second name for the same file
// (the user's file never leaves its own name), or, where the volume has no hard links, a rename.
// Where the backup's folder cannot be written at all (a read-only share or disc), or the file is
// held and cannot be renamed, the name is given in the program's staging folder: a link there,
// or a copy of the held, checked bytes.
enum class Unpacking { None, AsIs, Link, Renamed, Staged };

struct UnpackingFile {
    Unpacking how = Unpacking::None;
    Text name;
};

// Second names of this very file are what interrupted restores left behind; taken away before the
// file is held, as a held file's names cannot be removed.
void ClearLeftUnpackingNames(const Text& path)
{
    Text name = UnpackingName(path);
    if (TextEquals(LowerText(name), LowerText(path))) return;
    for (int n = 1; FileExists(name) && n < 1000; ++n) {
        if (IsSameFile(name, path)) RemoveOneName(name);
        name = AlternativeUnpackingName(path, n);
    }
}

UnpackingFile GiveUnpackingName(const Text& path)
{
    ClearAbandonedStaging();
    Text name = UnpackingName(path);
    if (TextEquals(LowerText(name), LowerText(path))) return {Unpacking::AsIs, path};
    // A file that already bears the name is someone's own: it is neither unpacked nor touched.
    for (int n = 1; FileExists(name) && n < 1000; ++n) name = AlternativeUnpackingName(path, n);
    if (FileExists(name)) return {};
    if (MakeHardLink(name, path)) return {Unpacking::Link, name};
    RenameFile(path, name);
    if (FileExists(name) && !FileExists(path)) return {Unpacking::Renamed, name};
    if (FileExists(name)) return {};

    // The own staging folder was emptied above with the abandoned ones: the name is free.
    Text staged = JoinTexts(OwnStagingFolder(), "\\", FileNamePart(UnpackingName(path)));
    if (MakeHardLink(staged, path) || CopyToNewFile(path, staged)) return {Unpacking::Staged, staged};
    RemoveOwnStagingFolder();
    return {};
}

void TakeBackUnpackingName(const UnpackingFile& file, const Text& path)
{
    if (file.how == Unpacking::Link) RemoveOneName(file.name);
    if (file.how == Unpacking::Renamed) RenameFile(file.name, path);
    if (file.how == Unpacking::Staged) RemoveOwnStagingFolder();
}

// Room for every byte the archiver will write, with a little over for the file system's own.
bool HasRoomFor(const Text& dataRoot, uint64_t bytes)
{
    int64_t free = FreeBytesFor(dataRoot);
    uint64_t needed = bytes + bytes / 100 + (16u << 20);
    return free < 0 || uint64_t(free) >= needed;
}

// The account folder the archiver made, by its name on disk, when it made that and nothing else.
Text UnpackedAccount(const Text& unpackFolder, const Text& account)
{
    std::vector<FolderEntry> entries;
    if (!ListFolderEntries(unpackFolder, &entries) || entries.size() != 1) return Text();
    const FolderEntry& made = entries[0];
    if (!made.isFolder || made.isLink || !TextEquals(LowerText(made.name), LowerText(account))) return Text();
    return made.name;
}

RestoreOutcome Ended(RestoreResult result, ArchiveFault fault = ArchiveFault::None, const Text& account = Text())
{
    RestoreOutcome outcome;
    outcome.result = result;
    outcome.fault = fault;
    outcome.account = account;
    return outcome;
}

// The checked archive unpacked into the own work folder; *incoming is the account folder it made.
RestoreResult UnpackAside(const Text& path, HeldFile& held, const Text& account, const Text& work, Text* incoming)
{
    UnpackingFile file = GiveUnpackingName(path);
    if (file.how == Unpacking::None) {
        ReleaseHeldFile(held);
        return RestoreResult::Unreadable;
    }
    Text unpackFolder = JoinTexts(OwnFolderIn(work), "\\unpack");
    MakeFolder(unpackFolder);
    ArchiverResult unpacked = ExtractArchive(file.name, unpackFolder);
    ReleaseHeldFile(held);
    TakeBackUnpackingName(file, path);
    Text made = unpacked.Succeeded() ? UnpackedAccount(unpackFolder, account) : Text();
    if (made.empty()) return RestoreResult::UnpackFailed;
    *incoming = JoinTexts(unpackFolder, "\\", made);
    return RestoreResult::Done;
}

// The unpacked account takes the place of the current one, which is kept whole; files only the
// current one had are given to the new one too, so it ends as an unpacking over it would leave it.
RestoreResult SwapInAccount(const Text& root, const Text& account, const Text& incoming)
{
    const Text target = JoinTexts(root, account);
    if (IsFolderPath(target) && !LinkMissingEntries(target, incoming)) return RestoreResult::SwapFailed;
    const Text kept = KeptFolder(root, KeptKind::BeforeRestore, account);
    SwapPlan plan{root, account, incoming, NextKeptCopy(kept)};
    if (SwapFolders(plan) != SwapResult::Done) return RestoreResult::SwapFailed;
    NoteLastRestored(root, account);
    return RestoreResult::Done;
}

}  // namespace

void FinishInterruptedRestores() { FinishInterruptedSwaps(); }

void TidyRestoreArea()
{
    ClearAbandonedIn(RestoreWork(DataRoot()));
    DropOlderKeptCopiesOfEveryAccount(DataRoot());
}

RestoreOutcome RestoreBackup(const Text& path)
{
    FinishInterruptedRestores();
    LocateDataRoot();
    ScanAccounts();
    if (!EndQqIfRunning(kRestorePrompt)) return Ended(RestoreResult::Declined);
    const Text root = DataRoot();
    const Text work = RestoreWork(root);
    ClearAbandonedIn(work);

    // Held from the check until the archiver is done: nobody can change what was checked.
    HeldFile held;
    if (!path.empty()) ClearLeftUnpackingNames(path);
    if (path.empty() || !HoldFile(path, &held)) return Ended(RestoreResult::Unreadable);
    ArchiveCheck check = CheckHeldArchive(held);
    // A backup this program made holds an account folder; anything else in the data folder
    // (the client's shared folders) is not restored over.
    if (check.fault == ArchiveFault::None && !IsAccountFolderName(check.account))
        check.fault = ArchiveFault::NotOneAccount;
    if (check.fault != ArchiveFault::None) {
        ReleaseHeldFile(held);
        return Ended(check.fault == ArchiveFault::Unreadable ? RestoreResult::Unreadable : RestoreResult::Refused,
                     check.fault);
    }
    MakeFolderChain(FolderPart(root));
    if (!HasRoomFor(root, check.unpackedBytes)) {
        ReleaseHeldFile(held);
        return Ended(RestoreResult::NoSpace);
    }

    Text incoming;
    RestoreResult result = UnpackAside(path, held, check.account, work, &incoming);
    if (result == RestoreResult::Done) result = SwapInAccount(root, FileNamePart(incoming), incoming);
    RemoveOwnFolderIn(work);
    if (result != RestoreResult::Done) return Ended(result);
    // Found afresh, so that the account list holds the account the restore made.
    LocateDataRoot();
    ScanAccounts();
    return Ended(RestoreResult::Done, ArchiveFault::None, FileNamePart(incoming));
}

RestoreOutcome UndoRestore(const Text& account)
{
    FinishInterruptedRestores();
    LocateDataRoot();
    ScanAccounts();
    const Text root = DataRoot();
    const Text name = account.empty() ? LastRestored(root) : account;
    const Text kept = name.empty() ? Text() : NewestKeptCopy(KeptFolder(root, KeptKind::BeforeRestore, name));
    if (kept.empty()) return Ended(RestoreResult::NothingToUndo, ArchiveFault::None, name);
    if (!EndQqIfRunning(kRestorePrompt)) return Ended(RestoreResult::Declined);
    const Text keptBeforeUndo = KeptFolder(root, KeptKind::BeforeUndo, name);
    SwapPlan plan{root, name, kept, NextKeptCopy(keptBeforeUndo)};
    if (SwapFolders(plan) != SwapResult::Done) return Ended(RestoreResult::SwapFailed, ArchiveFault::None, name);
    LocateDataRoot();
    ScanAccounts();
    return Ended(RestoreResult::Done, ArchiveFault::None, name);
}
