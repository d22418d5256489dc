// The zip's header and end records in bytes, with the zip64 field and end records where values
// outgrow the classic 16- and 32-bit fields.
#include "zip_records.h"
#include <zlib.h>
#include "zip_format.h"

namespace {

// A value equal to the saturated mark also counts as overflowing: written classically it would
// read back as a pointer into the zip64 field, so it has to go there instead.
bool Overflows32(uint64_t v) { return v >= kSaturated32; }

// Gives the value itself, or the saturated mark that sends readers to the zip64 field.
uint32_t Classic32(uint64_t v) { return Overflows32(v) ? kSaturated32 : static_cast<uint32_t>(v); }

// The values of the central zip64 field, in the order the format fixes.
std::string CentralZip64Field(const ZipEntry& e)
{
    // Only overflowing values are written, in the order size, packed size, offset. A reader finds
    // each one by walking the same order and skipping the unsaturated ones, as ReadCentralHeader
    // does. With none, no field is written at all.
    std::string values;
    if (Overflows32(e.size)) Put64(values, e.size);
    if (Overflows32(e.packedSize)) Put64(values, e.packedSize);
    if (Overflows32(e.offset)) Put64(values, e.offset);
    if (values.empty()) return values;
    std::string field;
    Put16(field, kZip64ExtraId);
    // The data length is 8, 16 or 24 bytes, for one to three values.
    Put16(field, static_cast<uint16_t>(values.size()));
    return field + values;
}

}  // namespace

std::string LocalHeader(const ZipEntry& e, bool zip64)
{
    std::string extra;
    // The local zip64 field carries both sizes, 16 bytes, whatever their values. The header length
    // is therefore fixed before the sizes are known, and rewriting the header in place keeps the
    // same length.
    if (zip64) {
        Put16(extra, kZip64ExtraId);
        Put16(extra, 16);
        Put64(extra, e.size);
        Put64(extra, e.packedSize);
    }
    extra += e.extra;
    std::string h;
    Put32(h, kLocalHeaderSignature);
    Put16(h, zip64 ? kZip64Version : kVersion);
    Put16(h, e.flags);
    Put16(h, e.method);
    Put16(h, e.dosTime);
    Put16(h, e.dosDate);
    Put32(h, e.crc);
    Put32(h, zip64 ? kSaturated32 : static_cast<uint32_t>(e.packedSize));
    Put32(h, zip64 ? kSaturated32 : static_cast<uint32_t>(e.size));
    Put16(h, static_cast<uint16_t>(e.name.size()));
    Put16(h, static_cast<uint16_t>(extra.size()));
    return h + e.name + extra;
}

std::string CentralHeader(const ZipEntry& e)
{
    std::string extra = CentralZip64Field(e);
    // The version needed rises only when this entry actually has a zip64 field.
    uint16_t version = extra.empty() ? kVersion : kZip64Version;
    extra += e.extra;
    std::string h;
    Put32(h, kCentralHeaderSignature);
    Put16(h, version);
    Put16(h, version);
    Put16(h, e.flags);
    Put16(h, e.method);
    Put16(h, e.dosTime);
    Put16(h, e.dosDate);
    Put32(h, e.crc);
    Put32(h, Classic32(e.packedSize));
    Put32(h, Classic32(e.size));
    Put16(h, static_cast<uint16_t>(e.name.size()));
    Put16(h, static_cast<uint16_t>(extra.size()));
    Put16(h, 0);  // no comment
    Put16(h, 0);  // first disk
    Put16(h, 0);  // no internal attributes
    Put32(h, e.attributes);
    // The offset of the local header, saturated when it went into the zip64 field.
    Put32(h, Classic32(e.offset));
    return h + e.name + extra;
}

std::string EndRecords(const DirectoryPlace& place)
{
    bool manyEntries = place.count > kSaturated16;
    bool zip64 = manyEntries || Overflows32(place.size) || Overflows32(place.at);
    std::string records;
    if (zip64) {
        // The zip64 end record is placed right after the directory. With the directory at
        // 5,000,000,000 and 300 bytes long, the record is at 5,000,000,300, the offset the locator
        // gives.
        uint64_t recordAt = place.at + place.size;
        Put32(records, kZip64EndSignature);
        Put64(records, kZip64EndSize - 12);  // counted after this field
        Put16(records, kZip64Version);
        Put16(records, kZip64Version);
        // Both disk numbers are 0.
        Put32(records, 0);
        Put32(records, 0);
        Put64(records, place.count);
        Put64(records, place.count);
        Put64(records, place.size);
        Put64(records, place.at);
        // The locator holds the disk of the zip64 end record (0), its offset, and the total number
        // of disks.
        Put32(records, kZip64LocatorSignature);
        Put32(records, 0);
        Put64(records, recordAt);
        Put32(records, 1);  // one disk in all
    }
    // Classic fields keep their values when they fit and otherwise say saturated, which sends
    // readers to the zip64 record.
    uint16_t count = manyEntries ? kSaturated16 : static_cast<uint16_t>(place.count);
    Put32(records, kEndRecordSignature);
    Put16(records, 0);
    Put16(records, 0);
    Put16(records, count);
    Put16(records, count);
    Put32(records, Classic32(place.size));
    Put32(records, Classic32(place.at));
    // The archive comment length is 0, so the record ends the written bytes.
    Put16(records, 0);
    return records;
}

bool ReadCentralHeader(const std::string& directory, size_t* at, ZipEntry* e)
{
    size_t start = *at;
    // The first test keeps the subtraction in the second from underflowing; a header must also
    // start with the signature.
    if (directory.size() < kCentralHeaderSize || start > directory.size() - kCentralHeaderSize ||
        Get32(directory, start) != kCentralHeaderSignature)
        return false;
    size_t nameLength = Get16(directory, start + 28), extraLength = Get16(directory, start + 30);
    // The full header length adds the name, extra and comment lengths found at offsets 28, 30 and
    // 32; the comment itself is skipped.
    size_t length = kCentralHeaderSize + nameLength + extraLength + Get16(directory, start + 32);
    // The length is compared with the bytes left after start, which cannot underflow because a
    // whole fixed header fits there.
    if (length > directory.size() - start) return false;
    e->flags = Get16(directory, start + 8);
    e->method = Get16(directory, start + 10);
    e->dosTime = Get16(directory, start + 12);
    e->dosDate = Get16(directory, start + 14);
    e->crc = Get32(directory, start + 16);
    // The sizes and the offset are read as 32-bit values first; a saturated one is replaced from
    // the zip64 field below.
    e->packedSize = Get32(directory, start + 20);
    e->size = Get32(directory, start + 24);
    e->attributes = Get32(directory, start + 38);
    e->offset = Get32(directory, start + 42);
    e->name = directory.substr(start + kCentralHeaderSize, nameLength);
    // These are cleared so that a reused entry keeps no Unicode name from an earlier header.
    e->unicodeName.clear();
    e->hasUnicodeName = false;
    *at = start + length;

    // Each value is in the zip64 field only when its classic field is saturated; an entry
    // without the field keeps its classic values as they are.
    size_t field = start + kCentralHeaderSize + nameLength, extraEnd = field + extraLength;
    // Each extra field is a 4-byte id and length followed by its data; a remnant shorter than 4
    // bytes is ignored.
    while (field + 4 <= extraEnd) {
        uint16_t id = Get16(directory, field);
        size_t fieldLength = Get16(directory, field + 2), value = field + 4, fieldEnd = value + fieldLength;
        // A field that runs past the extra area makes the header count as damaged.
        if (fieldLength > extraEnd - value) return false;
        if (id == kZip64ExtraId) {
            uint64_t* targets[] = {&e->size, &e->packedSize, &e->offset};
            for (uint64_t* target : targets) {
                // For example, with size and offset saturated and a packed size of 1000, the field
                // holds size then offset, read at value and value + 8.
                if (*target != kSaturated32) continue;
                if (value + 8 > fieldEnd) return false;
                *target = Get64(directory, value);
                value += 8;
            }
        } else if (id == kUnicodePathExtraId && fieldLength >= 5 && directory[value] == 1 &&
                   Get32(directory, value + 1) ==
                       crc32(0, reinterpret_cast<const Bytef*>(e->name.data()), static_cast<uInt>(e->name.size()))) {
            // The 5 bytes skipped are the version byte and the stored CRC-32, which must equal the
            // CRC of the raw name bytes.
            e->unicodeName = directory.substr(value + 5, fieldLength - 5);
            e->hasUnicodeName = true;
        }
        // Fields with other ids are passed over by their length.
        field = fieldEnd;
    }
    return true;
}

bool ReadEndRecord(const std::string& end, DirectoryPlace* place)
{
    // Offsets 10, 12 and 16 hold the total entry count, the directory size and the directory
    // offset; end must hold a whole record, as FindEndRecord gives it.
    place->count = Get16(end, 10);
    place->size = Get32(end, 12);
    place->at = Get32(end, 16);
    // A true result only asks for the zip64 records; the classic values are filled in either way.
    return place->count == kSaturated16 || place->size == kSaturated32 || place->at == kSaturated32;
}

bool ReadZip64Locator(const std::string& locator, uint64_t* recordAt)
{
    if (locator.size() < kZip64LocatorSize || Get32(locator, 0) != kZip64LocatorSignature) return false;
    *recordAt = Get64(locator, 8);
    return true;
}

bool ReadZip64EndRecord(const std::string& record, DirectoryPlace* place)
{
    if (record.size() < kZip64EndSize || Get32(record, 0) != kZip64EndSignature) return false;
    // Only saturated fields are replaced, so a classic value that fits is kept. Offsets 32, 40 and
    // 48 hold the total count, the directory size and the directory offset.
    if (place->count == kSaturated16) place->count = Get64(record, 32);
    if (place->size == kSaturated32) place->size = Get64(record, 40);
    if (place->at == kSaturated32) place->at = Get64(record, 48);
    return true;
}
