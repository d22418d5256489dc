// One account folder packed into a backup file the user named: the pictures left out on request
// without changing the account, the new backup compared with what was packed, and an earlier file
// at that path replaced only by a finished, whole one.
#pragma once
#include <cstdint>
#include <string>
#include "qq/data_root.h"
#include "sys/sys_job.h"
#include "sys/sys_text.h"

enum class BackupResult {
    Done,
    Stopped,          // the user asked the job to stop; everything is as before
    Busy,             // another backup, restore or undo of this data folder is running
    PathUnusable,     // a folder the job needs cannot be named or made: see path and error
    LockFailed,       // the data folder's lock could not be taken: see error
    TakeAsideFailed,  // a file or folder of the account could not be read or taken aside
    PackFailed,       // the archiver made no archive
    NotCheckable,     // the archive it made is not one the restore would accept
    FileMissing,      // the archive lacks a file of the account
    FileDiffers,      // the archive holds a file of the account with another size
    MoveFailed,       // the finished backup could not be put at the chosen path
};

struct BackupOutcome {
    BackupResult result = BackupResult::Done;
    std::wstring file;   // the file it is about, as "account\path" below the data folder
    uint32_t error = 0;  // the system's reason, when the system gave one
    std::wstring archiverSays;  // the archiver's own words on what went wrong, when it gave them
    std::wstring path;   // PathUnusable: the path, as the user reads it
};

// data: the data folder as the scan found it; account: a folder name in it; backupFile: the full
// path the user chose. Refused before anything changes when a folder it needs cannot be used.
BackupOutcome BackupAccount(const DataFolder& data, const Text& account, bool skipPictures, const Text& backupFile,
                            JobWatch& watch);
