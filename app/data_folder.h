// The data folder the window works on: held here from the start to the exit, found afresh around
// each restore, and handed down to qq/ and ops/.
#pragma once
#include "qq/data_root.h"

void InitDataFolder();     // empty
void ReleaseDataFolder();  // its account list, then its root, then its listing
DataFolder& HeldDataFolder();

// Located and scanned again; a restore a kill interrupted is finished first, in the folder
// located and in the one the scan settled on, so that no account is listed half in place. Left as
// it is while a listing is already under way.
void FindDataFolderAfresh();
