#include "ops/verify.h"
#include <unordered_map>

namespace {

FirstDifference Found(Difference kind, const std::wstring& path)
{
    FirstDifference difference;
    difference.kind = kind;
    difference.path = path;
    return difference;
}

}  // namespace

FirstDifference FirstMissingFromArchive(const std::vector<TreeItem>& packed, const std::vector<ArchivedItem>& archived)
{
    std::unordered_map<std::wstring, const ArchivedItem*> held;
    held.reserve(archived.size());
    for (const ArchivedItem& item : archived)
        if (!item.isFolder) held.emplace(FoldNameCase(item.path), &item);
    for (const TreeItem& item : packed) {
        if (item.isFolder) continue;
        auto found = held.find(FoldNameCase(item.path));
        if (found == held.end()) return Found(Difference::Missing, item.path);
        if (found->second->size != item.size) return Found(Difference::SizeDiffers, item.path);
    }
    return FirstDifference();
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
