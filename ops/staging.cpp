#include "ops/staging.h"

#include <cstdlib>
#include <string>

#include "sys/sys_files.h"
#include "sys/sys_process.h"
#include "sys/sys_tree.h"

namespace {

Text OwnName() { return std::to_string(CurrentProcessId()); }

}  // namespace

Text StagingRoot()
{
    return JoinTexts(GetSpecialFolder(TemporaryFolder), "Brinkvale");
}

Text OwnFolderIn(const Text& parent)
{
    MakeFolderChain(parent);
    Text own = JoinTexts(parent, "\\", OwnName());
    MakeFolder(own);
    return own;
}

void ClearAbandonedIn(const Text& parent)
{
    std::vector<FolderEntry> entries;
    ListFolderEntries(parent, &entries);
    for (const FolderEntry& entry : entries) {
        if (!entry.isFolder || !IsDigitsOnly(entry.name)) continue;
        uint32_t owner = uint32_t(std::strtoul(entry.name.c_str(), nullptr, 10));
        // Another running copy of the program may be working in its folder right now.
        if (owner == CurrentProcessId() || !IsProcessAlive(owner)) RemoveStagingTree(JoinTexts(parent, "\\", entry.name));
    }
}

void RemoveOwnFolderIn(const Text& parent)
{
    RemoveStagingTree(JoinTexts(parent, "\\", OwnName()));
}
