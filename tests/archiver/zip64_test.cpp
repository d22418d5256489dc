// The stand-ins past the classic zip limits: more than 65,535 entries, entries past 4 GiB and end
// records in zip64 form, each judged by Python's zipfile and unzip as well as by the stand-ins.
#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>
#include <cstring>
#include "archiver_fixture.h"
#include "support/test_support.h"
#include "zip_format.h"
#include "zip_records.h"

namespace {

const DWORD kLongRunMs = 600000;
const char kWhole[] = "zip64 unzip=0 differences=[]";

// The root, 256 folders and 255 files in each: 65,537 entries, just past what a classic zip can
// count. The tree and zipfile's archive of it are made on the Unix side, where files are cheap.
class PastTheEntryLimit : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        dir_ = new ScratchDir("zip64-many");
        made_ = RunZipCheck({"make", UnixPath(*dir_ / "source"), UnixPath(*dir_ / "python.zip"), "256", "255"});
    }
    static void TearDownTestSuite()
    {
        // Removing so many files through Wine would take longer than the tests.
        RunZipCheck({"remove", UnixPath(dir_->path())});
        delete dir_;
    }
    void SetUp() override { ASSERT_EQ(made_, "made"); }

    static ScratchDir* dir_;
    static std::string made_;
};

ScratchDir* PastTheEntryLimit::dir_ = nullptr;
std::string PastTheEntryLimit::made_;

TEST_F(PastTheEntryLimit, ZipfilesZip64ArchiveUnpacksWhole)
{
    std::string out = *dir_ / "unpacked-python";
    ASSERT_EQ(UnpackWith(k360zipStandIn, *dir_ / "python.zip", out, kLongRunMs), 0);
    EXPECT_EQ(RunZipCheck({"compare", UnixPath(*dir_ / "python.zip"), UnixPath(out)}), kWhole);
}

TEST_F(PastTheEntryLimit, FolderPacksIntoZip64ThatZipfileUnzipAndTheStandInRead)
{
    std::string zip = *dir_ / "standin.zip", out = *dir_ / "unpacked-standin";
    ASSERT_EQ(PackWith(kWinRarStandIn, *dir_ / "source\\root", zip, kLongRunMs), 0);
    EXPECT_EQ(RunZipCheck({"compare", UnixPath(zip), UnixPath(*dir_ / "source")}), kWhole);
    ASSERT_EQ(UnpackWith(kWinRarStandIn, zip, out, kLongRunMs), 0);
    EXPECT_EQ(RunZipCheck({"compare", UnixPath(zip), UnixPath(out)}), kWhole);
}

enum Locator { kNoLocator, kLocatorRight, kLocatorOff };

struct EndForm {
    const char* label;
    bool count, size, at;  // which classic end fields say 0xFFFF / 0xFFFFFFFF
    Locator locator;
    const char* comment;  // the archive comment after the classic end record
    bool unpacks;
};

// A classic archive's end record replaced by the zip64 form, laid out by hand: zip64 end record,
// locator, then the classic end record with the chosen fields saturated.
std::string WithZip64Ends(const std::string& classic, const EndForm& form)
{
    std::string end = classic.substr(classic.size() - 22);
    std::string out = classic.substr(0, classic.size() - 22);
    uint16_t count = Get16(end, 10);
    uint32_t size = Get32(end, 12), at = Get32(end, 16);
    uint64_t recordAt = out.size();
    Put32(out, 0x06064b50);
    Put64(out, 44);
    Put16(out, 45);
    Put16(out, 45);
    Put32(out, 0);
    Put32(out, 0);
    Put64(out, count);
    Put64(out, count);
    Put64(out, size);
    Put64(out, at);
    if (form.locator != kNoLocator) {
        Put32(out, 0x07064b50);
        Put32(out, 0);
        Put64(out, recordAt + (form.locator == kLocatorOff ? 4 : 0));
        Put32(out, 1);
    }
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, form.count ? 0xFFFF : count);
    Put16(out, form.count ? 0xFFFF : count);
    Put32(out, form.size ? 0xFFFFFFFF : size);
    Put32(out, form.at ? 0xFFFFFFFF : at);
    Put16(out, static_cast<uint16_t>(strlen(form.comment)));
    return out + form.comment;
}

TEST(Zip64EndRecords, SmallArchivesWithZip64EndsUnpack)
{
    const EndForm forms[] = {
        {"every classic field saturated", true, true, true, kLocatorRight, "", true},
        {"only the entry count saturated", true, false, false, kLocatorRight, "", true},
        {"only the directory offset saturated", false, false, true, kLocatorRight, "", true},
        {"with an archive comment", true, true, true, kLocatorRight, "QQ backup", true},
        {"saturated fields and no locator", true, true, true, kNoLocator, "", false},
        {"a locator pointing beside the zip64 record", true, true, true, kLocatorOff, "", false},
    };
    ScratchDir dir("zip64-ends");
    MakeTree(dir / "src", {{"a.txt", "alpha"}, {"sub\\b.txt", std::string(5000, 'b')}, {"empty\\", ""}});
    ASSERT_EQ(PackWith(kWinRarStandIn, dir / "src", dir / "classic.zip"), 0);
    std::string classic = ReadFileBytes(dir / "classic.zip");
    for (const EndForm& form : forms) {
        SCOPED_TRACE(form.label);
        std::string zip = dir / "form.zip", out = dir / "out";
        WriteFileBytes(zip, WithZip64Ends(classic, form));
        RemoveTree(out);
        EXPECT_EQ(UnpackWith(k360zipStandIn, zip, out) == 0, form.unpacks);
        if (!form.unpacks) continue;
        EXPECT_EQ(SnapshotTree(out + "\\src"), SnapshotTree(dir / "src"));
        // zipfile and unzip agree that the hand-laid records are sound.
        EXPECT_EQ(RunZipCheck({"compare", UnixPath(zip), UnixPath(out)}), kWhole);
    }
}

ZipEntry StoredEntry(const std::string& name, const std::string& data, uint64_t offset)
{
    ZipEntry e;
    e.name = name;
    e.method = kMethodStored;
    e.dosDate = 0x5A21;  // 2025-01-01
    e.crc = crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size()));
    e.size = e.packedSize = data.size();
    e.offset = offset;
    return e;
}

// Writes each piece at its offset; the gaps between them stay holes, so 4 GiB cost nothing.
void WriteSparse(const std::string& path, const std::vector<std::pair<uint64_t, std::string>>& pieces)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    for (const auto& piece : pieces) {
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(piece.first);
        DWORD written = 0;
        EXPECT_TRUE(SetFilePointerEx(file, at, nullptr, FILE_BEGIN) &&
                    WriteFile(file, piece.second.data(), static_cast<DWORD>(piece.second.size()), &written, nullptr));
    }
    CloseHandle(file);
}

// Local headers past 4 GiB, the last one with its sizes in a zip64 field, and a directory past 4 GiB
// too: the stand-in's own records, which zipfile and unzip must read and the stand-in unpack.
TEST(Zip64Offsets, EntriesPastFourGiBAreReadAndUnpacked)
{
    ScratchDir dir("zip64-far");
    const uint64_t farAt = 0x100001000ull;
    const std::string nearData = "kept near the start", farData = "written past four gibibytes";
    ZipEntry entries[] = {StoredEntry("far/", "", 0), StoredEntry("far/near.txt", nearData, 0),
                          StoredEntry("far/beyond/", "", farAt), StoredEntry("far/beyond/far.txt", farData, 0)};
    std::string start = LocalHeader(entries[0], false);
    entries[1].offset = start.size();
    start += LocalHeader(entries[1], false) + nearData;
    std::string beyond = LocalHeader(entries[2], false);
    entries[3].offset = farAt + beyond.size();
    beyond += LocalHeader(entries[3], true) + farData;
    DirectoryPlace place;
    place.at = farAt + beyond.size();
    std::string directory;
    for (const ZipEntry& e : entries) directory += CentralHeader(e);
    place.count = 4;
    place.size = directory.size();
    WriteSparse(dir / "far.zip", {{0, start}, {farAt, beyond + directory + EndRecords(place)}});

    MakeTree(dir / "expected", {{"far\\near.txt", nearData}, {"far\\beyond\\far.txt", farData}});
    EXPECT_EQ(RunZipCheck({"compare", UnixPath(dir / "far.zip"), UnixPath(dir / "expected")}), kWhole);
    ASSERT_EQ(UnpackWith(kWinRarStandIn, dir / "far.zip", dir / "out"), 0);
    EXPECT_EQ(SnapshotTree(dir / "out"), SnapshotTree(dir / "expected"));
}

// Sizes and offsets past 32 bits travel in the central zip64 field; zipfile reads them back from
// a directory alone, without the gigabytes of data.
TEST(Zip64Offsets, ZipfileReadsLargeSizesFromTheDirectory)
{
    ZipEntry huge = StoredEntry("huge.bin", "", 0);
    huge.method = kMethodDeflated;
    huge.size = 0x140000001ull;
    huge.packedSize = 0xFFFFFFFFull;
    ZipEntry large = StoredEntry("large.bin", "", 0x100000000ull);
    large.size = large.packedSize = 0x123456789ull;
    ZipEntry small = StoredEntry("small.bin", "", 0xFFFFFFFEull);
    small.size = small.packedSize = 10;
    std::string directory = CentralHeader(huge) + CentralHeader(large) + CentralHeader(small);
    DirectoryPlace place;
    place.count = 3;
    place.size = directory.size();
    ScratchDir dir("zip64-sizes");
    WriteFileBytes(dir / "sizes.zip", directory + EndRecords(place));
    EXPECT_EQ(RunZipCheck({"list", UnixPath(dir / "sizes.zip")}),
              "huge.bin 5368709121 4294967295 0\n"
              "large.bin 4886718345 4886718345 4294967296\n"
              "small.bin 10 10 4294967294");
}

}  // namespace
