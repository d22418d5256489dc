// Zip archives written byte by byte for the archive check's tests: stored entries with chosen raw
// names, flags, attributes and extra fields, end records in classic or zip64 form, and the
// offsets of every record so that a test can damage exactly one field.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

struct CraftedEntry {
    std::string name;            // raw bytes, as stored
    std::string data;
    uint16_t flags = 0;          // 0x0800: the name is UTF-8
    uint32_t attributes = 0;     // external attributes
    uint16_t madeBy = 20;        // the host in the high byte: 0 FAT, 3 Unix
    std::string extra;           // further extra fields, in both headers
    bool zip64Fields = false;    // sizes and offset saturated in the central header, kept in a zip64 field
    const char* localName = nullptr;  // a different name for the local header
};

struct CraftOptions {
    bool zip64End = false;       // zip64 end record and locator, every classic field saturated
    std::string comment;
    uint64_t gapAfterFirst = 0;  // a hole of this many bytes after the first entry (a sparse file)
};

struct CraftedZip {
    std::string bytes;           // without the hole
    uint64_t gapAt = 0, gap = 0;  // the hole sits at bytes[gapAt]
    std::vector<size_t> local, central;  // header offsets in bytes
    size_t directoryAt = 0, endAt = 0;   // the classic end record at endAt
    size_t zip64EndAt = 0, locatorAt = 0;  // when written
};

CraftedZip CraftZip(const std::vector<CraftedEntry>& entries, const CraftOptions& options = {});
// One file entry with a few bytes of data, a plain file unless other attributes are given.
CraftedEntry FileEntry(const std::string& name, uint32_t attributes = 0x20);
// One folder entry and files below it: the shape of a backup.
std::vector<CraftedEntry> AccountEntries(const std::string& account, const std::vector<std::string>& files);
// Extra field 0x7075 of version 1. Without the header's name its CRC is 0, a field that unpackers
// ignore; with it, the CRC of those bytes, a field that they write the entry under.
std::string UnicodePathField(const std::string& utf8Name);
std::string UnicodePathField(const std::string& utf8Name, const std::string& headerName);
uint32_t Crc32Of(const std::string& bytes);  // the zip format's CRC-32, worked out bit by bit
// Writes the archive, leaving its hole unwritten.
void WriteCraftedZip(const std::string& path, const CraftedZip& zip);

void Put16At(std::string& bytes, size_t at, uint16_t value);
void Put32At(std::string& bytes, size_t at, uint32_t value);
void Put64At(std::string& bytes, size_t at, uint64_t value);
uint16_t Get16At(const std::string& bytes, size_t at);
uint32_t Get32At(const std::string& bytes, size_t at);
