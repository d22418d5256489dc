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

PackedFiles IndexPackedFiles(const std::vector<TreeItem>& packed)
{
    PackedFiles files;
    size_t count = 0;
    for (const TreeItem& item : packed) count += item.isFolder ? 0 : 1;
    files.reserve(count);
    for (size_t i = 0; i < packed.size(); ++i) {
        if (packed[i].isFolder) continue;
        PackedFile file;
        file.nameHash = NameHash(packed[i].path);
        file.size = packed[i].size;
        file.order = static_cast<uint32_t>(i);
        files.push_back(file);
    }
    std::sort(files.begin(), files.end(),
              [](const PackedFile& a, const PackedFile& b) { return a.nameHash < b.nameHash; });
    return files;
}

void MarkArchived(PackedFiles& files, const ArchivedItem& item)
{
    if (item.isFolder) return;
    uint64_t hash = NameHash(item.path);
    for (auto file = std::lower_bound(files.begin(), files.end(), hash, HashBefore);
         file != files.end() && file->nameHash == hash; ++file)
        file->seen = file->size == item.size ? Difference::None : Difference::SizeDiffers;
}

const PackedFile* FirstUnmatched(const PackedFiles& files)
{
    const PackedFile* first = nullptr;
    for (const PackedFile& file : files)
        if (file.seen != Difference::None && (!first || file.order < first->order)) first = &file;
    return first;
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
