// The data folder and its locating as the program has them (each compiled into the probe with
// one entry renamed), with the window's data folder's release written to the file that
// BV_RELEASE_LOG names, and on BV_FATAL_AT_DATA_ROOT a read past the end of a still empty
// account list, which the program treats as a fatal error.
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include "app/data_folder.h"

void ReleaseDataFolderUnrecorded(DataFolder* data);
DataFolder LocateDataRootUnchecked();

void ReleaseDataFolder(DataFolder* data)
{
    if (const char* log = std::getenv("BV_RELEASE_LOG")) {
        if (FILE* file = std::fopen(log, "ab")) {
            std::fputs("released\n", file);
            std::fclose(file);
        }
    }
    ReleaseDataFolderUnrecorded(data);
}

DataFolder LocateDataRoot()
{
    if (std::getenv("BV_FATAL_AT_DATA_ROOT")) ListAt(DataFolder().accounts, 1);
    return LocateDataRootUnchecked();
}
