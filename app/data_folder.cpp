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

DataFolder LocateDataFolder()
{
    DataFolder located = LocateDataRoot();
    FinishInterruptedRestores(located.root);
    return located;
}

bool ScanDataFolder(DataFolder* data)
{
    const Text located = data->root;
    if (!ScanAccounts(data)) return false;
    if (!TextEquals(located, data->root)) FinishInterruptedRestores(data->root);
    return true;
}

void FindDataFolderAfresh()
{
    DataFolder found = LocateDataFolder();
    if (ScanDataFolder(&found)) g_DataFolder = found;
}
