// A backup file unpacked over QQ's data folder, from the Restore button or an opened ".qq" file:
// the data root found afresh, QQ ended first, and the user's file never left under another name.
#pragma once
#include "sys/sys_text.h"

enum class RestoreResult { Done, Declined, Unreadable, UnpackFailed };

struct RestoreOutcome {
    RestoreResult result = RestoreResult::Declined;
    Text account;  // the account the restore brought back, when it is known
};

RestoreOutcome RestoreBackup(const Text& path);
