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

void ScanDataFolder(DataFolder* data)
{
    const Text located = data->root;
    ScanAccounts(data);
    if (!TextEquals(located, data->root)) FinishInterruptedRestores(data->root);
}

DataFolder FindDataFolder()
{
    DataFolder found = LocateDataFolder();
    ScanDataFolder(&found);
    return found;
}
