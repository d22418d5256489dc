// The archiver bridge with the real 7-Zip: where it is found, what it packs (names in any script,
// paths past 260 characters, the pictures left out at the account's top only) and unpacks, what it
// reports, and the stand-in WinRAR packing the same entries as the real thing.
#include <gtest/gtest.h>
#include <windows.h>

#include <vector>

#include "archiver/archiver.h"
#include "archiver_fixture.h"
#include "sevenzip_fixture.h"
#include "support/wide_tree.h"

namespace {

using Entries = std::vector<std::pair<std::wstring, std::string>>;
using WideTree = std::map<std::wstring, std::string>;

std::wstring Repeated(const std::wstring& unit, int count)
{
    std::wstring path;
    for (int i = 0; i < count; ++i) path += unit + L"\\";
    return path;
}

const std::wstring kDeep = L"Msg\\" + Repeated(L"folder-0123456789", 16);

// Names GBK lacks, GBK names (one ending in the byte 0x5C), paths past 260 characters, and
// folders named like the pictures deeper down, which stay.
const Entries kAccount = {
    {L"Msg3.0.db", std::string("chat\0history", 12)},
    {L"表情 😀.txt", "emoji"},
    {L"한국어 메모.txt", "hangul"},
    {L"Straße ő.txt", "latin"},
    {L"收藏\\乗俓 1.txt", "gbk"},
    {L"FileRecv\\空 ß\\", ""},
    {kDeep + L"deep 😀.txt", "deep file"},
    {kDeep + L"乗.db", "deep database"},
    {L"Image\\😀.png", "old client's picture"},
    {L"Image\\" + Repeated(L"picture-folder-01", 16) + L"deep.png", "deep picture"},
    {L"nt_qq\\nt_data\\Pic\\2024-05\\한.jpg", "current client's picture"},
    {L"nt_qq\\nt_data\\Msg\\乗 ő.db", "messages"},
    {L"FileRecv\\Image\\kept.png", "a received folder that is named Image"},
    {L"nt_qq\\nt_data\\Msg\\nt_qq\\nt_data\\Pic\\kept.jpg", "named like the pictures, deeper down"},
};

WideTree WithoutTopPictures(WideTree tree)
{
    for (auto it = tree.begin(); it != tree.end();) {
        bool picture = false;
        for (const std::wstring folder : {L"Image", L"nt_qq\\nt_data\\Pic"})
            picture = picture || it->first == folder || it->first.compare(0, folder.size() + 1, folder + L"\\") == 0;
        it = picture ? tree.erase(it) : std::next(it);
    }
    return tree;
}

class SevenZipBridge : public ::testing::Test {
protected:
    void SetUp() override
    {
        SevenZipKeys::Install(SevenZipFolder());
        MakeWideTree(Wide(Source()), kAccount);
        account_ = SnapshotWideTree(Wide(Source()));
        ASSERT_EQ(account_.count(kDeep + L"deep \U0001F600.txt"), 1u) << "the fixture made its deepest file";
        MakeFolders(dir_ / "Temp");
    }
    std::string SevenZipFolder() { return dir_ / "Program Files\\7-Zip"; }
    std::string Source() { return dir_ / "QQ\\Users\\12345"; }
    std::string Target() { return dir_ / "Temp\\12345"; }

    ScratchDir dir_{"7z"};
    SevenZipKeys keys_;
    RegistryKeyGuard rarKey_{HKEY_CURRENT_USER, "Software\\WinRAR SFX"};
    RegistryKeyGuard zipKey_{HKEY_CLASSES_ROOT, "360zip"};
    WideTree account_;
};

TEST_F(SevenZipBridge, FoundWhereverItRecordsItselfAndOnlyWhenItsProgramIsThere)
{
    struct Case {
        const char* label;
        SevenZipRecord where;
        bool there;
    } cases[] = {
        {"this user's Path", SevenZipRecord::UserPath, true},
        {"the machine's Path, 32-bit 7-Zip", SevenZipRecord::MachinePath32, true},
        {"the machine's Path in the 64-bit view only", SevenZipRecord::MachinePath64Only, true},
        {"the machine's Path64", SevenZipRecord::MachinePath64Value, true},
        {"its file manager under App Paths", SevenZipRecord::AppPath32, true},
        {"a folder left by an uninstall", SevenZipRecord::MachinePath64Only, false},
    };
    EXPECT_FALSE(IsSevenZipInstalled());
    EXPECT_EQ(ChosenArchiver(), ArchiverKind::None);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SevenZipKeys keys;
        keys.Record(c.where, c.there ? SevenZipFolder() + "\\" : dir_ / "uninstalled\\7-Zip");
        EXPECT_EQ(IsSevenZipInstalled(), c.there);
        EXPECT_EQ(ChosenArchiver(), c.there ? ArchiverKind::SevenZip : ArchiverKind::None);
        if (!c.there) continue;
        RemoveTree(Target() + ".zip");
        EXPECT_TRUE(CompressFolder(Wide(Source()), Wide(Target())).Succeeded());
        EXPECT_TRUE(PathExists(Target() + ".zip"));
    }
}

TEST_F(SevenZipBridge, WinRarAndThen360ZipComeFirst)
{
    keys_.Record(SevenZipRecord::MachinePath64Only, SevenZipFolder());
    InstallStandIn("standin\\360zip\\360zip.exe", dir_ / "360\\360zip.exe");
    SetRegistryString(HKEY_CLASSES_ROOT, "360zip\\DefaultIcon", "", dir_ / "360\\360zip.exe,0");
    EXPECT_EQ(ChosenArchiver(), ArchiverKind::Zip360);
    InstallStandIn("standin\\winrar\\WinRAR.exe", dir_ / "rar\\WinRAR.exe");
    SetRegistryString(HKEY_CURRENT_USER, "Software\\WinRAR SFX", "C%%Program Files%WinRAR", dir_ / "rar");
    EXPECT_EQ(ChosenArchiver(), ArchiverKind::WinRar);
    // Folders to leave out never go to an archiver that would pack them.
    ArchiverResult packed = CompressFolderWith(ArchiverKind::WinRar, Wide(Source()), Wide(Target()), {L"Image"}, ProgramWait());
    EXPECT_FALSE(packed.archiverFound);
    EXPECT_FALSE(PathExists(Target() + ".zip"));
    // Nor does a job go to 7-Zip once another archiver has come first.
    EXPECT_FALSE(CompressFolderWith(ArchiverKind::SevenZip, Wide(Source()), Wide(Target()), {}, ProgramWait()).archiverFound);
}

// Packed with the pictures left out, unpacked into a folder given with and without its final "\".
TEST_F(SevenZipBridge, PacksTheAccountWithoutItsTopPicturesAndUnpacksItExactly)
{
    keys_.Record(SevenZipRecord::UserPath, SevenZipFolder());
    ArchiverResult packed =
        CompressFolderWith(ArchiverKind::SevenZip, Wide(Source()), Wide(Target()), {L"Image", L"nt_qq\\nt_data\\Pic"}, ProgramWait());
    ASSERT_TRUE(packed.Succeeded()) << packed.exitCode << " " << Utf8Of(packed.says);
    for (const char* destination : {"Out", "Out slashed\\"}) {
        SCOPED_TRACE(destination);
        ArchiverResult unpacked = ExtractArchive(ArchiveOf(Wide(Target())), Wide(dir_ / destination));
        ASSERT_TRUE(unpacked.Succeeded()) << unpacked.exitCode << " " << Utf8Of(unpacked.says);
        std::string out = dir_ / destination;
        if (out.back() == '\\') out.pop_back();
        EXPECT_EQ(SnapshotWideTree(Wide(out + "\\12345")), WithoutTopPictures(account_));
        EXPECT_EQ(ListedFolders(out), std::vector<std::string>{"12345"}) << "nothing beside the account";
    }
}

// Folders moved to another place and linked back (the account folder itself, or a folder in it)
// are packed with what they hold, as the backup's own walk of the account lists them.
TEST_F(SevenZipBridge, LinkedFoldersArePackedWithWhatTheyHold)
{
    keys_.Record(SevenZipRecord::UserPath, SevenZipFolder());
    MakeWideTree(Wide(dir_ / "elsewhere\\received"), {{L"한 file.txt", "received elsewhere"}});
    ASSERT_TRUE(LinkFolder(Source() + "\\FileRecv\\linked", dir_ / "elsewhere\\received"));
    ASSERT_TRUE(MoveFileW(Wide(Source()).c_str(), Wide((dir_ / "moved account")).c_str()));
    ASSERT_TRUE(LinkFolder(Source(), dir_ / "moved account"));
    const WideTree seen = SnapshotWideTree(Wide(Source()));
    ASSERT_EQ(seen.count(L"FileRecv\\linked\\\uD55C file.txt"), 1u);
    ASSERT_TRUE(CompressFolder(Wide(Source()), Wide(Target())).Succeeded());
    ASSERT_TRUE(ExtractArchive(ArchiveOf(Wide(Target())), Wide(dir_ / "Out")).Succeeded());
    EXPECT_EQ(SnapshotWideTree(Wide(dir_ / "Out\\12345")), seen);
}

// The stand-in WinRAR is what most tests pack with: it must pack what the real archiver packs.
TEST_F(SevenZipBridge, TheStandInWinRarPacksTheSameEntriesAsTheReal7Zip)
{
    keys_.Record(SevenZipRecord::UserPath, SevenZipFolder());
    ASSERT_TRUE(CompressFolder(Wide(Source()), Wide(Target())).Succeeded());
    const std::string standIn = dir_ / "Temp\\standin.zip";
    ASSERT_EQ(PackWith(kWinRarStandIn, Source(), standIn), 0);
    const auto real = StoredEntries(Target() + ".zip"), ours = StoredEntries(standIn);
    EXPECT_EQ(real.size(), account_.size() + 1) << "every file and folder, and the account folder itself";
    for (const auto& entry : real) {
        auto found = ours.find(entry.first);
        if (found == ours.end()) {
            ADD_FAILURE() << "the stand-in lacks " << entry.first;
            continue;
        }
        EXPECT_EQ(found->second.utf8, entry.second.utf8) << entry.first;
        EXPECT_EQ(found->second.size, entry.second.size) << entry.first;
        EXPECT_EQ(found->second.crc, entry.second.crc) << entry.first;
    }
    for (const auto& entry : ours) EXPECT_TRUE(real.count(entry.first)) << "only the stand-in has " << entry.first;
    // And each unpacks the other's archive to the account.
    ASSERT_TRUE(ExtractArchive(Wide(standIn), Wide(dir_ / "by 7-Zip")).Succeeded());
    ASSERT_EQ(UnpackWith(kWinRarStandIn, Target() + ".zip", dir_ / "by the stand-in\\"), 0);
    EXPECT_EQ(SnapshotWideTree(Wide(dir_ / "by 7-Zip\\12345")), account_);
    EXPECT_EQ(SnapshotWideTree(Wide(dir_ / "by the stand-in\\12345")), account_);
}

// What 7-Zip writes while it runs reaches the job: how far it is, and its reasons when it fails.
class RecordingWatch : public JobWatch {
public:
    bool Ask(const Text&) override { return true; }
    void Tell(const Text&) override {}
    void EnterStep(JobStep) override {}
    void Progress(uint64_t done, uint64_t total) override { reports.push_back({done, total}); }
    bool StopWanted() override { return false; }
    void BeyondStopping() override {}
    std::vector<std::pair<uint64_t, uint64_t>> reports;
};

TEST_F(SevenZipBridge, ItsProgressAndItsFailuresReachTheCaller)
{
    keys_.Record(SevenZipRecord::UserPath, SevenZipFolder());
    // Enough data that 7-Zip reports along the way: bytes that do not compress. Its own figure falls
    // back near the end; the bar never does.
    std::string noise(48 << 20, '\0');
    uint32_t state = 2463534242u;
    for (char& byte : noise) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        byte = char(state);
    }
    WriteFileBytes(Source() + "\\noise.bin", noise);
    RecordingWatch watch;
    ProgramWait wait;
    wait.watch = &watch;
    ASSERT_TRUE(CompressFolder(Wide(Source()), Wide(Target()), wait).Succeeded());
    ASSERT_FALSE(watch.reports.empty());
    for (size_t i = 0; i < watch.reports.size(); ++i) {
        EXPECT_EQ(watch.reports[i].second, 100u);
        EXPECT_LE(watch.reports[i].first, 100u);
        if (i > 0) {
            EXPECT_GE(watch.reports[i].first, watch.reports[i - 1].first);
        }
    }

    // A file held without sharing, as a program that has a database open holds it: 7-Zip packs
    // the rest, warns, and ends with 1.
    const std::wstring held = Wide(Source()) + L"\\nt_qq\\nt_data\\Msg\\乗 ő.db";
    HANDLE file = CreateFileW(LongForm(held).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ArchiverResult packed = CompressFolder(Wide(Source()), Wide(Target()));
    CloseHandle(file);
    EXPECT_EQ(packed.exitCode, 1u);
    EXPECT_FALSE(packed.Succeeded());
    EXPECT_EQ(Utf8Of(packed.warnedFile), Utf8Of(held));

    // Not a zip at all: 2, with 7-Zip's own words.
    WriteFileBytes(dir_ / "Temp\\letter.zip", "this is a letter, not a backup");
    ArchiverResult unpacked = ExtractArchive(Wide(dir_ / "Temp\\letter.zip"), Wide(dir_ / "Out"));
    EXPECT_EQ(unpacked.exitCode, 2u);
    EXPECT_NE(Utf8Of(unpacked.says).find("Cannot open the file as [zip] archive"), std::string::npos)
        << Utf8Of(unpacked.says);
}

}  // namespace
