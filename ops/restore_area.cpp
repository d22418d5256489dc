#include "ops/restore_area.h"

#include <cwchar>
#include <string>
#include <vector>

#include "sys/sys_file_io.h"
#include "sys/sys_find.h"
#include "sys/sys_folders.h"
#include "sys/sys_tree.h"

namespace {

const wchar_t* const kArea = L".brinkvale";

// The number of a kept copy's folder, or 0 for anything else.
unsigned long CopyNumber(const FoundEntry& entry)
{
    return entry.IsFolder() && !entry.IsLink() && IsDigitsOnlyName(entry.name) && entry.name.size() <= 9 ? std::wcstoul(entry.name.c_str(), nullptr, 10)
                                                                           : 0;
}

unsigned long NewestNumber(const WidePath& keptFolder)
{
    std::vector<FoundEntry> entries;
    ListFolder(keptFolder, &entries);
    unsigned long newest = 0;
    for (const FoundEntry& entry : entries)
        if (CopyNumber(entry) > newest) newest = CopyNumber(entry);
    return newest;
}

WidePath LastRestoredFile(const WidePath& dataRoot) { return JoinPath(AreaOf(dataRoot), L"last-restore"); }

WidePath KeptRoot(const WidePath& root, KeptKind kind)
{
    return JoinPath(AreaOf(root), kind == KeptKind::BeforeRestore ? L"before-restore" : L"before-undo");
}

void DropOlderKeptCopies(const WidePath& keptFolder)
{
    unsigned long newest = NewestNumber(keptFolder);
    std::vector<FoundEntry> entries;
    ListFolder(keptFolder, &entries);
    for (const FoundEntry& entry : entries)
        if (CopyNumber(entry) != 0 && CopyNumber(entry) != newest) RemoveTree(JoinPath(keptFolder, entry.name));
}

}  // namespace

WidePath AreaOf(const WidePath& root) { return JoinPath(root, kArea); }

WidePath WorkFolderOf(const WidePath& root) { return JoinPath(AreaOf(root), L"work"); }

WidePath KeptFolder(const WidePath& root, KeptKind kind, const std::wstring& account)
{
    return JoinPath(KeptRoot(root, kind), account);
}

WidePath NewestKeptCopy(const WidePath& keptFolder)
{
    unsigned long newest = NewestNumber(keptFolder);
    return newest == 0 ? WidePath() : JoinPath(keptFolder, std::to_wstring(newest));
}

WidePath NextKeptCopy(const WidePath& keptFolder)
{
    MakeFolderChain(keptFolder);
    return JoinPath(keptFolder, std::to_wstring(NewestNumber(keptFolder) + 1));
}

void DropOlderKeptCopiesOfEveryAccount(const WidePath& root)
{
    for (KeptKind kind : {KeptKind::BeforeRestore, KeptKind::BeforeUndo}) {
        const WidePath parent = KeptRoot(root, kind);
        std::vector<FoundEntry> accounts;
        ListFolder(parent, &accounts);
        for (const FoundEntry& account : accounts)
            if (account.IsFolder() && !account.IsLink()) DropOlderKeptCopies(JoinPath(parent, account.name));
    }
}

void NoteLastRestored(const WidePath& dataRoot, const Text& account)
{
    MakeFolderChain(AreaOf(dataRoot));
    WriteFileWhole(LastRestoredFile(dataRoot), account);
}

Text LastRestored(const WidePath& dataRoot)
{
    Text account;
    return ReadSmallFile(LastRestoredFile(dataRoot), &account) ? account : Text();
}
