#include "ops/unpacking_file.h"

#include "ops/staging.h"
#include "ops/unpacking_name.h"
#include "sys/sys_file_io.h"
#include "sys/sys_folders.h"
#include "sys/sys_paths.h"

void ClearLeftUnpackingNames(const Text& path)
{
    Text name = UnpackingName(path);
    if (TextEquals(LowerText(name), LowerText(path))) return;
    for (int n = 1; PathExists(FullPathOf(name)) && n < 1000; ++n) {
        if (IsSameFile(FullPathOf(name), FullPathOf(path))) RemoveOneName(FullPathOf(name));
        name = AlternativeUnpackingName(path, n);
    }
}

UnpackingFile GiveUnpackingName(const Text& path, const WidePath& notesIn)
{
    ClearAbandonedStaging();
    Text name = UnpackingName(path);
    if (TextEquals(LowerText(name), LowerText(path))) return {Unpacking::AsIs, path};
    // A file that already bears the name is someone's own: it is neither unpacked nor touched.
    for (int n = 1; PathExists(FullPathOf(name)) && n < 1000; ++n) name = AlternativeUnpackingName(path, n);
    if (PathExists(FullPathOf(name))) return {};
    const WidePath wideName = FullPathOf(name), widePath = FullPathOf(path);
    // Noted before it is made: a note of a name never made is harmless, a name made unnoted is not.
    if (!NoteMadeElsewhere(notesIn, MadeElsewhere::Link, wideName, widePath)) return {};
    if (MakeHardLink(wideName, widePath)) return {Unpacking::Link, name};
    if (!NoteMadeElsewhere(notesIn, MadeElsewhere::Renamed, wideName, widePath)) return {};
    if (MoveWithinVolume(widePath, wideName)) return {Unpacking::Renamed, name};

    // The own staging folder was emptied above with the abandoned ones: the name is free.
    const WidePath own = OwnStagingFolder();
    if (own.empty()) return {};
    const WidePath staged = JoinPath(own, FileNamePart(UnpackingName(path)));
    if (MakeHardLink(staged, widePath) || CopyToNewFile(widePath, staged)) return {Unpacking::Staged, ShownPath(staged)};
    RemoveOwnStagingFolder();
    return {};
}

SysStatus TakeBackUnpackingName(const UnpackingFile& file, const Text& path)
{
    switch (file.how) {
    case Unpacking::Link: return RemoveOneName(FullPathOf(file.name));
    case Unpacking::Renamed: return MoveWithinVolume(FullPathOf(file.name), FullPathOf(path));
    case Unpacking::Staged: RemoveOwnStagingFolder(); return Worked();
    case Unpacking::None:
    case Unpacking::AsIs: break;
    }
    return Worked();
}
