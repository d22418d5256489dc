// The data folder the window works on: held here from the start to the exit, found afresh around
// each restore, and handed down to qq/ and ops/.
#pragma once
#include "qq/data_root.h"

void InitDataFolder();     // empty
void ReleaseDataFolder();  // its account list, then its root, then its listing
DataFolder& HeldDataFolder();

// A restore a kill interrupted is finished first, in the folder located and in the one the scan
// settles on, so that no account is listed half in place.
DataFolder LocateDataFolder();
bool ScanDataFolder(DataFolder* data);  // false, data unchanged, while a listing is under way
// Located and scanned again into the held value; left as it is while a listing is under way.
void FindDataFolderAfresh();
