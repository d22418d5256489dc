// Unpacking a zip archive below a folder: stored and deflated entries, checked against their CRC,
// their names read as zip_names.h has them and written through the wide long-path form.
#include <windows.h>
#include <cstdlib>
#include <zlib.h>
#include <vector>
#include "standin_zip.h"
#include "zip_format.h"
#include "zip_names.h"
#include "zip_records.h"

namespace {

struct Reader {
    HANDLE file = INVALID_HANDLE_VALUE;
    uint64_t size = 0;
};

bool ReadAt(Reader& r, uint64_t at, size_t count, std::string* bytes)
{
    if (at > r.size || count > r.size - at) return false;
    bytes->resize(count);
    LARGE_INTEGER to;
    to.QuadPart = static_cast<LONGLONG>(at);
    DWORD got = 0;
    return SetFilePointerEx(r.file, to, nullptr, FILE_BEGIN) &&
           (count == 0 || ReadFile(r.file, &(*bytes)[0], static_cast<DWORD>(count), &got, nullptr)) &&
           got == count;
}

bool FindEndRecord(Reader& r, std::string* end, uint64_t* endAt)
{
    size_t tail = static_cast<size_t>(r.size < 65557 ? r.size : 65557);
    std::string bytes;
    if (tail < kEndRecordSize || !ReadAt(r, r.size - tail, tail, &bytes)) return false;
    for (size_t at = tail - kEndRecordSize + 1; at-- > 0;) {
        if (Get32(bytes, at) == kEndRecordSignature) {
            *end = bytes.substr(at, kEndRecordSize);
            *endAt = r.size - tail + at;
            return true;
        }
    }
    return false;
}

// The classic end record, and the zip64 one when a saturated field sends the reader there. A
// saturated field without a locator before the end record is a classic value after all.
bool FindDirectory(Reader& r, DirectoryPlace* place)
{
    std::string end, locator, record;
    uint64_t endAt = 0, recordAt = 0;
    if (!FindEndRecord(r, &end, &endAt)) return false;
    if (!ReadEndRecord(end, place) || endAt < kZip64LocatorSize ||
        !ReadAt(r, endAt - kZip64LocatorSize, kZip64LocatorSize, &locator) ||
        !ReadZip64Locator(locator, &recordAt))
        return true;
    return ReadAt(r, recordAt, kZip64EndSize, &record) && ReadZip64EndRecord(record, place);
}

bool WriteEntry(Reader& r, uint64_t dataAt, const ZipEntry& e, const std::wstring& path, std::wstring* error)
{
    SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        *error = L"cannot create " + ShownPath(path);
        return false;
    }
    z_stream z{};
    const uint16_t method = e.method;
    bool ok = method == kMethodStored || inflateInit2(&z, -MAX_WBITS) == Z_OK;
    uLong crc = crc32(0, nullptr, 0);
    std::vector<unsigned char> output(1 << 16);
    std::string chunk;
    uint64_t left = e.packedSize, at = dataAt, size = 0;
    bool ended = method == kMethodStored;
    while (ok && left > 0) {
        size_t count = static_cast<size_t>(left < (1u << 16) ? left : (1u << 16));
        if (!ReadAt(r, at, count, &chunk)) {
            *error = L"archive is truncated";
            ok = false;
            break;
        }
        at += count;
        left -= count;
        if (method == kMethodStored) {
            crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.data()), static_cast<uInt>(count));
            size += count;
            DWORD written = 0;
            ok = WriteFile(out, chunk.data(), static_cast<DWORD>(count), &written, nullptr) && written == count;
            continue;
        }
        z.next_in = reinterpret_cast<Bytef*>(&chunk[0]);
        z.avail_in = static_cast<uInt>(count);
        while (ok && (z.avail_in > 0 || z.avail_out == 0) && !ended) {
            z.next_out = output.data();
            z.avail_out = static_cast<uInt>(output.size());
            int status = inflate(&z, Z_NO_FLUSH);
            if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
                *error = L"damaged data in the archive";
                ok = false;
                break;
            }
            ended = status == Z_STREAM_END;
            size_t have = output.size() - z.avail_out;
            crc = crc32(crc, output.data(), static_cast<uInt>(have));
            size += have;
            DWORD written = 0;
            ok = WriteFile(out, output.data(), static_cast<DWORD>(have), &written, nullptr) && written == have;
            if (status == Z_BUF_ERROR && have == 0) break;
        }
    }
    if (method != kMethodStored) inflateEnd(&z);
    CloseHandle(out);
    if (ok && (!ended || crc != e.crc || size != e.size)) {
        *error = L"damaged data in the archive: " + ShownPath(path);
        ok = false;
    }
    if (!ok && error->empty()) *error = L"cannot write " + ShownPath(path);
    return ok;
}

// The name of an entry for a message, as well as it can be read.
std::wstring ShownName(const ZipEntry& e)
{
    std::wstring name;
    return DecodeEntryName(e, &name) ? name : WidenAnsi(e.name);
}

std::wstring Joined(const std::wstring& folder, const std::wstring& relative)
{
    if (relative.empty()) return folder;
    return folder.back() == L'\\' ? folder + relative : folder + L"\\" + relative;
}

}  // namespace

// A test's hook: after BRINKVALE_ARCHIVER_STALL_AFTER files, the file BRINKVALE_ARCHIVER_STALL_MARK
// is made and the unpacking goes on only once the file BRINKVALE_ARCHIVER_STALL_UNTIL is there (never,
// without one), so that a test acts at that very point (cuts the power, fills the disk) instead of
// guessing a moment.
static void StallIfAsked(uint64_t filesWritten)
{
    char after[32] = {}, mark[MAX_PATH] = {}, until[MAX_PATH] = {};
    if (!GetEnvironmentVariableA("BRINKVALE_ARCHIVER_STALL_AFTER", after, sizeof after)) return;
    if (filesWritten != strtoull(after, nullptr, 10)) return;
    if (GetEnvironmentVariableA("BRINKVALE_ARCHIVER_STALL_MARK", mark, sizeof mark)) {
        HANDLE made = CreateFileA(mark, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (made != INVALID_HANDLE_VALUE) CloseHandle(made);
    }
    if (!GetEnvironmentVariableA("BRINKVALE_ARCHIVER_STALL_UNTIL", until, sizeof until)) {
        HANDLE never = CreateEventA(nullptr, TRUE, FALSE, nullptr);
        WaitForSingleObject(never, INFINITE);
    }
    while (GetFileAttributesA(until) == INVALID_FILE_ATTRIBUTES) Sleep(20);
}

bool UnpackArchive(const std::wstring& zipPath, const std::wstring& destination, std::wstring* error,
                   const std::wstring& dropped)
{
    Reader r;
    r.file = CreateFileW(zipPath.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (r.file == INVALID_HANDLE_VALUE) {
        *error = L"cannot open " + ShownPath(zipPath);
        return false;
    }
    LARGE_INTEGER size;
    GetFileSizeEx(r.file, &size);
    r.size = static_cast<uint64_t>(size.QuadPart);

    DirectoryPlace place;
    std::string directory;
    bool ok = FindDirectory(r, &place);
    // The directory is read whole; one claiming more than a gibibyte is damage, not a backup.
    if (ok && place.size > (1u << 30)) ok = false;
    ok = ok && ReadAt(r, place.at, static_cast<size_t>(place.size), &directory);
    if (!ok) *error = L"not a zip archive: " + ShownPath(zipPath);

    if (ok && !MakeFolderChain(destination)) {
        *error = L"cannot create " + ShownPath(destination);
        ok = false;
    }

    // Entries of one folder follow each other: its chain is made once for them.
    std::wstring madeFolder = destination;
    size_t at = 0;
    uint64_t filesWritten = 0;
    for (uint64_t n = ok ? place.count : 0; ok && n > 0; n--) {
        ZipEntry e;
        if (!ReadCentralHeader(directory, &at, &e)) {
            *error = L"damaged archive directory";
            ok = false;
            break;
        }
        std::wstring name, relative;
        bool folder = false;
        std::string local;
        if (!DecodeEntryName(e, &name) || !EntryPath(name, &relative, &folder) || (e.flags & 1) ||
            (e.method != kMethodStored && e.method != kMethodDeflated) ||
            !ReadAt(r, e.offset, kLocalHeaderSize, &local) || Get32(local, 0) != kLocalHeaderSignature) {
            *error = L"cannot unpack entry " + ShownName(e);
            ok = false;
            break;
        }
        if (!dropped.empty() && name.find(dropped) != std::wstring::npos) continue;
        // The local header's own zip64 field repeats the directory's sizes; only its length matters.
        uint64_t dataAt = e.offset + kLocalHeaderSize + Get16(local, 26) + Get16(local, 28);
        std::wstring path = Joined(destination, relative);
        if (folder) {
            ok = MakeFolderChain(path);
            if (!ok) *error = L"cannot create " + ShownPath(path);
            continue;
        }
        size_t cut = relative.rfind(L'\\');
        std::wstring parent = cut == std::wstring::npos ? destination : Joined(destination, relative.substr(0, cut));
        if (parent != madeFolder) {
            ok = MakeFolderChain(parent);
            if (!ok) {
                *error = L"cannot create the folder of " + ShownPath(path);
                break;
            }
            madeFolder = parent;
        }
        ok = WriteEntry(r, dataAt, e, path, error);
        if (ok) StallIfAsked(++filesWritten);
    }
    CloseHandle(r.file);
    return ok;
}
