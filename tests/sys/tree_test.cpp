// The tree operations on names as today's PCs hold them (emoji, Hangul, Latin letters GBK lacks, a
// GBK name ending in 0x5C, paths past 260 characters) and on linked folders: walked, staged,
// carried, indexed and removed as the file system itself names and compares them.
#include <gtest/gtest.h>
#include <windows.h>
#include <map>
#include <string>
#include <utility>
#include <vector>
#include "support/test_support.h"
#include "support/wide_tree.h"
#include "sys/sys_file_io.h"
#include "sys/sys_tree.h"

namespace {

using Entries = std::vector<std::pair<std::wstring, std::string>>;
using Tree = std::map<std::wstring, std::string>;

std::wstring Repeated(const std::wstring& unit, int count)
{
    std::wstring path;
    for (int i = 0; i < count; ++i) path += unit + L"\\";
    return path;
}

const std::wstring kDeep = L"deep\\" + Repeated(L"folder-0123456789", 16);

// One file of each kind of name, in a folder of the same kind.
const Entries kNames = {
    {L"表情 😀\\😀.txt", "emoji"},
    {L"한국어\\메모.txt", "Hangul"},
    {L"Straße ő\\ß ő.txt", "Latin letters GBK lacks"},
    {L"乗俓\\乗.txt", "a GBK name ending in 0x5C"},
    {kDeep + L"deep 한.txt", "past 260 characters"},
    {L"空 ß\\", ""},
};

// What a walk must report of a tree as written: each file with its size, each folder on the way.
std::map<std::wstring, std::pair<bool, uint64_t>> AsWritten(const Entries& entries)
{
    std::map<std::wstring, std::pair<bool, uint64_t>> items;
    for (const auto& entry : entries) {
        std::wstring path = entry.first;
        if (path.back() == L'\\')
            path.pop_back();
        else
            items[path] = {false, entry.second.size()};
        for (size_t cut = path.find(L'\\'); cut != std::wstring::npos; cut = path.find(L'\\', cut + 1))
            items[path.substr(0, cut)] = {true, 0};
        if (entry.first.back() == L'\\') items[path] = {true, 0};
    }
    return items;
}

// The items a visiting operation hands over, kept in a list.
TreeVisit Into(std::vector<TreeItem>* items)
{
    return [items](const std::wstring& path, bool isFolder, uint64_t size) {
        items->push_back({path, isFolder, size});
    };
}

std::map<std::wstring, std::pair<bool, uint64_t>> Listed(const std::vector<TreeItem>& items)
{
    std::map<std::wstring, std::pair<bool, uint64_t>> listed;
    for (const TreeItem& item : items) listed[item.path] = {item.isFolder, item.isFolder ? 0 : item.size};
    return listed;
}

Tree WithoutFolder(Tree tree, const std::wstring& folder)
{
    for (auto it = tree.begin(); it != tree.end();)
        it = it->first == folder || it->first.compare(0, folder.size() + 1, folder + L"\\") == 0 ? tree.erase(it)
                                                                                                : std::next(it);
    return tree;
}

class TreeOperations : public ::testing::Test {
protected:
    // A folder of the scratch folder, in the long-path form the tree operations take.
    std::wstring Folder(const std::string& name) const { return LongForm(Wide(dir_ / name)); }

    ScratchDir dir_{"tree"};
};

TEST_F(TreeOperations, WalkReportsEveryNameWithItsSize)
{
    const std::wstring source = Folder("source");
    MakeWideTree(source, kNames);
    std::vector<TreeItem> items;
    TreeFault fault;
    ASSERT_TRUE(WalkTree(source, {}, &items, &fault)) << Utf8Of(fault.path) << " " << fault.error;
    EXPECT_EQ(Listed(items), AsWritten(kNames));
}

TEST_F(TreeOperations, StagingLeavesOutFoldersNamedInAnyLetterCase)
{
    const std::wstring source = Folder("source"), staging = Folder("staging\\source");
    MakeWideTree(source, kNames);
    const Tree before = SnapshotWideTree(source);
    // Each left-out folder as the user's list may spell it, and as it is on disk.
    const std::vector<std::pair<std::wstring, std::wstring>> excluded = {
        {L"STRAßE Ő", L"Straße ő"},
        {L"表情 😀", L"表情 😀"},
        {L"DEEP\\FOLDER-0123456789", L"deep\\folder-0123456789"},
    };
    ExcludedFolders asked;
    Tree expected = before;
    for (const auto& folder : excluded) {
        ASSERT_TRUE(WidePathExists(source + L"\\" + folder.first)) << "the file system takes it for the same name";
        asked.push_back(folder.first);
        expected = WithoutFolder(expected, folder.second);
    }
    // The items it reports are what the staged tree holds.
    auto written = AsWritten(kNames);
    for (auto it = written.begin(); it != written.end();) it = expected.count(it->first) ? std::next(it) : written.erase(it);
    std::vector<TreeItem> items;
    TreeFault fault;
    ASSERT_TRUE(StageTreeWithout(source, staging, asked, Into(&items), &fault))
        << Utf8Of(fault.path) << " " << fault.error;
    EXPECT_EQ(SnapshotWideTree(staging), expected);
    EXPECT_EQ(Listed(items), written);
    EXPECT_EQ(SnapshotWideTree(source), before);
}

TEST_F(TreeOperations, CarryingGivesWhatTheOtherTreeLacksAndKeepsWhatItHas)
{
    const std::wstring from = Folder("from"), into = Folder("into"), expected = Folder("expected");
    Entries fromEntries = kNames;
    fromEntries.insert(fromEntries.end(), {{L"한국어\\새.txt", "only in from"},
                                           {L"ärger\\datei.txt", "from's"},
                                           {L"ärger\\neu ő.txt", "only in from"},
                                           {L"乗俓\\乗.db-wal", "left out by the caller"}});
    MakeWideTree(from, fromEntries);
    const Entries intoEntries = {
        {L"表情 😀\\😀.txt", "into's"}, {L"한국어\\메모.txt", "into's"}, {L"ÄRGER\\DATEI.TXT", "into's"}, {L"乗俓\\乗.db", "db"}};
    MakeWideTree(into, intoEntries);
    // What into must hold afterwards: its own files, and from's where into has no such name.
    MakeWideTree(expected, intoEntries);
    MakeWideTree(expected, {{L"Straße ő\\ß ő.txt", "Latin letters GBK lacks"},
                            {L"乗俓\\乗.txt", "a GBK name ending in 0x5C"},
                            {kDeep + L"deep 한.txt", "past 260 characters"},
                            {L"空 ß\\", ""},
                            {L"한국어\\새.txt", "only in from"},
                            {L"ÄRGER\\neu ő.txt", "only in from"}});
    const Tree fromBefore = SnapshotWideTree(from);

    std::vector<TreeItem> items;
    TreeFault fault;
    ASSERT_TRUE(WalkTree(into, {}, &items, &fault));
    const TreeIndex index = IndexTree(items);
    auto companions = [](const std::wstring& path, const TreeIndex&) {
        return path.size() > 4 && path.compare(path.size() - 4, 4, L"-wal") == 0;
    };
    ASSERT_TRUE(CarryMissingEntries(from, into, index, companions, &fault)) << Utf8Of(fault.path) << " " << fault.error;
    EXPECT_EQ(SnapshotWideTree(into), SnapshotWideTree(expected));
    const std::wstring carried = L"\\한국어\\새.txt";
    EXPECT_FALSE(IsSameFile(from + carried, into + carried)) << "a copy shares no data with from";
    EXPECT_EQ(SnapshotWideTree(from), fromBefore);
}

// The index answers for a name as the file system does: asked for the other spelling of a stored
// name, it finds the entry exactly when the file system finds the file.
TEST_F(TreeOperations, IndexFindsNamesAsTheFileSystemDoes)
{
    const struct {
        const wchar_t* stored;
        const wchar_t* asked;
    } cases[] = {
        {L"ärger.txt", L"ÄRGER.TXT"}, {L"ő\\ő.txt", L"Ő\\Ő.TXT"}, {L"σ.db", L"Σ.DB"}, {L"жук.txt", L"ЖУК.txt"},
        {L"ｆｕｌｌ.txt", L"ＦＵＬＬ.txt"}, {L"ß.txt", L"SS.txt"}, {L"a.txt", L"ä.txt"}, {L"表情 😀.txt", L"表情 😀.TXT"},
    };
    const std::wstring root = Folder("names");
    bool anyFolded = false;
    for (const auto& c : cases) {
        SCOPED_TRACE(Utf8Of(c.stored) + " / " + Utf8Of(c.asked));
        MakeWideTree(root, {{c.stored, "stored"}});
        const bool fileSystemFinds = ReadWideFile(root + L"\\" + c.asked) == "stored";
        anyFolded = anyFolded || (fileSystemFinds && std::wstring(c.stored) != c.asked);
        std::vector<TreeItem> items;
        TreeFault fault;
        ASSERT_TRUE(WalkTree(root, {}, &items, &fault));
        const TreeIndex index = IndexTree(items);
        EXPECT_EQ(index.count(FoldNameCase(c.asked)) == 1, fileSystemFinds);
        RemoveTree(root);
    }
    EXPECT_TRUE(anyFolded) << "the file system took no other spelling for the same name";
}

TEST_F(TreeOperations, RemovalTakesEveryNameAndNeverWhatALinkLeadsTo)
{
    const std::wstring tree = Folder("tree"), outside = Folder("outside");
    MakeWideTree(tree, kNames);
    MakeWideTree(outside, {{L"한국어 문서.txt", "document"}, {L"sub 😀\\ß.bin", "binary"}, {L"空 文件夹\\", ""}});
    ASSERT_TRUE(LinkFolder(dir_ / "tree\\FileRecv", dir_ / "outside"));
    // An empty folder at the end of a link is as much the user's as a full one.
    ASSERT_TRUE(LinkFolder(dir_ / "tree\\Video", dir_ / "outside\\空 文件夹"));
    const Tree outsideBefore = SnapshotWideTree(outside);
    ASSERT_EQ(SnapshotWideTree(tree + L"\\FileRecv"), outsideBefore);

    RemoveTree(tree);
    for (const auto& entry : kNames) EXPECT_FALSE(WidePathExists(tree + L"\\" + entry.first)) << Utf8Of(entry.first);
    EXPECT_EQ(SnapshotWideTree(outside), outsideBefore);
}

TEST_F(TreeOperations, RemovalOfAWholeTreeWithoutLinksLeavesNothing)
{
    const std::wstring tree = Folder("tree");
    MakeWideTree(tree, kNames);
    RemoveTree(tree);
    EXPECT_FALSE(WidePathExists(tree));
}

// A link to a folder the walk is inside: following it would never end.
TEST_F(TreeOperations, LinkLoopStopsEachOperationWithAnError)
{
    const std::wstring root = Folder("loop"), other = Folder("other");
    MakeWideTree(root, {{L"a 乗\\b\\file.txt", "x"}});
    MakeWideTree(other, {});
    ASSERT_TRUE(LinkFolder(dir_ / "loop\\a 乗\\b\\back", dir_ / "loop"));
    const std::wstring link = root + L"\\a 乗\\b\\back";
    const struct {
        const char* operation;
        bool (*run)(const std::wstring& root, const std::wstring& other, TreeFault* fault);
    } cases[] = {
        {"walk",
         [](const std::wstring& root, const std::wstring&, TreeFault* fault) {
             std::vector<TreeItem> items;
             return WalkTree(root, {}, &items, fault);
         }},
        {"staging",
         [](const std::wstring& root, const std::wstring& other, TreeFault* fault) {
             std::vector<TreeItem> items;
             return StageTreeWithout(root, other + L"\\staged", {}, Into(&items), fault);
         }},
        {"carrying",
         [](const std::wstring& root, const std::wstring& other, TreeFault* fault) {
             return CarryMissingEntries(root, other, TreeIndex(), LeaveOut(), fault);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        TreeFault fault;
        EXPECT_FALSE(c.run(root, other, &fault));
        EXPECT_EQ(Utf8Of(fault.path), Utf8Of(link));
        EXPECT_NE(fault.error, 0u);
    }
}

}  // namespace
