// One account folder packed into a backup file the user named: the pictures left out on request
// without changing the account, and an earlier file at that path replaced only by a finished one.
#pragma once
#include "sys/sys_text.h"

enum class BackupResult { Done, PackFailed, MoveFailed };

// account: a folder name below DataRoot; backupFile: the full path the user chose.
BackupResult BackupAccount(const Text& account, bool skipPictures, const Text& backupFile);
