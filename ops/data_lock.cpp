#include "ops/data_lock.h"
#include "sys/sys_folders.h"

SysStatus DataFolderLock::Take(const WidePath& area)
{
    Release();
    if (area.empty()) return FailedWith(3);  // ERROR_PATH_NOT_FOUND: a data folder that cannot be named
    SysStatus opened;
    // A job ending this moment removes the area once it is empty: made again, it is there for the
    // lock, and nothing is removed while someone holds a file in it.
    for (int attempt = 0; attempt < 20; ++attempt) {
        opened = MakeFolderChain(area);
        if (opened) opened = OpenUnsharedTransient(JoinPath(area, L"lock"), &file_);
        if (opened || (opened.error != 2 && opened.error != 3)) break;  // ERROR_FILE/PATH_NOT_FOUND
    }
    if (opened) area_ = area;
    return opened;
}

void DataFolderLock::Release()
{
    if (!file_.IsOpen()) return;
    file_.Close();
    // Only an empty area goes: kept copies, work and journals keep it, and so does another job's lock.
    RemoveEmptyFolder(area_);
    area_.clear();
}
