// The backup's verification over compact records of what was packed: every packed file must be in
// the archive by its name as the file system compares names, with its size; the first in the
// walk's order that is not is the one reported.
#include <gtest/gtest.h>
#include "ops/verify.h"

namespace {

struct VerifyCase {
    const char* label;
    std::vector<TreeItem> packed;
    std::vector<ArchivedItem> archived;
    int unmatched;  // the packed item reported, by its place in packed; -1: none
    Difference kind;
};

TEST(BackupVerification, FirstPackedFileTheArchiveLacksOrHoldsWithAnotherSize)
{
    const VerifyCase cases[] = {
        {"all there", {{L"Msg", true, 0}, {L"Msg\\a.db", false, 10}, {L"b.txt", false, 0}},
         {{L"Msg", true, 0}, {L"Msg\\a.db", false, 10}, {L"b.txt", false, 0}}, -1, Difference::None},
        {"names compared as the file system does", {{L"Msg\\Ab.DB", false, 3}}, {{L"msg\\aB.db", false, 3}}, -1,
         Difference::None},
        {"a packed folder is not compared", {{L"Empty", true, 0}, {L"c", false, 1}}, {{L"c", false, 1}}, -1,
         Difference::None},
        {"a file left out", {{L"a", false, 1}, {L"Msg\\b", false, 2}}, {{L"a", false, 1}}, 1, Difference::Missing},
        {"a file of another size", {{L"a", false, 1}, {L"b", false, 2}}, {{L"b", false, 3}, {L"a", false, 1}}, 1,
         Difference::SizeDiffers},
        {"the first in the walk, not in the archive", {{L"z", false, 1}, {L"y", false, 1}, {L"x", false, 1}},
         {{L"x", false, 9}, {L"y", false, 1}}, 0, Difference::Missing},
        {"a folder in the archive in place of a file", {{L"a", false, 1}}, {{L"a", true, 0}}, 0, Difference::Missing},
    };
    for (const VerifyCase& c : cases) {
        SCOPED_TRACE(c.label);
        // As a backup does: the walk's items taken as they come, the archive's marked as read,
        // and the first unmatched file found by walking again.
        PackedFiles files;
        for (const TreeItem& item : c.packed) AddPackedItem(files, item.path, item.isFolder, item.size);
        SortPackedFiles(files);
        for (const ArchivedItem& item : c.archived) MarkArchived(files, item);
        EXPECT_EQ(EveryFileArchived(files), c.unmatched < 0);
        int first = -1;
        Difference kind = Difference::None;
        for (size_t i = 0; i < c.packed.size() && first < 0; ++i) {
            kind = c.packed[i].isFolder ? Difference::None : Unmatched(files, c.packed[i].path);
            if (kind != Difference::None) first = static_cast<int>(i);
        }
        EXPECT_EQ(first, c.unmatched);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(Unmatched(files, L"never packed"), Difference::None) << "a file the walk did not take";
    }
}

}  // namespace
