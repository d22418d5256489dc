#include "ops/backup_entries.h"
#include <cwchar>
#include "ops/zip_crc.h"
#include "sys/sys_codepage.h"

namespace {

const uint32_t kUnixTypeMask = 0170000;
const uint32_t kUnixSymbolicLink = 0120000;
const uint32_t kReparsePoint = 0x400;

bool IsSeparator(unsigned char c) { return c == '/' || c == '\\'; }
bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// Whatever the bytes of a name encode, a reader that takes them as they come (one that ignores
// the Unicode path field, or is blind to double-byte characters) must stay below the folder:
// nothing absolute, no drive or stream, no control byte, no component of dots and spaces alone.
bool ClimbsOut(const Bytes& name)
{
    if (name.empty() || IsSeparator(static_cast<unsigned char>(name[0]))) return true;
    bool dotsOnly = true, anyDot = false;
    for (size_t p = 0; p <= name.size(); ++p) {
        unsigned char c = p < name.size() ? static_cast<unsigned char>(name[p]) : '/';
        if (c < 0x20 || c == 0x7F || c == ':') return true;
        if (IsSeparator(c)) {
            if (anyDot && dotsOnly) return true;
            dotsOnly = true;
            anyDot = false;
        } else if (c == '.') {
            anyDot = true;
        } else if (c != ' ') {
            dotsOnly = false;
        }
    }
    return false;
}

// Names without the UTF-8 flag are read as GBK, the code page of the machines that wrote them. A byte
// that does not begin a GBK character with a valid second byte is refused: readers would split
// such a name differently. A component ending in a dot also covers a ".." that only a reader
// blind to double-byte characters sees (after a second byte 0x5C).
bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsGbkTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

bool IsPlainGbkName(const Bytes& name)
{
    if (name.empty() || IsSeparator(static_cast<unsigned char>(name[0]))) return false;
    size_t componentStart = 0;
    for (size_t p = 0; p <= name.size(); ++p) {
        unsigned char c = p < name.size() ? static_cast<unsigned char>(name[p]) : '/';
        if (c >= 0x80) {
            if (!IsGbkLead(c) || p + 1 == name.size() || !IsGbkTrail(static_cast<unsigned char>(name[p + 1])))
                return false;
            ++p;  // the second byte may be 0x5C; it never separates
            continue;
        }
        if (c < 0x20 || c == 0x7F || c == ':') return false;
        if (!IsSeparator(c)) continue;
        // A final separator marks a folder entry.
        if (p == name.size() && componentStart == p) break;
        if (p == componentStart || name[p - 1] == '.' || name[p - 1] == ' ') return false;
        componentStart = p + 1;
    }
    return true;
}

// The stem before the first dot, trailing spaces dropped, opens a device whatever the extension.
bool IsDeviceName(const std::wstring& name, size_t begin, size_t end)
{
    size_t stop = begin;
    while (stop < end && name[stop] != L'.') ++stop;
    while (stop > begin && name[stop - 1] == L' ') --stop;
    if (stop - begin < 3 || stop - begin > 7) return false;
    std::wstring stem = name.substr(begin, stop - begin);
    for (wchar_t& c : stem)
        if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
    for (const wchar_t* device : {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"})
        if (stem == device) return true;
    // The superscript digits count as digits here too.
    return stem.size() == 4 && (stem.compare(0, 3, L"COM") == 0 || stem.compare(0, 3, L"LPT") == 0) &&
           ((stem[3] >= L'1' && stem[3] <= L'9') || stem[3] == L'\u00B9' || stem[3] == L'\u00B2' ||
            stem[3] == L'\u00B3');
}

// A name Windows writes where it says, and nowhere else: components it would neither drop, step
// through, trim nor take for a drive, a stream or a device.
bool IsPlainWindowsName(const std::wstring& name)
{
    if (name.empty() || IsSeparator(name[0])) return false;
    size_t begin = 0;
    for (size_t p = 0; p <= name.size(); ++p) {
        if (p < name.size() && !IsSeparator(name[p])) {
            wchar_t c = name[p];
            if (c < 0x20 || c == 0x7F || std::wcschr(L"<>:\"|?*", c)) return false;
            continue;
        }
        if (p == name.size() && begin == p) break;  // a folder entry
        if (p == begin || name[p - 1] == L'.' || name[p - 1] == L' ' || IsDeviceName(name, begin, p)) return false;
        begin = p + 1;
    }
    return true;
}

ArchiveFault DecodeName(const Bytes& stored, bool utf8, std::wstring* name)
{
    bool decoded = utf8 ? Utf8ToWide(stored, name) : IsPlainGbkName(stored) && CodePageToWide(kZipNameCodePage, stored, name);
    return decoded && IsPlainWindowsName(*name) ? ArchiveFault::None : ArchiveFault::UnsafeName;
}

// The name the entry is written under. Unpackers that know the Unicode path field take it when
// its CRC is that of the header's name; the others write the header's name, which must then not
// climb out either.
ArchiveFault WrittenName(const ZipEntry& entry, std::wstring* name, const Bytes** otherName)
{
    *otherName = nullptr;
    bool fieldApplies = entry.hasUnicodePath && entry.unicodePathVersion == 1 &&
                        entry.unicodePathCrc == ZipCrc32(entry.name.data(), entry.name.size());
    if (!fieldApplies) {
        ArchiveFault fault = DecodeName(entry.name, entry.utf8, name);
        if (!entry.hasUnicodePath || fault != ArchiveFault::None) return fault;
        // An unpacker careless of the CRC would take the field all the same.
        *otherName = &entry.unicodePath;
        return ClimbsOut(entry.unicodePath) ? ArchiveFault::UnsafeName : ArchiveFault::None;
    }
    ArchiveFault fault = DecodeName(entry.unicodePath, true, name);
    if (fault != ArchiveFault::None) return fault;
    *otherName = &entry.name;
    if (ClimbsOut(entry.name)) return ArchiveFault::UnsafeName;
    if (!entry.utf8) return ArchiveFault::None;
    // Some unpackers take a flagged header's name over the field: both must be the same name.
    std::wstring header;
    fault = DecodeName(entry.name, true, &header);
    return fault == ArchiveFault::None && header != *name ? ArchiveFault::Damaged : fault;
}

// The bytes of the name not written name the same top-level folder, in GBK (when it has a GBK
// form) or UTF-8.
bool BeginsWithFolder(const Bytes& bytes, const Bytes& gbk, const std::wstring& wide)
{
    if (!gbk.empty() && bytes.size() > gbk.size() && bytes.compare(0, gbk.size(), gbk) == 0 &&
        IsSeparator(static_cast<unsigned char>(bytes[gbk.size()])))
        return true;
    // No UTF-8 sequence holds a separator byte: the first one ends the top folder.
    size_t end = 0;
    while (end < bytes.size() && !IsSeparator(static_cast<unsigned char>(bytes[end]))) ++end;
    std::wstring top;
    return end < bytes.size() && Utf8ToWide(bytes.substr(0, end), &top) && top == wide;
}

// Unix modes are looked at whatever host the entry says it was made on: an unpacker that reads
// them makes the link all the same.
bool IsLink(uint32_t attributes)
{
    return ((attributes >> 16) & kUnixTypeMask) == kUnixSymbolicLink || (attributes & kReparsePoint) != 0;
}

uint32_t HashOf(const wchar_t* p, size_t length)
{
    uint32_t hash = 2166136261u;
    for (size_t i = 0; i < length; ++i) hash = (hash ^ p[i]) * 16777619u;
    return hash;
}

uint64_t FileHashOf(const wchar_t* p, size_t length)
{
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < length; ++i) hash = (hash ^ static_cast<uint16_t>(p[i])) * 1099511628211ull;
    return hash == 0 ? 1 : hash;
}

// The slot that holds the folder's path, or the free one where it would go.
PathSlot& FolderSlot(EntriesSoFar* soFar, const wchar_t* path, size_t length)
{
    size_t mask = soFar->folderSlots.size() - 1;
    for (size_t i = HashOf(path, length) & mask;; i = (i + 1) & mask) {
        PathSlot& slot = soFar->folderSlots[i];
        if (!slot.used || (slot.length == length && soFar->folderNames.compare(slot.at, length, path, length) == 0))
            return slot;
    }
}

void GrowFolderTable(EntriesSoFar* soFar)
{
    std::vector<PathSlot> old = std::move(soFar->folderSlots);
    soFar->folderSlots.assign(old.empty() ? 64 : 2 * old.size(), PathSlot());
    for (const PathSlot& slot : old)
        if (slot.used) FolderSlot(soFar, soFar->folderNames.data() + slot.at, slot.length) = slot;
}

// The slot that holds the file hash, or the free one where it would go.
uint64_t& FileSlot(EntriesSoFar* soFar, uint64_t hash)
{
    size_t mask = soFar->fileHashes.size() - 1;
    for (size_t i = static_cast<size_t>(hash ^ (hash >> 32)) & mask;; i = (i + 1) & mask) {
        uint64_t& slot = soFar->fileHashes[i];
        if (slot == 0 || slot == hash) return slot;
    }
}

void GrowFileTable(EntriesSoFar* soFar)
{
    std::vector<uint64_t> old = std::move(soFar->fileHashes);
    soFar->fileHashes.assign(old.empty() ? 1024 : 2 * old.size(), 0);
    for (uint64_t hash : old)
        if (hash != 0) FileSlot(soFar, hash) = hash;
}

bool FolderThere(EntriesSoFar* soFar, const wchar_t* path, size_t length)
{
    return !soFar->folderSlots.empty() && FolderSlot(soFar, path, length).used;
}

bool FileThere(EntriesSoFar* soFar, const wchar_t* path, size_t length)
{
    return !soFar->fileHashes.empty() && FileSlot(soFar, FileHashOf(path, length)) != 0;
}

// The path below the account and each folder above it, as the file system compares names. A file
// may meet nothing there; a folder, only folders (a folder entry and the folders of file names).
bool LandsAlone(const std::wstring& path, bool isFolder, EntriesSoFar* soFar)
{
    UpperCaseName(path, &soFar->upper);
    const wchar_t* key = soFar->upper.data();
    size_t length = path.size();
    if (!isFolder) {
        if (FolderThere(soFar, key, length)) return false;
        if (4 * (soFar->fileCount + 1) > 3 * soFar->fileHashes.size()) GrowFileTable(soFar);
        uint64_t hash = FileHashOf(key, length);
        uint64_t& slot = FileSlot(soFar, hash);
        if (slot != 0) return false;
        slot = hash;
        ++soFar->fileCount;
        while (length > 0 && key[length - 1] != L'\\') --length;
        if (length == 0) return true;
        --length;
    }
    for (;;) {
        // Every folder already there has its own folders there too.
        if (FolderThere(soFar, key, length)) return true;
        if (FileThere(soFar, key, length)) return false;
        if (2 * (soFar->folderCount + 1) > soFar->folderSlots.size()) GrowFolderTable(soFar);
        FolderSlot(soFar, key, length) = {static_cast<uint32_t>(soFar->folderNames.size()),
                                          static_cast<uint32_t>(length), true};
        soFar->folderNames.append(key, length);
        ++soFar->folderCount;
        while (length > 0 && key[length - 1] != L'\\') --length;
        if (length == 0) return true;
        --length;
    }
}

}  // namespace

ArchiveFault JudgeEntry(const ZipEntry& entry, EntriesSoFar* soFar, std::vector<ArchivedItem>* items)
{
    std::wstring name;
    const Bytes* otherName = nullptr;
    ArchiveFault fault = WrittenName(entry, &name, &otherName);
    if (fault != ArchiveFault::None) return fault;

    // The top-level folder is an account, and the account listing never shows a folder whose name
    // begins with a dot.
    size_t cut = 0;
    while (cut < name.size() && !IsSeparator(name[cut])) ++cut;
    if (cut == name.size()) return ArchiveFault::NotOneAccount;
    if (soFar->account.empty()) {
        soFar->account = name.substr(0, cut);
        if (soFar->account[0] == L'.') {
            soFar->account.clear();
            return ArchiveFault::NotOneAccount;
        }
        // Only the first entry's folder needs its GBK form; none when GBK lacks a character of it.
        WideToCodePage(kZipNameCodePage, soFar->account, &soFar->gbkAccount);
    }
    if (name.compare(0, cut, soFar->account) != 0) return ArchiveFault::NotOneAccount;
    if (otherName && !BeginsWithFolder(*otherName, soFar->gbkAccount, soFar->account))
        return ArchiveFault::NotOneAccount;
    if (IsLink(entry.attributes)) return ArchiveFault::Link;

    std::wstring& path = name.erase(0, cut + 1);
    bool isFolder = !path.empty() && IsSeparator(path.back());
    if (isFolder) path.pop_back();
    if (path.empty()) return ArchiveFault::None;  // the account folder's own entry
    for (wchar_t& c : path)
        if (c == L'/') c = L'\\';
    // An unpacker keeps one of two entries that land on one file: the restore would lose the other.
    if (!LandsAlone(path, isFolder, soFar)) return ArchiveFault::Damaged;
    if (items) items->push_back({std::move(path), isFolder, isFolder ? 0 : entry.unpackedSize});
    return ArchiveFault::None;
}
