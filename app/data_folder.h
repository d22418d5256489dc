// The data folder the window works on: held here from the start to the exit, found afresh by the
// jobs around each restore, and handed down to qq/ and ops/.
#pragma once
#include "qq/data_root.h"

void InitDataFolder();     // empty
void ReleaseDataFolder();  // its account list, then its root, then its listing
DataFolder& HeldDataFolder();  // the GUI thread's

// Located and its accounts listed, a restore a kill interrupted finished first in the folder
// located and in the one the scan settles on, so that no account is listed half in place. Touches
// nothing held here: a job's thread calls these.
DataFolder LocateDataFolder();
void ScanDataFolder(DataFolder* data);
DataFolder FindDataFolder();  // both
