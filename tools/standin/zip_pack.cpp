// Packing a folder tree into a zip archive, deflating file by file in chunks. The tree is walked
// through the wide functions in the long-path form and through folder links, as archivers do.
#include <windows.h>
#include <zlib.h>
#include <vector>
#include "standin_zip.h"
#include "zip_format.h"
#include "zip_names.h"
#include "zip_records.h"

namespace {

// A folder as the file system knows it, whatever path or link led to it.
struct FolderIdentity {
    DWORD volume = 0, indexHigh = 0, indexLow = 0;
    bool operator==(const FolderIdentity& o) const
    {
        return volume == o.volume && indexHigh == o.indexHigh && indexLow == o.indexLow;
    }
};

struct Packer {
    HANDLE file = INVALID_HANDLE_VALUE;
    uint64_t position = 0;
    std::vector<ZipEntry> entries;
    // The folders from the packed one down to the one being packed, for telling link loops.
    std::vector<std::pair<FolderIdentity, std::wstring>> way;
    std::wstring dropped;  // entries whose name holds it are skipped
    std::wstring error;
};

bool WriteAll(Packer& p, const std::string& bytes)
{
    DWORD written = 0;
    if (!WriteFile(p.file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size()) {
        p.error = L"cannot write the archive";
        return false;
    }
    p.position += written;
    return true;
}

bool WriteAt(Packer& p, uint64_t at, const std::string& bytes)
{
    LARGE_INTEGER to, back;
    to.QuadPart = static_cast<LONGLONG>(at);
    back.QuadPart = static_cast<LONGLONG>(p.position);
    DWORD written = 0;
    bool ok = SetFilePointerEx(p.file, to, nullptr, FILE_BEGIN) &&
              WriteFile(p.file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
              written == bytes.size() && SetFilePointerEx(p.file, back, nullptr, FILE_BEGIN);
    if (!ok) p.error = L"cannot write the archive";
    return ok;
}

void DosTimeOf(const FILETIME& time, ZipEntry& e)
{
    FILETIME local;
    FileTimeToLocalFileTime(&time, &local);
    WORD date = 0x21, clock = 0;  // 1980-01-01 when the time cannot be had
    FileTimeToDosDateTime(&local, &date, &clock);
    e.dosDate = date;
    e.dosTime = clock;
}

// Stores the name as zip_names.h has it and writes the local header.
bool BeginEntry(Packer& p, ZipEntry& e, const std::wstring& name, bool zip64)
{
    bool utf8 = false;
    if (!EncodeEntryName(name, &e.name, &utf8)) {
        p.error = L"name that no zip can store (not valid UTF-16): " + name;
        return false;
    }
    if (utf8) e.flags |= kUtf8Flag;
    if (e.name.size() > 0xFFFF) {
        p.error = L"name too long for a zip: " + name;
        return false;
    }
    e.offset = p.position;
    return WriteAll(p, LocalHeader(e, zip64));
}

// Whether deflating this many bytes could need more than the classic 32-bit sizes: zlib's
// worst case for stored blocks, so that incompressible data near 4 GiB is covered too.
bool MayOutgrowClassicSizes(uint64_t size)
{
    return size + (size >> 12) + (size >> 14) + (size >> 25) + 13 >= kSaturated32;
}

bool AddFolderEntry(Packer& p, const std::wstring& name, DWORD attributes, const FILETIME& written)
{
    ZipEntry e;
    e.method = kMethodStored;
    e.attributes = attributes & 0xFF;
    DosTimeOf(written, e);
    if (!BeginEntry(p, e, name + L"/", false)) return false;
    p.entries.push_back(e);
    return true;
}

bool AddFileEntry(Packer& p, const std::wstring& path, const std::wstring& name, const WIN32_FIND_DATAW& data)
{
    HANDLE in = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (in == INVALID_HANDLE_VALUE) {
        p.error = L"cannot read " + ShownPath(path);
        return false;
    }
    ZipEntry e;
    e.method = kMethodDeflated;
    e.attributes = data.dwFileAttributes & 0xFF;
    DosTimeOf(data.ftLastWriteTime, e);
    LARGE_INTEGER expected;
    bool zip64 = GetFileSizeEx(in, &expected) && MayOutgrowClassicSizes(static_cast<uint64_t>(expected.QuadPart));
    bool ok = BeginEntry(p, e, name, zip64);
    z_stream z{};
    ok = ok && deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) == Z_OK;
    std::vector<unsigned char> input(1 << 16), output(1 << 16);
    uLong crc = crc32(0, nullptr, 0);
    uint64_t size = 0, packed = 0;
    int flush = Z_NO_FLUSH;
    while (ok && flush != Z_FINISH) {
        DWORD got = 0;
        if (!ReadFile(in, input.data(), static_cast<DWORD>(input.size()), &got, nullptr)) {
            p.error = L"cannot read " + ShownPath(path);
            ok = false;
            break;
        }
        crc = crc32(crc, input.data(), got);
        size += got;
        flush = got == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = input.data();
        z.avail_in = got;
        do {
            z.next_out = output.data();
            z.avail_out = static_cast<uInt>(output.size());
            deflate(&z, flush);
            size_t have = output.size() - z.avail_out;
            packed += have;
            ok = WriteAll(p, std::string(reinterpret_cast<char*>(output.data()), have));
        } while (ok && z.avail_out == 0);
    }
    deflateEnd(&z);
    CloseHandle(in);
    // Its local header has no room for sizes that grew past 32 bits while it was read.
    if (ok && !zip64 && (size >= kSaturated32 || packed >= kSaturated32)) {
        p.error = L"file grew while it was packed: " + ShownPath(path);
        ok = false;
    }
    if (!ok) return false;
    e.crc = static_cast<uint32_t>(crc);
    e.size = size;
    e.packedSize = packed;
    if (!WriteAt(p, e.offset, LocalHeader(e, zip64))) return false;
    p.entries.push_back(e);
    return true;
}

// Opening a folder follows any link to it, so the identity is that of the folder it leads to.
bool IdentityOf(const std::wstring& path, FolderIdentity* identity)
{
    HANDLE folder = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (folder == INVALID_HANDLE_VALUE) return false;
    BY_HANDLE_FILE_INFORMATION information = {};
    bool ok = GetFileInformationByHandle(folder, &information) != FALSE;
    CloseHandle(folder);
    identity->volume = information.dwVolumeSerialNumber;
    identity->indexHigh = information.nFileIndexHigh;
    identity->indexLow = information.nFileIndexLow;
    return ok;
}

// A folder, or a link to one, with everything in it. A folder that is already on the way down
// (a link to the packed folder or to one of the folders it lies in) would be packed without end.
bool AddTree(Packer& p, const std::wstring& path, const std::wstring& name, DWORD attributes, const FILETIME& written)
{
    FolderIdentity identity;
    if (!IdentityOf(path, &identity)) {
        p.error = L"cannot open the folder " + ShownPath(path);
        return false;
    }
    for (const auto& step : p.way) {
        if (step.first == identity) {
            p.error = L"folder link loop: " + ShownPath(path) + L" leads back to " + ShownPath(step.second);
            return false;
        }
    }
    if (!AddFolderEntry(p, name, attributes, written)) return false;
    WIN32_FIND_DATAW data;
    HANDLE search = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
        DWORD failure = GetLastError();
        if (failure == ERROR_FILE_NOT_FOUND || failure == ERROR_NO_MORE_FILES) return true;
        p.error = L"cannot list the folder " + ShownPath(path);
        return false;
    }
    p.way.emplace_back(identity, path);
    bool ok = true;
    do {
        std::wstring child = data.cFileName;
        if (child == L"." || child == L"..") continue;
        if (!p.dropped.empty() && (name + L"/" + child).find(p.dropped) != std::wstring::npos) continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ok = AddTree(p, path + L"\\" + child, name + L"/" + child, data.dwFileAttributes, data.ftLastWriteTime);
        else
            ok = AddFileEntry(p, path + L"\\" + child, name + L"/" + child, data);
    } while (ok && FindNextFileW(search, &data));
    FindClose(search);
    p.way.pop_back();
    return ok;
}

bool WriteDirectory(Packer& p)
{
    std::string directory;
    for (const ZipEntry& e : p.entries) directory += CentralHeader(e);
    DirectoryPlace place;
    place.count = p.entries.size();
    place.size = directory.size();
    place.at = p.position;
    return WriteAll(p, directory) && WriteAll(p, EndRecords(place));
}

}  // namespace

bool PackFolder(const std::wstring& folder, const std::wstring& zipPath, std::wstring* error,
                const std::wstring& dropped)
{
    WIN32_FILE_ATTRIBUTE_DATA self;
    if (!GetFileAttributesExW(folder.c_str(), GetFileExInfoStandard, &self) ||
        !(self.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        *error = L"no such folder: " + ShownPath(folder);
        return false;
    }
    std::wstring root = LastPathPart(folder);
    if (root.empty()) {
        *error = L"a drive's or share's root has no name to pack under: " + ShownPath(folder);
        return false;
    }

    // A packer that is killed leaves this name behind, never a half archive under zipPath.
    std::wstring partPath = zipPath + L"." + std::to_wstring(GetCurrentProcessId()) + L".part";
    Packer p;
    p.dropped = dropped;
    p.file = CreateFileW(partPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (p.file == INVALID_HANDLE_VALUE) {
        *error = L"cannot create " + ShownPath(partPath);
        return false;
    }
    bool ok = AddTree(p, folder, root, self.dwFileAttributes, self.ftLastWriteTime) && WriteDirectory(p);
    CloseHandle(p.file);
    if (ok && !MoveFileExW(partPath.c_str(), zipPath.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        p.error = L"cannot rename the archive to " + ShownPath(zipPath);
        ok = false;
    }
    if (!ok) {
        DeleteFileW(partPath.c_str());
        *error = p.error;
    }
    return ok;
}
