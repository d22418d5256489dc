// The zip container's own directory read from bytes: where the end records put the central
// directory, and what each central and local header says. Nothing here touches a file.
#pragma once
#include <cstddef>
#include <cstdint>
#include "sys/sys_text.h"

// The end records lie within this many bytes of the file's end: the end record with the longest
// comment, the zip64 locator and a zip64 end record.
const size_t kZipTailSize = 22 + 0xFFFF + 20 + 56;
const size_t kZipCentralHeaderSize = 46;
const size_t kZipLocalHeaderSize = 30;

struct ZipDirectoryPlace {
    uint64_t offset = 0;  // of the first central header
    uint64_t size = 0;    // the central headers end where the end records begin
    uint64_t count = 0;   // of entries
};

// tail: the last tailSize bytes of a file of fileSize bytes, all of it when it is shorter than
// kZipTailSize. False when no end record is found, when more than one could be taken, or when the
// records disagree with each other or with the file.
bool LocateZipDirectory(const unsigned char* tail, size_t tailSize, uint64_t fileSize, ZipDirectoryPlace* place);

struct ZipEntry {
    Bytes name;            // the stored bytes
    bool utf8 = false;     // general-purpose flag bit 11: the name is UTF-8, else in the writer's code page
    bool hasUnicodePath = false;  // a Unicode path field (0x7075), which unpackers may prefer:
    uint8_t unicodePathVersion = 0;
    uint32_t unicodePathCrc = 0;  // of the header's name bytes, which the field is meant to replace
    Bytes unicodePath;     // the UTF-8 name
    uint32_t attributes = 0;  // external: DOS attributes in the low bits, a Unix mode in the high 16
    uint64_t packedSize = 0;
    uint64_t unpackedSize = 0;
    uint64_t localOffset = 0;
};

// The whole length of the central header whose first 46 bytes these are, whatever they hold.
size_t CentralHeaderLength(const unsigned char* fixed);
// The central header at bytes, size bytes being available: its whole length, or 0 when it is
// damaged or runs past size.
size_t ReadCentralHeader(const unsigned char* bytes, size_t size, ZipEntry* entry);

// The whole length of the local header whose first 30 bytes these are, or 0 when they are none.
size_t LocalHeaderLength(const unsigned char* fixed);
// Whether the local header (length bytes) names the entry as its central header does: the same
// name bytes, UTF-8 flag and Unicode path field.
bool LocalHeaderAgrees(const unsigned char* bytes, size_t length, const ZipEntry& entry);
