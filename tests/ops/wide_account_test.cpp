// An account holding names outside GBK or folders past 260 characters: both backups hold exactly
// the account (the ticked one without its pictures), as Python's zipfile reads them; a restore,
// from the window or the command line, gives the account back exactly and keeps files only the
// newer account has.
#include "wide_world.h"

namespace {

using Entries = std::vector<std::pair<std::wstring, std::string>>;

// What a tree holds besides the fixture's own account, what the user changes after the backup,
// and files only the newer account has.
struct Shape {
    Entries entries;
    std::vector<std::wstring> removed;  // after the backup
    std::vector<std::wstring> changed;  // written again after the backup
    Entries newer;                      // only the account after the restore has them
};

// Emoji (a surrogate pair), Hangul, Latin letters GBK lacks, and "乗" whose GBK form ends in 0x5C.
Shape NamesOutsideGbk()
{
    Shape shape;
    shape.entries = {
        {L"表情 😀.txt", "emoji"},
        {L"한국어 메모.txt", "hangul"},
        {L"Straße ő.txt", "latin"},
        {L"乗俓\\乗.txt", "gbk name ending in 0x5C"},
        {L"FileRecv\\한국어 😀\\Straße ő\\乗.txt", "nested"},
        {L"FileRecv\\空 ß\\", ""},
        {L"Image\\😀.png", "old client's picture"},
        {L"nt_qq\\nt_data\\Pic\\2024-05\\한.jpg", "current client's picture"},
        {L"nt_qq\\nt_data\\Msg\\乗 ő.db", "messages"},
    };
    shape.removed = {L"表情 😀.txt", L"乗俓\\乗.txt"};
    shape.changed = {L"FileRecv\\한국어 😀\\Straße ő\\乗.txt", L"Info.db"};
    shape.newer = {
        {L"新 😀 ß.txt", "newer, beside the databases"},
        {L"FileRecv\\한국어 😀\\새 ő.txt", "newer, in a folder the backup has"},
        {L"Ünïcode 새\\乗.txt", "newer, in a folder of its own"},
        {L"Info.db", "newer profile"},
    };
    return shape;
}

std::wstring Repeated(const std::wstring& unit, int count)
{
    std::wstring path;
    for (int i = 0; i < count; ++i) path += unit + L"\\";
    return path;
}

// Folders nested so deep that every path below them passes 260 characters on its own.
Shape PathsPast260()
{
    const std::wstring deep = L"Msg\\" + Repeated(L"folder-0123456789", 16);
    Shape shape;
    shape.entries = {
        {deep + L"deep 😀.txt", "deep file"},
        {deep + L"乗.db", "deep database"},
        {deep + L"empty\\", ""},
        {L"Image\\" + Repeated(L"picture-folder-01", 16) + L"deep.png", "deep picture"},
        {L"nt_qq\\nt_data\\Pic\\" + Repeated(L"picture-folder-01", 16) + L"deep.jpg", "deep picture"},
    };
    shape.removed = {deep + L"deep 😀.txt"};
    shape.changed = {deep + L"乗.db"};
    shape.newer = {
        {deep + L"newer 한.txt", "newer, deep"},
        {deep + L"more\\" + Repeated(L"newer-folder-0123", 4) + L"newest.txt", "newer, deeper still"},
    };
    return shape;
}

struct Case {
    const char* label;
    Shape (*shape)();
    bool ticked;
    bool fromWindow;
};

const Case kCases[] = {
    {"NamesTickedFromWindow", NamesOutsideGbk, true, true},
    {"NamesUntickedFromWindow", NamesOutsideGbk, false, true},
    {"NamesTickedFromCommandLine", NamesOutsideGbk, true, false},
    {"NamesUntickedFromCommandLine", NamesOutsideGbk, false, false},
    {"DeepTickedFromWindow", PathsPast260, true, true},
    {"DeepUntickedFromWindow", PathsPast260, false, true},
    {"DeepTickedFromCommandLine", PathsPast260, true, false},
    {"DeepUntickedFromCommandLine", PathsPast260, false, false},
};

class WideRoundTrip : public WideWorld, public ::testing::WithParamInterface<Case> {
protected:
    std::string Restore(const std::string& backup)
    {
        return GetParam().fromWindow ? RestoreFromWindow(backup) : RestoreFromCommandLine(backup);
    }
};

// The fixture really made what the shape lists: a tree that silently lost a long path would pass.
void ExpectHolds(const WideTree& tree, const Entries& entries)
{
    for (const auto& entry : entries) {
        std::wstring name = entry.first;
        bool folder = name.back() == L'\\';
        if (folder) name.pop_back();
        auto found = tree.find(name);
        ASSERT_NE(found, tree.end()) << Utf8Of(name);
        EXPECT_EQ(found->second, folder ? "<dir>" : entry.second) << Utf8Of(name);
    }
}

TEST_P(WideRoundTrip, BackupHoldsTheAccountAndRestoresGiveItBack)
{
    const Shape shape = GetParam().shape();
    MakeWideTree(WideAccount(), shape.entries);
    const WideTree atBackup = SnapshotWideTree(WideAccount());
    ExpectHolds(atBackup, shape.entries);

    StartWindow();
    const std::string backup = backups_ + "\\12345.qq";
    ASSERT_EQ(BackupFromWindow(backup, GetParam().ticked), kBackupDone);
    const WideTree packed = GetParam().ticked ? WithoutPictures(atBackup) : atBackup;
    EXPECT_EQ(Differences(Unpacked(backup), packed), "");
    EXPECT_EQ(Differences(SnapshotWideTree(WideAccount()), atBackup), "") << "a backup changes nothing in the account";
    if (!GetParam().fromWindow) CloseWindowAndWait();

    for (const std::wstring& path : shape.removed) DeleteFileW(LongForm(WideAccount() + L"\\" + path).c_str());
    for (const std::wstring& path : shape.changed) WriteWideFile(WideAccount() + L"\\" + path, "changed since");
    ASSERT_NE(SnapshotWideTree(WideAccount()), atBackup);
    EXPECT_EQ(Restore(backup), kRestoreDone);
    // The pictures a ticked backup left out are the account's own, kept by the restore.
    EXPECT_EQ(Differences(SnapshotWideTree(WideAccount()), atBackup), "");

    MakeWideTree(WideAccount(), shape.newer);
    const WideTree newer = SnapshotWideTree(WideAccount());
    ExpectHolds(newer, shape.newer);
    EXPECT_EQ(Restore(backup), kRestoreDone);
    EXPECT_EQ(Differences(SnapshotWideTree(WideAccount()), Restored(packed, newer)), "");
    if (GetParam().fromWindow) CloseWindowAndWait();
}

INSTANTIATE_TEST_SUITE_P(Accounts, WideRoundTrip, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

}  // namespace
