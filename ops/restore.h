// A backup file put in place of its account's folder, from the Restore button or an opened ".qq"
// file: checked before any archiver sees it, unpacked aside, swapped in whole, and what it
// replaced kept until that account's next restore; and the undo that puts that back.
#pragma once
#include "ops/backup_entries.h"
#include "sys/sys_text.h"

enum class RestoreResult {
    Done,
    Declined,       // QQ runs and the user chose not to end it
    Unreadable,     // the file cannot be read
    Refused,        // the archive check refused it: see fault
    NoSpace,        // the data folder's volume cannot hold the unpacked backup
    UnpackFailed,   // the archiver did not unpack it whole
    SwapFailed,     // the account folder could not be replaced; it is as it was
    NothingToUndo,  // no kept copy of the account
};

struct RestoreOutcome {
    RestoreResult result = RestoreResult::Declined;
    ArchiveFault fault = ArchiveFault::None;
    Text account;  // the account the restore or undo put in place
};

RestoreOutcome RestoreBackup(const Text& path);

// Puts back what the last restore of the account (of the last restore, when none is named)
// replaced; what it takes out is kept in turn.
RestoreOutcome UndoRestore(const Text& account);

// At a start: a restore a kill interrupted is finished or dropped.
void FinishInterruptedRestores();
// In the current data folder: the work folders of runs that ended cleared, and of each account's
// kept copies all but the newest. A restore leaves this until the user has read how it went, as
// taking away a whole replaced account can take a while.
void TidyRestoreArea();
