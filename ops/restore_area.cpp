#include "ops/restore_area.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "sys/sys_tree.h"

namespace {

const char* const kArea = ".brinkvale";

// The number of a kept copy's folder, or 0 for anything else.
unsigned long CopyNumber(const FolderEntry& entry)
{
    return entry.isFolder && IsDigitsOnly(entry.name) ? std::strtoul(entry.name.c_str(), nullptr, 10) : 0;
}

unsigned long NewestNumber(const Text& keptFolder)
{
    std::vector<FolderEntry> entries;
    ListFolderEntries(keptFolder, &entries);
    unsigned long newest = 0;
    for (const FolderEntry& entry : entries)
        if (CopyNumber(entry) > newest) newest = CopyNumber(entry);
    return newest;
}

Text LastRestoredFile(const Text& dataRoot) { return JoinTexts(RestoreArea(dataRoot), "\\last-restore"); }

}  // namespace

Text RestoreArea(const Text& dataRoot) { return JoinTexts(dataRoot, kArea); }

Text RestoreWork(const Text& dataRoot) { return JoinTexts(RestoreArea(dataRoot), "\\work"); }

static Text KeptRoot(const Text& dataRoot, KeptKind kind)
{
    return JoinTexts(RestoreArea(dataRoot), kind == KeptKind::BeforeRestore ? "\\before-restore" : "\\before-undo");
}

Text KeptFolder(const Text& dataRoot, KeptKind kind, const Text& account)
{
    return JoinTexts(KeptRoot(dataRoot, kind), "\\", account);
}

Text NewestKeptCopy(const Text& keptFolder)
{
    unsigned long newest = NewestNumber(keptFolder);
    return newest == 0 ? Text() : JoinTexts(keptFolder, "\\", std::to_string(newest));
}

Text NextKeptCopy(const Text& keptFolder)
{
    MakeFolderChain(keptFolder);
    return JoinTexts(keptFolder, "\\", std::to_string(NewestNumber(keptFolder) + 1));
}

static void DropOlderKeptCopies(const Text& keptFolder)
{
    unsigned long newest = NewestNumber(keptFolder);
    std::vector<FolderEntry> entries;
    ListFolderEntries(keptFolder, &entries);
    for (const FolderEntry& entry : entries)
        if (CopyNumber(entry) != 0 && CopyNumber(entry) != newest)
            RemoveStagingTree(JoinTexts(keptFolder, "\\", entry.name));
}

void DropOlderKeptCopiesOfEveryAccount(const Text& dataRoot)
{
    for (KeptKind kind : {KeptKind::BeforeRestore, KeptKind::BeforeUndo}) {
        const Text parent = KeptRoot(dataRoot, kind);
        std::vector<FolderEntry> accounts;
        ListFolderEntries(parent, &accounts);
        for (const FolderEntry& account : accounts)
            if (account.isFolder && !account.isLink) DropOlderKeptCopies(JoinTexts(parent, "\\", account.name));
    }
}

void NoteLastRestored(const Text& dataRoot, const Text& account)
{
    WriteFileWhole(LastRestoredFile(dataRoot), account);
}

Text LastRestored(const Text& dataRoot)
{
    Text account;
    return ReadSmallFile(LastRestoredFile(dataRoot), &account) ? account : Text();
}
