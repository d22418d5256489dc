#include "app/data_folder.h"
#include "ops/restore.h"

static DataFolder g_DataFolder;

void InitDataFolder() { g_DataFolder = DataFolder(); }

void ReleaseDataFolder()
{
    ListClear(g_DataFolder.accounts);
    g_DataFolder.root.clear();
    ListClear(g_DataFolder.listing);
}

DataFolder& HeldDataFolder() { return g_DataFolder; }

void FindDataFolderAfresh()
{
    DataFolder found = LocateDataRoot();
    FinishInterruptedRestores(found.root);
    const Text located = found.root;
    if (!ScanAccounts(&found)) return;
    if (!TextEquals(located, found.root)) FinishInterruptedRestores(found.root);
    g_DataFolder = found;
}
