#include "ops/backup.h"

#include "archiver/archiver.h"
#include "ops/staging.h"
#include "qq/data_root.h"
#include "sys/sys_files.h"
#include "sys/sys_tree.h"

static const char* const kPictureFolder = "Image";

// The folder the archiver packs: the account itself, or a staging copy of it without the
// pictures. The copy bears the account's name, so the entry names are the same either way.
static Text FolderToPack(const Text& account, bool skipPictures)
{
    Text accountFolder = JoinTexts(DataRoot(), account);
    if (!skipPictures || !IsFolderPath(JoinTexts(accountFolder, "\\", kPictureFolder))) return accountFolder;
    Text staged = JoinTexts(OwnStagingFolder(), "\\", account);
    if (!StageFolderWithout(accountFolder, staged, kPictureFolder)) return Text();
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
