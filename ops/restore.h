// A backup file put in place of its account's folder, from the Restore button or an opened ".qq"
// file: checked before any archiver sees it, unpacked aside, compared with its backup, swapped in
// whole, and what it replaced kept; and the undo that puts that back.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "ops/account_place.h"
#include "ops/backup_entries.h"
#include "ops/restore_area.h"
#include "qq/data_root.h"
#include "sys/sys_job.h"
#include "sys/sys_text.h"

enum class RestoreResult {
    Done,
    Declined,       // QQ runs and the user chose not to end it
    Stopped,        // the user asked the job to stop; everything is as before
    Busy,           // another backup, restore or undo of this data folder is running
    LockFailed,     // the data folder's lock could not be taken: see error
    Unreadable,     // the file cannot be read
    Refused,        // the archive check refused it: see fault
    Unplaceable,    // the account folder is a link that cannot be restored into: see placeFault
    NoSpace,        // the volume cannot hold the unpacked backup
    UnpackFailed,   // the archiver did not unpack it
    UnpackDiffers,  // what it unpacked is not what the backup holds: see file
    CarryFailed,    // a file only the current account has could not be kept: see file and error
    NoJournal,      // the swap's journal could not be written: nothing was renamed; see error
    SwapFailed,     // the account folder could not be replaced; it is as it was
    LeftAside,      // the account folder could be neither replaced nor put back: it is at keptAt
    PathUnusable,   // a folder the job needs cannot be named or made; nothing changed: see path and error
    NotInPlace,     // the swap ended, but the account folder QQ reads is not the restored one: see path
    NothingToUndo,  // no kept copy of the account (or none with the number asked for)
    Listed,         // an undo without a number: the kept copies are in kept
};

struct RestoreOutcome {
    RestoreResult result = RestoreResult::Declined;
    ArchiveFault fault = ArchiveFault::None;
    PlaceFault placeFault = PlaceFault::None;
    Text account;        // the account the restore or undo put in place
    std::wstring file;   // the file the failure is about, as "account\path"
    uint32_t error = 0;  // the system's reason, when the system gave one
    std::wstring archiverSays;  // UnpackFailed: the archiver's own words, when it gave them
    WidePath keptAt;     // where the account folder is when it was left aside
    WidePath areaRoot;   // the folder beside which the restore worked and kept what it replaced
    WidePath spared;     // NoSpace: the newest kept copy, which only the user removes
    std::vector<KeptCopy> removed;  // kept copies removed to make room, whatever the end
    std::vector<KeptCopy> kept;     // Listed: the account's kept copies, newest first
    KeptCopy putBack;               // an undo's Done: the copy that is the account now
    std::wstring path;              // PathUnusable, NotInPlace: the path, as the user reads it
};

// data: the data folder as the caller found it just before, its interrupted restores finished.
RestoreOutcome RestoreBackup(const Text& path, const DataFolder& data, JobWatch& watch);

// Puts back a kept copy of the account (of the last restore, when none is named): choice 1 is the
// newest, 2 the one before it; choice 0 only lists them. What it takes out is kept in turn.
RestoreOutcome UndoRestore(const Text& account, int choice, const DataFolder& data, JobWatch& watch);

// A restore or undo a power cut interrupted is finished or dropped, in the data folder, with the
// notes its own run would have written; nothing while another job holds the folder.
void FinishInterruptedRestores(const DataFolder& data);
// What ended runs left, judged by their locks alone: first the interrupted restores finished,
// then, beside the data folder, beside root (where a linked account folder leads) and in every
// place a restore noted, their work folders, the removals of kept copies they began, and of each
// account's kept copies the oldest beyond the number kept; last the temporary folders of ended
// runs with the second names and partial copies they noted. A restore leaves this until the user
// has read how it went; every start runs it. A stop the watch asks for ends it between names.
void TidyRestoreArea(const DataFolder& data, const WidePath& root, JobWatch* watch = nullptr);
