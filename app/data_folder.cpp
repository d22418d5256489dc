/*
 * Finds the data folder in two steps, finishing interrupted restores after each step that settles
 * a root.
 */
#include "app/data_folder.h"
#include "ops/restore.h"

void ReleaseDataFolder(DataFolder* data)
{
    ListClear(data->accounts);
    SetDataRoot(data, Text());
    ListClear(data->listing);
}

DataFolder LocateDataFolder()
{
    DataFolder located = LocateDataRoot();
    FinishInterruptedRestores(located);
    return located;
}

void ScanDataFolder(DataFolder* data)
{
    const Text located = data->root;
    ScanAccounts(data);
    // Only a scan that moved the root needs a second finishing pass.
    if (!TextEquals(located, data->root)) FinishInterruptedRestores(*data);
}

DataFolder FindDataFolder()
{
    DataFolder found = LocateDataFolder();
    ScanDataFolder(&found);
    return found;
}
