#include "ops/restore.h"

#include "archiver/archiver.h"
#include "ops/staging.h"
#include "ops/unpacking_name.h"
#include "qq/data_root.h"
#include "qq/process_guard.h"
#include "sys/sys_files.h"
#include "sys/sys_paths.h"
#include "sys/sys_tree.h"

namespace {

// How the archiver gets to see the backup under a ".zip" name: a second name for the same file
// (the user's file never leaves its own name), or, where the volume has no hard links, a rename.
// Where the backup's folder cannot be written at all (a read-only share or disc), the name is
// given in the program's staging folder: a link there, or a copy.
enum class Unpacking { None, AsIs, Link, Renamed, Staged };

struct UnpackingFile {
    Unpacking how = Unpacking::None;
    Text name;
};

UnpackingFile GiveUnpackingName(const Text& path)
{
    ClearAbandonedStaging();
    Text name = UnpackingName(path);
    if (TextEquals(LowerText(name), LowerText(path))) return {Unpacking::AsIs, path};
    // A second name of this very file is what an interrupted restore left behind.
    if (FileExists(name) && IsSameFile(name, path)) RemoveOneName(name);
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

bool IsListed(const TextList& list, const Text& name)
{
    for (int i = 1; i <= ListCount(list); ++i)
        if (TextEquals(ListAt(list, i), name)) return true;
    return false;
}

// The account just restored: the one the file is named after (the save dialog proposes the
// account's name), else one that was not there before; empty when neither is found.
Text RestoredAccount(const TextList& before, const Text& path)
{
    const TextList& after = AccountList();
    Text stem = WithoutExtension(FileNamePart(path));
    if (IsListed(after, stem)) return stem;
    for (int i = 1; i <= ListCount(after); ++i)
        if (!IsListed(before, ListAt(after, i))) return ListAt(after, i);
    return Text();
}

}  // namespace

RestoreOutcome RestoreBackup(const Text& path)
{
    RestoreOutcome outcome;
    LocateDataRoot();
    ScanAccounts();
    if (!EndQqIfRunning("检测到您现在正在运行QQ，是否要强制退出QQ后再进行数据还原？")) return outcome;

    UnpackingFile file;
    if (!path.empty() && FileSizeOf(path) >= 0) file = GiveUnpackingName(path);
    if (file.how == Unpacking::None) {
        outcome.result = RestoreResult::Unreadable;
        return outcome;
    }
    const TextList before = AccountList();
    ArchiverResult unpacked = ExtractArchive(file.name, DataRoot());
    TakeBackUnpackingName(file, path);
    if (!unpacked.Succeeded()) {
        outcome.result = RestoreResult::UnpackFailed;
        return outcome;
    }
    // Found afresh, so that the account list holds what the unpacking made.
    LocateDataRoot();
    ScanAccounts();
    outcome.result = RestoreResult::Done;
    outcome.account = RestoredAccount(before, path);
    return outcome;
}
