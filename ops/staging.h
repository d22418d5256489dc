// Folders of the program's own, one per run below a parent folder (the temporary folder's
// "Brinkvale" for backups, the restore area's work folder for restores), each held by a lock file
// beside it while its run lives, with a note in it of what the run made elsewhere (a second name of
// the user's backup, a partial copy beside a chosen file). A run is over when its lock is free:
// then a later run clears its folder and what the note names, whoever has its process id by now.
#pragma once
#include "sys/sys_job.h"
#include "sys/sys_status.h"
#include "sys/sys_text.h"
#include "sys/sys_wide_path.h"

// This run's name: unique among every run that ever used a folder, not only the running ones.
const std::wstring& OwnRunName();
// This run's folder below parent, made and locked on the first call; empty when it cannot be.
WidePath OwnFolderIn(const WidePath& parent, SysStatus* status = nullptr);
// The folders of runs that are over, with what their notes name; a stop the watch asks for ends
// it between names. A lock that cannot be tried for another reason leaves that folder alone.
void ClearAbandonedIn(const WidePath& parent, JobWatch* watch = nullptr);
// This run's folder goes, what its note names settled first, and its lock with it.
void RemoveOwnFolderIn(const WidePath& parent);

// What a run makes outside its folder, noted in the folder before it is made.
enum class MadeElsewhere {
    Part,     // a partial copy at path: removed
    Link,     // path is a second name of the file of: removed while it still is one
    Renamed,  // the file of was renamed to path: renamed back while of is free
};
SysStatus NoteMadeElsewhere(const WidePath& parent, MadeElsewhere kind, const WidePath& path,
                            const WidePath& of = WidePath());

// The temporary folder + "Brinkvale"; empty when the system names no temporary folder, and
// *status then says why.
WidePath StagingRoot(SysStatus* status = nullptr);
inline WidePath OwnStagingFolder(SysStatus* status = nullptr)
{
    SysStatus found;
    const WidePath root = StagingRoot(&found);
    if (!found) {
        if (status) *status = found;
        return WidePath();
    }
    return OwnFolderIn(root, status);
}
inline void ClearAbandonedStaging(JobWatch* watch = nullptr) { ClearAbandonedIn(StagingRoot(), watch); }
inline void RemoveOwnStagingFolder() { RemoveOwnFolderIn(StagingRoot()); }
