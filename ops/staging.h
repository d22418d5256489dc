// Folders of the program's own, one per running process below a parent folder (the temporary
// folder's "Brinkvale" for backups, the restore area in the data folder for restores), and the
// clearing of those that an interrupted earlier run left behind.
#pragma once
#include "sys/sys_text.h"

Text OwnFolderIn(const Text& parent);       // parent + "\" + this process's id, created
void ClearAbandonedIn(const Text& parent);  // the folders of processes that no longer run
void RemoveOwnFolderIn(const Text& parent);

Text StagingRoot();  // temporary folder + "Brinkvale"
inline Text OwnStagingFolder() { return OwnFolderIn(StagingRoot()); }
inline void ClearAbandonedStaging() { ClearAbandonedIn(StagingRoot()); }
inline void RemoveOwnStagingFolder() { RemoveOwnFolderIn(StagingRoot()); }
