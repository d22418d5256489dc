// One backup, restore or undo at a time for a QQ data folder: a file in its ".brinkvale" held open
// without sharing for the length of the job, which no other copy of the program, of any Windows
// user of that folder, can open meanwhile.
#pragma once
#include "sys/sys_file_io.h"
#include "sys/sys_text.h"

// False only when another job holds the folder. A data folder this user cannot write to (a backup
// of a read-only copy) is not locked, and the job goes on.
bool LockDataFolder(const Text& dataRoot, FileHandle* lock);
