#include "ops/data_lock.h"
#include "ops/restore_area.h"
#include "sys/sys_folders.h"

// ERROR_SHARING_VIOLATION: the one answer that means someone holds the file.
static const uint32_t kHeldByAnother = 32;

bool DataFolderLock::Take(const Text& dataRoot)
{
    Release();
    area_ = AreaOf(WidenPath(dataRoot));
    MakeFolderChain(area_);
    SysStatus opened = OpenUnsharedTransient(JoinPath(area_, L"lock"), &file_);
    return opened || opened.error != kHeldByAnother;
}

void DataFolderLock::Release()
{
    file_.Close();
    // Only an empty area goes: kept copies, work and the journal keep it.
    if (!area_.empty()) RemoveEmptyFolder(area_);
    area_.clear();
}
