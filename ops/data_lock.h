// One backup, restore or undo at a time for a QQ data folder: a file in its ".brinkvale" held open
// without sharing for the length of the job, which no other copy of the program, of any Windows
// user of that folder, can open meanwhile. It goes when the job ends, and with it a ".brinkvale"
// the job made for nothing else, so a job that changes nothing leaves nothing behind.
#pragma once
#include "sys/sys_file_io.h"
#include "sys/sys_text.h"
#include "sys/sys_wide_path.h"

class DataFolderLock {
public:
    DataFolderLock() = default;
    ~DataFolderLock() { Release(); }
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    // False only when another job holds the folder. A data folder this user cannot write to (a
    // backup of a read-only copy) is not locked, and the job goes on.
    bool Take(const Text& dataRoot);
    void Release();

private:
    FileHandle file_;
    WidePath area_;
};
