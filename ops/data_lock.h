// One backup, restore or undo at a time for a QQ data folder: a file in its ".brinkvale" held open
// without sharing for the length of the job, which no other copy of the program, of any Windows
// user of that folder, can open meanwhile. Whoever holds it owns everything in the area: what is
// there of another run (a journal, a work folder) belongs to a run that is over. It goes when the
// job ends, and with it a ".brinkvale" that holds nothing else.
#pragma once
#include "sys/sys_file_io.h"
#include "sys/sys_status.h"
#include "sys/sys_wide_path.h"

// ERROR_SHARING_VIOLATION: the answer that means another job holds the lock.
const uint32_t kLockHeldByAnother = 32;

class DataFolderLock {
public:
    DataFolderLock() = default;
    ~DataFolderLock() { Release(); }
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    // Fails closed: kLockHeldByAnother while another job holds it, else the system's reason why
    // it could not be taken (a folder it could not make, access denied); the job then does not run.
    SysStatus Take(const WidePath& area);  // the data folder's area (DataFolder::area)
    void Release();

private:
    FileHandle file_;
    WidePath area_;
};
