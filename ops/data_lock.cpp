#include "ops/data_lock.h"
#include "ops/restore_area.h"
#include "sys/sys_folders.h"

// ERROR_SHARING_VIOLATION: the one answer that means someone holds the file.
static const uint32_t kHeldByAnother = 32;

bool LockDataFolder(const Text& dataRoot, FileHandle* lock)
{
    const WidePath area = AreaOf(WidenPath(dataRoot));
    MakeFolderChain(area);
    SysStatus opened = OpenUnshared(JoinPath(area, L"lock"), lock);
    return opened || opened.error != kHeldByAnother;
}
