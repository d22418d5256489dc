#include "ops/verify.h"
#include <algorithm>
#include "sys/sys_wide_path.h"

namespace {

FirstDifference Found(Difference kind, const std::wstring& path)
{
    FirstDifference difference;
    difference.kind = kind;
    difference.path = path;
    return difference;
}

bool HashBefore(const PackedFile& file, uint64_t hash) { return file.nameHash < hash; }

}  // namespace

// FNV-1a over the folded name's UTF-16 units: two of 20,000 names meet by chance once in about
// 10^11 backups.
uint64_t NameHash(const std::wstring& path)
{
    uint64_t hash = 14695981039346656037ull;
    for (wchar_t unit : FoldNameCase(path)) {
        hash = (hash ^ (static_cast<uint16_t>(unit) & 0xFF)) * 1099511628211ull;
        hash = (hash ^ (static_cast<uint16_t>(unit) >> 8)) * 1099511628211ull;
    }
    return hash;
}

void AddPackedItem(PackedFiles& files, const std::wstring& path, bool isFolder, uint64_t size)
{
    if (isFolder) return;
    PackedFile file;
    file.nameHash = NameHash(path);
    file.size = size;
    files.push_back(file);
}

void SortPackedFiles(PackedFiles& files)
{
    std::sort(files.begin(), files.end(),
              [](const PackedFile& a, const PackedFile& b) { return a.nameHash < b.nameHash; });
}

void MarkArchived(PackedFiles& files, const ArchivedItem& item)
{
    if (item.isFolder) return;
    uint64_t hash = NameHash(item.path);
    for (auto file = std::lower_bound(files.begin(), files.end(), hash, HashBefore);
         file != files.end() && file->nameHash == hash; ++file)
        file->seen = static_cast<uint64_t>(file->size == item.size ? Difference::None : Difference::SizeDiffers);
}

bool EveryFileArchived(const PackedFiles& files)
{
    for (const PackedFile& file : files)
        if (file.seen != static_cast<uint64_t>(Difference::None)) return false;
    return true;
}

Difference Unmatched(const PackedFiles& files, const std::wstring& path)
{
    uint64_t hash = NameHash(path);
    for (auto file = std::lower_bound(files.begin(), files.end(), hash, HashBefore);
         file != files.end() && file->nameHash == hash; ++file)
        if (file->seen != static_cast<uint64_t>(Difference::None)) return static_cast<Difference>(file->seen);
    return Difference::None;
}

FirstDifference FirstMissingFromTree(const std::vector<ArchivedItem>& archived, const TreeIndex& unpacked)
{
    for (const ArchivedItem& item : archived) {
        auto found = unpacked.find(FoldNameCase(item.path));
        if (found == unpacked.end() || found->second.isFolder != item.isFolder)
            return Found(Difference::Missing, item.path);
        if (!item.isFolder && found->second.size != item.size) return Found(Difference::SizeDiffers, item.path);
    }
    return FirstDifference();
}
