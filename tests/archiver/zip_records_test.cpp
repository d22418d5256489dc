// Reading central headers laid out by hand, with and without the zip64 field, for the values past
// 4 GiB that no test archive here is large enough to hold.
#include <gtest/gtest.h>
#include <initializer_list>
#include "zip_format.h"
#include "zip_records.h"

namespace {

const uint32_t kFull = 0xFFFFFFFF;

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

}  // namespace
