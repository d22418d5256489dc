// Folders of the program's own, one per running process below a parent folder (the temporary
// folder's "Brinkvale" for backups, the restore area's work folder for restores), and the clearing
// of those that an interrupted earlier run left behind.
#pragma once
#include "sys/sys_job.h"
#include "sys/sys_text.h"
#include "sys/sys_wide_path.h"

WidePath OwnFolderIn(const WidePath& parent);   // parent + "\" + this process's id, created
// The folders of processes that no longer run; a stop the watch asks for ends it between names.
void ClearAbandonedIn(const WidePath& parent, JobWatch* watch = nullptr);
void RemoveOwnFolderIn(const WidePath& parent);

// The temporary folder + "Brinkvale": the system gives the temporary folder in the ANSI code page,
// so the archiver can be told any path below it that the program makes.
Text StagingRootText();
inline WidePath StagingRoot() { return WidenPath(StagingRootText()); }
inline WidePath OwnStagingFolder() { return OwnFolderIn(StagingRoot()); }
Text OwnStagingFolderText();  // made, as OwnStagingFolder
inline void ClearAbandonedStaging() { ClearAbandonedIn(StagingRoot()); }
inline void RemoveOwnStagingFolder() { RemoveOwnFolderIn(StagingRoot()); }
