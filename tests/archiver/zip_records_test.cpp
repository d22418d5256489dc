// The stand-ins' zip records on their own, for values past 4 GiB that no packed test folder is
// large enough to need: central headers laid out by hand for the reader, and archives made of the
// writers' records for zipfile, unzip, a streaming reader and the stand-in to read.
#include <gtest/gtest.h>
#include <windows.h>
#include <zlib.h>
#include <initializer_list>
#include <vector>
#include "archiver_fixture.h"
#include "support/test_support.h"
#include "support/wide_tree.h"
#include "zip_format.h"
#include "zip_records.h"

namespace {

const uint32_t kFull = 0xFFFFFFFF;
const char kWhole[] = "zip64 unzip=0 differences=[]";

// An extra field: id, length, then the 8-byte values and any trailing bytes.
std::string Field(uint16_t id, std::initializer_list<uint64_t> values, const std::string& tail = "")
{
    std::string body;
    for (uint64_t v : values) Put64(body, v);
    body += tail;
    std::string field;
    Put16(field, id);
    Put16(field, static_cast<uint16_t>(body.size()));
    return field + body;
}

std::string Header(const std::string& name, uint32_t packed, uint32_t size, uint32_t offset, const std::string& extra)
{
    std::string h;
    Put32(h, 0x02014b50);
    Put16(h, 45);
    Put16(h, 45);
    Put16(h, 0);
    Put16(h, 8);
    Put32(h, 0);  // time and date
    Put32(h, 0x1234ABCD);
    Put32(h, packed);
    Put32(h, size);
    Put16(h, static_cast<uint16_t>(name.size()));
    Put16(h, static_cast<uint16_t>(extra.size()));
    Put16(h, 0);
    Put16(h, 0);
    Put16(h, 0);
    Put32(h, 0);
    Put32(h, offset);
    return h + name + extra;
}

struct HeaderCase {
    const char* label;
    uint32_t packed, size, offset;  // the classic fields
    std::string extra;
    bool readable;
    uint64_t wantPacked, wantSize, wantOffset;
};

TEST(CentralHeader, Zip64FieldSuppliesTheSaturatedValuesInOrder)
{
    const uint64_t G = 1ull << 30;
    const HeaderCase cases[] = {
        {"classic values, no extra field", 10, 20, 30, "", true, 10, 20, 30},
        {"size, packed size and offset all in the field", kFull, kFull, kFull, Field(1, {5 * G, 4 * G + 1, 6 * G}),
         true, 4 * G + 1, 5 * G, 6 * G},
        {"only the offset", 10, 20, kFull, Field(1, {6 * G}), true, 10, 20, 6 * G},
        {"packed size then offset, size classic", kFull, 20, kFull, Field(1, {4 * G + 1, 6 * G}), true, 4 * G + 1,
         20, 6 * G},
        {"after a field of another kind", 10, kFull, 30, Field(0x5455, {}, "\x01\x02\x03\x04\x05") + Field(1, {5 * G}),
         true, 10, 5 * G, 30},
        {"with the disk number after the offset", kFull, kFull, kFull,
         Field(1, {5 * G, 4 * G, 6 * G}, std::string(4, '\0')), true, 4 * G, 5 * G, 6 * G},
        {"classic values that fit win over the field", 10, 20, 30, Field(1, {5 * G, 4 * G, 6 * G}), true, 10, 20, 30},
        {"saturated value without a field is taken as it is", 10, kFull, 30, "", true, 10, kFull, 30},
        {"field lacking a saturated value", kFull, kFull, kFull, Field(1, {5 * G, 4 * G}), false, 0, 0, 0},
        {"field running past the header's extra", 10, 20, 30, Field(1, {5 * G}).substr(0, 10), false, 0, 0, 0},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.label);
        // A second header follows, so that the reader must have stepped over the whole first one.
        std::string directory = Header("big.bin", c.packed, c.size, c.offset, c.extra) +
                                Header("next.txt", 1, 1, 2, "");
        size_t at = 0;
        ZipEntry e;
        ASSERT_EQ(ReadCentralHeader(directory, &at, &e), c.readable);
        if (!c.readable) continue;
        EXPECT_EQ(e.name, "big.bin");
        EXPECT_EQ(e.crc, 0x1234ABCDu);
        EXPECT_EQ(e.packedSize, c.wantPacked);
        EXPECT_EQ(e.size, c.wantSize);
        EXPECT_EQ(e.offset, c.wantOffset);
        ASSERT_TRUE(ReadCentralHeader(directory, &at, &e));
        EXPECT_EQ(e.name, "next.txt");
        EXPECT_EQ(at, directory.size());
    }
}

TEST(CentralHeader, CutShortOrForeignBytesAreRefused)
{
    std::string whole = Header("a.txt", 1, 1, 0, "");
    const std::string cases[] = {whole.substr(0, whole.size() - 1), whole.substr(0, 40), "",
                                 "PK\x03\x04" + whole.substr(4)};
    for (const std::string& directory : cases) {
        size_t at = 0;
        ZipEntry e;
        EXPECT_FALSE(ReadCentralHeader(directory, &at, &e)) << directory.size();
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

// The entry for data packed with deflate, as the stand-in packs files.
ZipEntry DeflatedEntry(const std::string& name, const std::string& data, std::string* packed)
{
    ZipEntry e = StoredEntry(name, data, 0);
    e.method = kMethodDeflated;
    std::vector<unsigned char> out(data.size() + 64);
    z_stream z{};
    deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    packed->assign(reinterpret_cast<char*>(out.data()), z.total_out);
    deflateEnd(&z);
    e.packedSize = packed->size();
    return e;
}

// The central directory of these entries, lying at `at`, and the end records after it.
std::string DirectoryAndEnd(const std::vector<ZipEntry>& entries, uint64_t at)
{
    DirectoryPlace place;
    std::string directory;
    for (const ZipEntry& e : entries) directory += CentralHeader(e);
    place.count = entries.size();
    place.size = directory.size();
    place.at = at;
    return directory + EndRecords(place);
}

// Writes each piece at its offset; the gaps between them stay holes, so 4 GiB cost nothing.
void WriteSparse(const std::string& path, const std::vector<std::pair<uint64_t, std::string>>& pieces)
{
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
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

// Local headers past 4 GiB, the last one deflated with its sizes in a zip64 field, and a directory
// past 4 GiB too: the stand-in's own records, which zipfile and unzip must read and the stand-in
// unpack.
TEST(Zip64Records, EntriesPastFourGiBAreReadAndUnpacked)
{
    ScratchDir dir("zip64-far");
    const uint64_t farAt = 0x100001000ull;
    std::string nearData = "kept near the start", farData, farPacked;
    for (int i = 0; i < 40; i++) farData += "written past four gibibytes " + std::to_string(i) + "\n";
    ZipEntry entries[] = {StoredEntry("far/", "", 0), StoredEntry("far/near.txt", nearData, 0),
                          StoredEntry("far/beyond/", "", farAt), DeflatedEntry("far/beyond/far.txt", farData, &farPacked)};
    std::string start = LocalHeader(entries[0], false);
    entries[1].offset = start.size();
    start += LocalHeader(entries[1], false) + nearData;
    std::string beyond = LocalHeader(entries[2], false);
    entries[3].offset = farAt + beyond.size();
    beyond += LocalHeader(entries[3], true) + farPacked;
    std::string end = DirectoryAndEnd({entries[0], entries[1], entries[2], entries[3]}, farAt + beyond.size());
    WriteSparse(dir / "far.zip", {{0, start}, {farAt, beyond + end}});

    MakeTree(dir / "expected", {{"far\\near.txt", nearData}, {"far\\beyond\\far.txt", farData}});
    EXPECT_EQ(RunZipCheck({"compare", UnixPath(dir / "far.zip"), UnixPath(dir / "expected")}), kWhole);
    ASSERT_EQ(UnpackWith(kWinRarStandIn, dir / "far.zip", dir / "out"), 0);
    EXPECT_EQ(SnapshotTree(dir / "out"), SnapshotTree(dir / "expected"));
}

// Sizes and offsets past 32 bits travel in the central zip64 field; zipfile reads them back from
// a directory alone, without the gigabytes of data.
TEST(Zip64Records, ZipfileReadsLargeSizesFromTheDirectory)
{
    ZipEntry huge = StoredEntry("huge.bin", "", 0);
    huge.method = kMethodDeflated;
    huge.size = 0x140000001ull;
    huge.packedSize = 0xFFFFFFFFull;
    ZipEntry large = StoredEntry("large.bin", "", 0x100000000ull);
    large.size = large.packedSize = 0x123456789ull;
    ZipEntry small = StoredEntry("small.bin", "", 0xFFFFFFFEull);
    small.size = small.packedSize = 10;
    ScratchDir dir("zip64-sizes");
    WriteFileBytes(dir / "sizes.zip", DirectoryAndEnd({huge, large, small}, 0));
    EXPECT_EQ(RunZipCheck({"list", UnixPath(dir / "sizes.zip")}),
              "huge.bin 5368709121 4294967295 0\n"
              "large.bin 4886718345 4886718345 4294967296\n"
              "small.bin 10 10 4294967294");
}

// Readers that stream take the sizes from the local header alone; the JDK's, through jar, checks
// the ones in the zip64 field against what it inflates.
TEST(Zip64Records, StreamingReaderTakesSizesFromTheLocalZip64Field)
{
    std::string data, packed;
    for (int i = 0; i < 200; i++) data += "line " + std::to_string(i) + " of a chat history\n";
    ZipEntry folder = StoredEntry("stream/", "", 0), file = DeflatedEntry("stream/data.txt", data, &packed);
    std::string bytes = LocalHeader(folder, false);
    file.offset = bytes.size();
    bytes += LocalHeader(file, true) + packed;
    ScratchDir dir("zip64-stream");
    WriteFileBytes(dir / "stream.zip", bytes + DirectoryAndEnd({folder, file}, bytes.size()));
    MakeTree(dir / "expected", {{"stream\\data.txt", data}});

    std::string answer = RunZipCheck({"stream", UnixPath(dir / "stream.zip"), UnixPath(dir / "expected")});
    if (answer == "no streaming reader") GTEST_SKIP() << "jar is not installed";
    EXPECT_EQ(answer, "differences=[]");
    EXPECT_EQ(RunZipCheck({"compare", UnixPath(dir / "stream.zip"), UnixPath(dir / "expected")}),
              "classic unzip=0 differences=[]");
}

}  // namespace
