// Whether a new backup holds every file that was packed, and whether an unpacked folder holds
// every file of its backup: each file by its name (as the file system compares names) and size.
#pragma once
#include <string>
#include <vector>
#include "ops/backup_entries.h"
#include "sys/sys_tree.h"

enum class Difference { None, Missing, SizeDiffers };

struct FirstDifference {
    Difference kind = Difference::None;
    std::wstring path;  // below the account folder
};

// Each packed file must be in the archive's list, with its size.
FirstDifference FirstMissingFromArchive(const std::vector<TreeItem>& packed, const std::vector<ArchivedItem>& archived);
// Each file and folder of the archive must be in the unpacked tree, each file with its size.
FirstDifference FirstMissingFromTree(const std::vector<ArchivedItem>& archived, const TreeIndex& unpacked);
