#include "ops/zip_directory.h"

namespace {

const uint32_t kEndSignature = 0x06054b50;
const uint32_t kZip64EndSignature = 0x06064b50;
const uint32_t kZip64LocatorSignature = 0x07064b50;
const uint32_t kCentralSignature = 0x02014b50;
const uint32_t kLocalSignature = 0x04034b50;
const size_t kEndSize = 22;
const size_t kLocatorSize = 20;
const size_t kZip64EndSize = 56;
const uint16_t kZip64Field = 0x0001;
const uint16_t kUnicodePathField = 0x7075;
const uint16_t kUtf8Flag = 0x0800;
const uint16_t kFull16 = 0xFFFF;
const uint32_t kFull32 = 0xFFFFFFFF;

uint16_t Get16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Get32(const unsigned char* p) { return Get16(p) | (static_cast<uint32_t>(Get16(p + 2)) << 16); }
uint64_t Get64(const unsigned char* p) { return Get32(p) | (static_cast<uint64_t>(Get32(p + 4)) << 32); }

// A classic field that is not saturated must say what the zip64 record says, so that readers
// of either record find the same directory.
bool Agrees(uint64_t classic, uint64_t full, uint64_t zip64) { return classic == full || classic == zip64; }

struct ExtraFields {
    const unsigned char* zip64 = nullptr;
    size_t zip64Size = 0;
    const unsigned char* unicodePath = nullptr;
    size_t unicodePathSize = 0;
};

// Fields must not run past the area or come twice (readers differ in which one they take); a
// remainder too short to be a field is left, as readers leave it.
bool ReadExtraFields(const unsigned char* p, size_t size, ExtraFields* fields)
{
    while (size >= 4) {
        uint16_t id = Get16(p);
        size_t length = Get16(p + 2);
        if (length > size - 4) return false;
        if (id == kZip64Field) {
            if (fields->zip64) return false;
            fields->zip64 = p + 4;
            fields->zip64Size = length;
        } else if (id == kUnicodePathField) {
            if (fields->unicodePath) return false;
            fields->unicodePath = p + 4;
            fields->unicodePathSize = length;
        }
        p += 4 + length;
        size -= 4 + length;
    }
    return true;
}

struct UnicodePath {
    bool has = false;
    uint8_t version = 0;
    uint32_t crc = 0;
    Bytes name;
};

// The Unicode path field: a version byte, the CRC of the header's name, then the UTF-8 name.
bool TakeUnicodePath(const ExtraFields& fields, UnicodePath* path)
{
    *path = UnicodePath();
    if (!fields.unicodePath) return true;
    if (fields.unicodePathSize < 5) return false;
    path->has = true;
    path->version = fields.unicodePath[0];
    path->crc = Get32(fields.unicodePath + 1);
    path->name.assign(reinterpret_cast<const char*>(fields.unicodePath) + 5, fields.unicodePathSize - 5);
    return true;
}

// Takes the next 8-byte value of the zip64 field for a saturated classic field.
bool TakeZip64Value(const ExtraFields& fields, size_t* used, uint64_t* value)
{
    if (!fields.zip64 || fields.zip64Size < *used + 8) return false;
    *value = Get64(fields.zip64 + *used);
    *used += 8;
    return true;
}

}  // namespace

bool LocateZipDirectory(const unsigned char* tail, size_t tailSize, uint64_t fileSize, ZipDirectoryPlace* place)
{
    if (tailSize < kEndSize || tailSize > fileSize) return false;
    // The end record is the one whose comment reaches exactly the end of the file; a second
    // such candidate (a record planted in a comment) makes the archive ambiguous.
    size_t end = tailSize;
    for (size_t at = tailSize - kEndSize + 1; at-- > 0;) {
        if (Get32(tail + at) != kEndSignature || at + kEndSize + Get16(tail + at + 20) != tailSize) continue;
        if (end != tailSize) return false;
        end = at;
    }
    if (end == tailSize) return false;
    const unsigned char* record = tail + end;
    uint64_t tailStart = fileSize - tailSize;
    uint64_t count = Get16(record + 10);
    uint64_t size = Get32(record + 12);
    uint64_t offset = Get32(record + 16);
    uint64_t directoryEnd = tailStart + end;
    bool isZip64 = end >= kLocatorSize && Get32(record - kLocatorSize) == kZip64LocatorSignature;
    if (!isZip64) {
        if (Get16(record + 4) != 0 || Get16(record + 6) != 0 || Get16(record + 8) != count) return false;
    } else {
        const unsigned char* locator = record - kLocatorSize;
        uint64_t zip64At = Get64(locator + 8);
        uint64_t locatorAt = directoryEnd - kLocatorSize;
        if (Get32(locator + 4) != 0 || Get32(locator + 16) > 1) return false;
        if (zip64At < tailStart || zip64At > locatorAt || locatorAt - zip64At < kZip64EndSize) return false;
        const unsigned char* zip64 = tail + (zip64At - tailStart);
        // The record's own size counts from after its size field; it must end at the locator.
        if (Get32(zip64) != kZip64EndSignature || Get64(zip64 + 4) != locatorAt - zip64At - 12) return false;
        if (Get32(zip64 + 16) != 0 || Get32(zip64 + 20) != 0 || Get64(zip64 + 24) != Get64(zip64 + 32)) return false;
        uint64_t count64 = Get64(zip64 + 32), size64 = Get64(zip64 + 40), offset64 = Get64(zip64 + 48);
        if (!Agrees(Get16(record + 4), kFull16, 0) || !Agrees(Get16(record + 6), kFull16, 0) ||
            !Agrees(Get16(record + 8), kFull16, count64) || !Agrees(count, kFull16, count64) ||
            !Agrees(size, kFull32, size64) || !Agrees(offset, kFull32, offset64))
            return false;
        count = count64;
        size = size64;
        offset = offset64;
        directoryEnd = zip64At;
    }
    // Nothing may sit between the directory and the end records, and no entry is smaller than
    // its fixed header.
    if (offset > directoryEnd || size != directoryEnd - offset) return false;
    if (count > size / kZipCentralHeaderSize || (count == 0 && size != 0)) return false;
    place->offset = offset;
    place->size = size;
    place->count = count;
    return true;
}

size_t CentralHeaderLength(const unsigned char* fixed)
{
    return kZipCentralHeaderSize + Get16(fixed + 28) + Get16(fixed + 30) + Get16(fixed + 32);
}

size_t ReadCentralHeader(const unsigned char* p, size_t size, ZipEntry* entry)
{
    if (size < kZipCentralHeaderSize || Get32(p) != kCentralSignature) return 0;
    size_t nameLength = Get16(p + 28), extraLength = Get16(p + 30);
    size_t length = CentralHeaderLength(p);
    if (length > size) return 0;
    ExtraFields fields;
    if (!ReadExtraFields(p + kZipCentralHeaderSize + nameLength, extraLength, &fields)) return 0;
    entry->name.assign(reinterpret_cast<const char*>(p) + kZipCentralHeaderSize, nameLength);
    entry->utf8 = (Get16(p + 8) & kUtf8Flag) != 0;
    entry->attributes = Get32(p + 38);
    UnicodePath path;
    if (!TakeUnicodePath(fields, &path)) return 0;
    entry->hasUnicodePath = path.has;
    entry->unicodePathVersion = path.version;
    entry->unicodePathCrc = path.crc;
    entry->unicodePath = path.name;
    // The zip64 field holds, in this order, the values whose classic fields are saturated.
    size_t used = 0;
    uint64_t unpacked = Get32(p + 24), packed = Get32(p + 20), offset = Get32(p + 42), disk = Get16(p + 34);
    if (unpacked == kFull32 && !TakeZip64Value(fields, &used, &unpacked)) return 0;
    if (packed == kFull32 && !TakeZip64Value(fields, &used, &packed)) return 0;
    if (offset == kFull32 && !TakeZip64Value(fields, &used, &offset)) return 0;
    if (disk == kFull16) {
        if (!fields.zip64 || fields.zip64Size < used + 4) return 0;
        disk = Get32(fields.zip64 + used);
    }
    if (disk != 0) return 0;
    entry->packedSize = packed;
    entry->unpackedSize = unpacked;
    entry->localOffset = offset;
    return length;
}

size_t LocalHeaderLength(const unsigned char* fixed)
{
    if (Get32(fixed) != kLocalSignature) return 0;
    return kZipLocalHeaderSize + Get16(fixed + 26) + Get16(fixed + 28);
}

bool LocalHeaderAgrees(const unsigned char* p, size_t length, const ZipEntry& entry)
{
    if (length < kZipLocalHeaderSize || LocalHeaderLength(p) != length) return false;
    size_t nameLength = Get16(p + 26);
    Bytes name(reinterpret_cast<const char*>(p) + kZipLocalHeaderSize, nameLength);
    ExtraFields fields;
    UnicodePath path;
    // The whole field, as a reader of local headers might take it where the directory's is ignored.
    return name == entry.name && ((Get16(p + 6) & kUtf8Flag) != 0) == entry.utf8 &&
           ReadExtraFields(p + kZipLocalHeaderSize + nameLength, length - kZipLocalHeaderSize - nameLength, &fields) &&
           TakeUnicodePath(fields, &path) && path.has == entry.hasUnicodePath &&
           path.version == entry.unicodePathVersion && path.crc == entry.unicodePathCrc &&
           path.name == entry.unicodePath;
}
