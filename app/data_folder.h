// The data folder the window works on: found by the start's job and afresh by the jobs around each
// restore, held by the window from its start to the exit, and handed down to qq/ and ops/.
#pragma once
#include "qq/data_root.h"

void ReleaseDataFolder(DataFolder* data);  // its account list, then its root, then its listing

// Located and its accounts listed, a restore a kill interrupted finished first in the folder
// located and in the one the scan settles on, so that no account is listed half in place. Touches
// nothing the window holds: a job's thread calls these.
DataFolder LocateDataFolder();
void ScanDataFolder(DataFolder* data);
DataFolder FindDataFolder();  // both
