#include "ops/staging.h"

#include <cwchar>
#include <string>
#include <vector>

#include "sys/sys_files.h"
#include "sys/sys_find.h"
#include "sys/sys_folders.h"
#include "sys/sys_process.h"
#include "sys/sys_tree.h"

namespace {

std::wstring OwnName() { return std::to_wstring(CurrentProcessId()); }

}  // namespace

Text StagingRootText() { return JoinTexts(GetSpecialFolder(TemporaryFolder), "Brinkvale"); }

Text OwnStagingFolderText()
{
    OwnStagingFolder();
    return JoinTexts(StagingRootText(), "\\", std::to_string(CurrentProcessId()));
}

WidePath OwnFolderIn(const WidePath& parent)
{
    MakeFolderChain(parent);
    WidePath own = JoinPath(parent, OwnName());
    MakeFolder(own);
    return own;
}

void ClearAbandonedIn(const WidePath& parent, JobWatch* watch)
{
    std::vector<FoundEntry> entries;
    ListFolder(parent, &entries);
    for (const FoundEntry& entry : entries) {
        if (!entry.IsFolder() || !IsDigitsOnlyName(entry.name) || entry.name.size() > 10) continue;
        uint32_t owner = uint32_t(std::wcstoul(entry.name.c_str(), nullptr, 10));
        // Another running copy of the program may be working in its folder right now.
        if (owner == CurrentProcessId() || !IsProcessAlive(owner)) RemoveTree(JoinPath(parent, entry.name), watch);
    }
}

void RemoveOwnFolderIn(const WidePath& parent) { RemoveTree(JoinPath(parent, OwnName())); }
