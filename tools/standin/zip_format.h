// Record layouts and byte helpers of the zip container, little-endian as the format defines.
#pragma once
#include <cstdint>
#include <string>

const uint32_t kLocalHeaderSignature = 0x04034b50;
const uint32_t kCentralHeaderSignature = 0x02014b50;
const uint32_t kEndRecordSignature = 0x06054b50;
const uint32_t kZip64EndSignature = 0x06064b50;
const uint32_t kZip64LocatorSignature = 0x07064b50;
const uint16_t kZip64ExtraId = 0x0001;
// Info-ZIP's Unicode Path field: version 1, the CRC-32 of the header's name bytes, the UTF-8 name.
const uint16_t kUnicodePathExtraId = 0x7075;
// General-purpose bit 11, the language encoding flag: the name is UTF-8.
const uint16_t kUtf8Flag = 0x0800;
const uint16_t kMethodStored = 0;
const uint16_t kMethodDeflated = 8;
// Version 2.0, made on a FAT host: what Windows archivers write, so readers take the DOS attributes.
const uint16_t kVersion = 20;
// Version 4.5 is the first that knows the zip64 records; entries that use them say so.
const uint16_t kZip64Version = 45;
// A classic field holding this value says the real one is in a zip64 record.
const uint16_t kSaturated16 = 0xFFFF;
const uint32_t kSaturated32 = 0xFFFFFFFF;
const size_t kLocalHeaderSize = 30;
const size_t kCentralHeaderSize = 46;
const size_t kEndRecordSize = 22;
const size_t kZip64EndSize = 56;
const size_t kZip64LocatorSize = 20;

inline void Put16(std::string& out, uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

inline void Put32(std::string& out, uint32_t v)
{
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

inline void Put64(std::string& out, uint64_t v)
{
    Put32(out, static_cast<uint32_t>(v & 0xFFFFFFFF));
    Put32(out, static_cast<uint32_t>(v >> 32));
}

inline uint16_t Get16(const std::string& in, size_t at)
{
    return static_cast<uint16_t>(static_cast<unsigned char>(in[at]) |
                                 (static_cast<unsigned char>(in[at + 1]) << 8));
}

inline uint32_t Get32(const std::string& in, size_t at)
{
    return Get16(in, at) | (static_cast<uint32_t>(Get16(in, at + 2)) << 16);
}

inline uint64_t Get64(const std::string& in, size_t at)
{
    return Get32(in, at) | (static_cast<uint64_t>(Get32(in, at + 4)) << 32);
}
