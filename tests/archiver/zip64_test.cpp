// The stand-ins on archives past the classic zip limits: more than 65,535 entries, and end records
// in zip64 form, each judged by Python's zipfile and unzip as well as by the stand-ins.
#include <gtest/gtest.h>
#include <windows.h>
#include <cstring>
#include "archiver_fixture.h"
#include "support/test_support.h"
#include "zip_format.h"

namespace {

const DWORD kLongRunMs = 300000;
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

}  // namespace
