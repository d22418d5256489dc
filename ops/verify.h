// Whether a new backup holds every file that was packed, and whether an unpacked folder holds
// every file of its backup: each file by its name (as the file system compares names) and size.
#pragma once
#include <cstdint>
#include <deque>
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
// its name as the file system compares names, its size, and whether the archive held it. The same
// 16 bytes whatever its path, taken from the walk as it goes, so no list of paths is ever held.
struct PackedFile {
    uint64_t nameHash = 0;
    uint64_t size : 62;
    uint64_t seen : 2;  // a Difference: None once the archive held it with its size
    PackedFile() : size(0), seen(static_cast<uint64_t>(Difference::Missing)) {}
};
// Blocks of a few hundred bytes, never moved as it grows: a vector's doublings would leave its
// earlier copies behind in the heap, more than the list itself.
using PackedFiles = std::deque<PackedFile>;  // by nameHash once sorted

uint64_t NameHash(const std::wstring& path);  // of the path as the file system compares names
// One item of the walk; folders are not compared. Sorted once the walk has ended, before any
// item of the archive is marked.
void AddPackedItem(PackedFiles& files, const std::wstring& path, bool isFolder, uint64_t size);
void SortPackedFiles(PackedFiles& files);
// One item of the archive, as its check reads it: each packed file of that name is seen, with its
// size or another.
void MarkArchived(PackedFiles& files, const ArchivedItem& item);
bool EveryFileArchived(const PackedFiles& files);
// How the archive lacks the packed file of that path, or holds it with another size; None when it
// holds it with its size or the path was not packed. Asked along a second walk, it names the first
// such file in the walk's order.
Difference Unmatched(const PackedFiles& files, const std::wstring& path);

// Each file and folder of the archive must be in the unpacked tree, each file with its size.
FirstDifference FirstMissingFromTree(const std::vector<ArchivedItem>& archived, const TreeIndex& unpacked);
