#include "ops/backup.h"

#include "archiver/archiver.h"
#include "ops/staging.h"
#include "qq/data_root.h"
#include "sys/sys_files.h"
#include "sys/sys_tree.h"

// The chat pictures of each client: the old one's, and the current one's (a folder per month).
// Faces, videos, received files and the message databases stay in the backup.
static const char* const kPictureFolders[] = {"Image", "nt_qq\\nt_data\\Pic"};

// The folder the archiver packs: the account itself, or a staging copy of it without the
// pictures. The copy bears the account's name, so the entry names are the same either way.
static Text FolderToPack(const Text& account, bool skipPictures)
{
    Text accountFolder = JoinTexts(DataRoot(), account);
    if (!skipPictures) return accountFolder;
    TextList present;
    for (const char* folder : kPictureFolders)
        if (IsFolderPath(JoinTexts(accountFolder, "\\", folder))) ListAppend(present, folder);
    if (ListCount(present) == 0) return accountFolder;
    Text staged = JoinTexts(OwnStagingFolder(), "\\", account);
    if (!StageFolderWithout(accountFolder, staged, present)) return Text();
    return staged;
}

BackupResult BackupAccount(const Text& account, bool skipPictures, const Text& backupFile)
{
    ClearAbandonedStaging();
    const Text target = JoinTexts(GetSpecialFolder(TemporaryFolder), account);
    const Text archive = ArchiveOf(target);
    Text source = FolderToPack(account, skipPictures);
    ArchiverResult packed;
    if (!source.empty()) packed = CompressFolder(source, target);
    RemoveOwnStagingFolder();

    if (!packed.Succeeded() || FileSizeOf(archive) <= 0) {
        RemoveFile(archive);
        return BackupResult::PackFailed;
    }
    if (!MoveFileReplacing(archive, backupFile)) {
        RemoveFile(archive);
        return BackupResult::MoveFailed;
    }
    return BackupResult::Done;
}
