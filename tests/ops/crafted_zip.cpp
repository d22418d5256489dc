/*
 * Builds zip archives by hand. CraftZip writes a local header and stored data for each entry, then
 * the central directory, then an optional zip64 end record and locator, and finally the classic
 * end record, noting each record's position in CraftedZip so that tests can patch one field with
 * Put16At, Put32At or Put64At. A hole after the first entry is not kept in the bytes: the offsets
 * written into the headers already count it, and WriteCraftedZip seeks past it so that the file on
 * disk matches them. FileEntry and AccountEntries build entry lists, Crc32Of supplies the
 * checksums, and UnicodePathField builds the 0x7075 field.
 */
#include "crafted_zip.h"
#include <windows.h>
#include "support/wide_tree.h"

namespace {

// Little-endian, low byte first, as every zip field is stored.
void Put16(std::string& out, uint16_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, static_cast<uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<uint16_t>(v >> 16));
}

void Put64(std::string& out, uint64_t v)
{
    Put32(out, static_cast<uint32_t>(v & 0xFFFFFFFF));
    Put32(out, static_cast<uint32_t>(v >> 32));
}

}  // namespace

CraftedZip CraftZip(const std::vector<CraftedEntry>& entries, const CraftOptions& options)
{
    CraftedZip zip;
    std::vector<uint64_t> offsets;
    std::string& out = zip.bytes;
    for (size_t i = 0; i < entries.size(); ++i) {
        const CraftedEntry& e = entries[i];
        // Only the local header may carry localName; the central header always uses name.
        std::string name = e.localName ? e.localName : e.name;
        zip.local.push_back(out.size());
        // local holds positions in the buffer, while offsets holds positions in the file, which
        // for every entry after the first lie past the hole.
        offsets.push_back(out.size() + (i > 0 ? options.gapAfterFirst : 0));
        Put32(out, 0x04034b50);
        Put16(out, 20);
        Put16(out, e.flags);
        // Method 0 stores the data uncompressed, which is why both size fields below equal the
        // data size.
        Put16(out, 0);  // stored
        Put32(out, 0x00210000);  // 1980-01-01 00:00
        Put32(out, Crc32Of(e.data));
        Put32(out, static_cast<uint32_t>(e.data.size()));
        Put32(out, static_cast<uint32_t>(e.data.size()));
        Put16(out, static_cast<uint16_t>(name.size()));
        Put16(out, static_cast<uint16_t>(e.extra.size()));
        out += name + e.extra + e.data;
        if (i == 0 && options.gapAfterFirst > 0) {
            zip.gapAt = out.size();
            zip.gap = options.gapAfterFirst;
        }
    }
    zip.directoryAt = out.size();
    for (size_t i = 0; i < entries.size(); ++i) {
        const CraftedEntry& e = entries[i];
        // A hole of 5 GiB, for example, pushes the second entry's offset past 0xFFFFFFFF and
        // forces the zip64 form even when it was not asked for.
        bool zip64 = e.zip64Fields || offsets[i] > 0xFFFFFFFFull;
        std::string extra;
        if (zip64) {
            // Header 0x0001 with 24 bytes of data: three 8-byte values, the uncompressed size, the
            // compressed size and the offset, in that order. This field comes before the entry's
            // own extra.
            Put16(extra, 0x0001);
            Put16(extra, 24);
            Put64(extra, e.data.size());
            Put64(extra, e.data.size());
            Put64(extra, offsets[i]);
        }
        extra += e.extra;
        zip.central.push_back(out.size());
        Put32(out, 0x02014b50);
        Put16(out, e.madeBy);
        Put16(out, 20);
        Put16(out, e.flags);
        Put16(out, 0);
        Put32(out, 0x00210000);
        Put32(out, Crc32Of(e.data));
        // 0xFFFFFFFF tells a reader to take the value from the zip64 field.
        Put32(out, zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(e.data.size()));
        Put32(out, zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(e.data.size()));
        Put16(out, static_cast<uint16_t>(e.name.size()));
        Put16(out, static_cast<uint16_t>(extra.size()));
        // Comment length, starting disk and internal attributes, all 0.
        Put16(out, 0);
        Put16(out, 0);
        Put16(out, 0);
        Put32(out, e.attributes);
        Put32(out, zip64 ? 0xFFFFFFFF : static_cast<uint32_t>(offsets[i]));
        out += e.name + extra;
    }
    // With two or more entries the directory lies past the hole, so its file offset adds the gap.
    uint64_t shift = entries.size() > 1 ? options.gapAfterFirst : 0;
    uint64_t directoryOffset = zip.directoryAt + shift;
    uint64_t directorySize = out.size() - zip.directoryAt;
    uint64_t count = entries.size();
    // The zip64 form is used when asked for, with more than 65535 entries, or with a directory
    // offset beyond 32 bits.
    bool zip64End = options.zip64End || count > 0xFFFF || directoryOffset > 0xFFFFFFFFull;
    if (zip64End) {
        zip.zip64EndAt = out.size();
        Put32(out, 0x06064b50);
        // The record's size leaves out its first 12 bytes: 56 - 12 = 44.
        Put64(out, 44);
        Put16(out, 45);
        Put16(out, 45);
        Put32(out, 0);
        Put32(out, 0);
        Put64(out, count);
        Put64(out, count);
        Put64(out, directorySize);
        Put64(out, directoryOffset);
        zip.locatorAt = out.size();
        Put32(out, 0x07064b50);
        Put32(out, 0);
        Put64(out, zip.zip64EndAt + shift);
        Put32(out, 1);
    }
    zip.endAt = out.size();
    Put32(out, 0x06054b50);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, zip64End ? 0xFFFF : static_cast<uint16_t>(count));
    Put16(out, zip64End ? 0xFFFF : static_cast<uint16_t>(count));
    Put32(out, zip64End ? 0xFFFFFFFF : static_cast<uint32_t>(directorySize));
    Put32(out, zip64End ? 0xFFFFFFFF : static_cast<uint32_t>(directoryOffset));
    Put16(out, static_cast<uint16_t>(options.comment.size()));
    out += options.comment;
    return zip;
}

CraftedEntry FileEntry(const std::string& name, uint32_t attributes)
{
    CraftedEntry entry;
    entry.name = name;
    entry.data = "data";
    entry.attributes = attributes;
    return entry;
}

std::vector<CraftedEntry> AccountEntries(const std::string& account, const std::vector<std::string>& files)
{
    std::vector<CraftedEntry> entries;
    CraftedEntry folder;
    folder.name = account + "/";
    folder.attributes = FILE_ATTRIBUTE_DIRECTORY;
    entries.push_back(folder);
    for (const std::string& file : files) {
        CraftedEntry entry;
        entry.name = account + "/" + file;
        entry.data = "data of " + file;
        entry.attributes = FILE_ATTRIBUTE_ARCHIVE;
        entries.push_back(entry);
    }
    return entries;
}

uint32_t Crc32Of(const std::string& bytes)
{
    // Reflected CRC-32: the register starts at all ones and is inverted at the end, so Crc32Of("")
    // is 0.
    uint32_t crc = 0xFFFFFFFF;
    for (unsigned char c : bytes) {
        crc ^= c;
        // 0 - (crc & 1) is all ones when the low bit is set and 0 otherwise, so the polynomial is
        // XORed in only after a 1 bit is shifted out.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
    }
    return ~crc;
}

static std::string FieldWithCrc(const std::string& utf8Name, uint32_t crc)
{
    std::string field;
    Put16(field, 0x7075);
    // The size counts 1 version byte, 4 CRC bytes and the name; a 6-byte name gives 11.
    Put16(field, static_cast<uint16_t>(5 + utf8Name.size()));
    field += '\x01';
    Put32(field, crc);
    return field + utf8Name;
}

std::string UnicodePathField(const std::string& utf8Name) { return FieldWithCrc(utf8Name, 0); }

std::string UnicodePathField(const std::string& utf8Name, const std::string& headerName)
{
    return FieldWithCrc(utf8Name, Crc32Of(headerName));
}

void WriteCraftedZip(const std::string& path, const CraftedZip& zip)
{
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // If the file cannot be opened, nothing is written and the caller is not told.
    if (file == INVALID_HANDLE_VALUE) return;
    // Only the bytes before the hole are written first; with no hole, the whole buffer is.
    size_t head = zip.gap > 0 ? static_cast<size_t>(zip.gapAt) : zip.bytes.size();
    DWORD written = 0;
    if (head > 0) WriteFile(file, zip.bytes.data(), static_cast<DWORD>(head), &written, nullptr);
    if (zip.gap > 0) {
        LARGE_INTEGER to;
        // Seeking past the hole leaves its range unwritten by this code, so the file offsets match
        // those written in the headers.
        to.QuadPart = static_cast<LONGLONG>(zip.gapAt + zip.gap);
        SetFilePointerEx(file, to, nullptr, FILE_BEGIN);
        WriteFile(file, zip.bytes.data() + head, static_cast<DWORD>(zip.bytes.size() - head), &written, nullptr);
    }
    CloseHandle(file);
}

void Put16At(std::string& bytes, size_t at, uint16_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

void Put32At(std::string& bytes, size_t at, uint32_t value)
{
    Put16At(bytes, at, static_cast<uint16_t>(value & 0xFFFF));
    Put16At(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

void Put64At(std::string& bytes, size_t at, uint64_t value)
{
    Put32At(bytes, at, static_cast<uint32_t>(value & 0xFFFFFFFF));
    Put32At(bytes, at + 4, static_cast<uint32_t>(value >> 32));
}

uint16_t Get16At(const std::string& bytes, size_t at)
{
    // The bytes are cast to unsigned char first so that bytes of 0x80 and above are not
    // sign-extended.
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

uint32_t Get32At(const std::string& bytes, size_t at)
{
    return Get16At(bytes, at) | (static_cast<uint32_t>(Get16At(bytes, at + 2)) << 16);
}
