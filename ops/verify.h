// Whether a new backup holds every file that was packed, and whether an unpacked folder holds
// every file of its backup: each file by its name (as the file system compares names) and size.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "ops/backup_entries.h"
#include "sys/sys_tree.h"

enum class Difference { None, Missing, SizeDiffers };

struct FirstDifference {
    Difference kind = Difference::None;
    std::wstring path;  // below the account folder
};

// A packed file as the backup's verification holds it while the new archive is read: the hash of
// its name as the file system compares names, its size and its place in the walk. The same few
// bytes whatever its path, so the walk's whole list need not be held beside the archive's.
struct PackedFile {
    uint64_t nameHash = 0;
    uint64_t size = 0;
    uint32_t order = 0;
    Difference seen = Difference::Missing;  // None once the archive held it with its size
};
using PackedFiles = std::vector<PackedFile>;  // by nameHash

uint64_t NameHash(const std::wstring& path);  // of the path as the file system compares names
PackedFiles IndexPackedFiles(const std::vector<TreeItem>& packed);  // the files; folders are not compared
// One item of the archive, as its check reads it: each packed file of that name is seen, with its
// size or another.
void MarkArchived(PackedFiles& files, const ArchivedItem& item);
// The packed file first in the walk that the archive lacks or holds with another size; null when
// every one was seen with its size.
const PackedFile* FirstUnmatched(const PackedFiles& files);

// Each file and folder of the archive must be in the unpacked tree, each file with its size.
FirstDifference FirstMissingFromTree(const std::vector<ArchivedItem>& archived, const TreeIndex& unpacked);
