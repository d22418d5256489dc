#include "ops/unpacking_file.h"

#include "ops/staging.h"
#include "ops/unpacking_name.h"
#include "sys/sys_file_io.h"
#include "sys/sys_files.h"
#include "sys/sys_paths.h"
#include "sys/sys_wide_path.h"

void ClearLeftUnpackingNames(const Text& path)
{
    Text name = UnpackingName(path);
    if (TextEquals(LowerText(name), LowerText(path))) return;
    for (int n = 1; FileExists(name) && n < 1000; ++n) {
        if (IsSameFile(WidenPath(name), WidenPath(path))) RemoveOneName(WidenPath(name));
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
    if (MakeHardLink(WidenPath(name), WidenPath(path))) return {Unpacking::Link, name};
    RenameFile(path, name);
    if (FileExists(name) && !FileExists(path)) return {Unpacking::Renamed, name};
    if (FileExists(name)) return {};

    // The own staging folder was emptied above with the abandoned ones: the name is free. Its
    // path is the temporary folder's, which the system gives in the ANSI code page.
    Text staged = JoinTexts(OwnStagingFolderText(), "\\", FileNamePart(UnpackingName(path)));
    if (MakeHardLink(WidenPath(staged), WidenPath(path)) || CopyToNewFile(WidenPath(path), WidenPath(staged)))
        return {Unpacking::Staged, staged};
    RemoveOwnStagingFolder();
    return {};
}

void TakeBackUnpackingName(const UnpackingFile& file, const Text& path)
{
    if (file.how == Unpacking::Link) RemoveOneName(WidenPath(file.name));
    if (file.how == Unpacking::Renamed) RenameFile(file.name, path);
    if (file.how == Unpacking::Staged) RemoveOwnStagingFolder();
}
