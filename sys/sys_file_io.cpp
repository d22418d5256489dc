#include "sys/sys_file_io.h"
#include <windows.h>
#include <string>

static SysStatus Open(const WidePath& path, DWORD access, DWORD sharing, DWORD disposition, DWORD flags,
                      FileHandle* file)
{
    file->Adopt(CreateFileW(path.c_str(), access, sharing, nullptr, disposition, flags, nullptr));
    return StatusOf(file->IsOpen());
}

SysStatus OpenForReading(const WidePath& path, FileHandle* file)
{
    return Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, file);
}

SysStatus OpenUnsharedTransient(const WidePath& path, FileHandle* file)
{
    return Open(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, file);
}

SysStatus HoldForReading(const WidePath& path, FileHandle* file, uint64_t* size)
{
    *size = 0;
    // Sharing for reading only: other readers (the archiver) may open it, writers and deleters may not.
    SysStatus status = Open(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, file);
    if (!status) return status;
    LARGE_INTEGER length;
    if (!GetFileSizeEx(file->Raw(), &length)) {
        status = LastSystemError();
        file->Close();
        return status;
    }
    *size = static_cast<uint64_t>(length.QuadPart);
    return Worked();
}

bool ReadBytesAt(const FileHandle& file, uint64_t at, size_t count, unsigned char* into)
{
    if (!file.IsOpen()) return false;
    // A move of the file pointer and a plain read: under Wine a read with an OVERLAPPED position
    // costs several times as much, and there is one such read per entry of a zip.
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(at);
    if (!SetFilePointerEx(file.Raw(), position, nullptr, FILE_BEGIN)) return false;
    while (count > 0) {
        DWORD chunk = count > 0x10000000 ? 0x10000000 : static_cast<DWORD>(count);
        DWORD got = 0;
        if (!ReadFile(file.Raw(), into, chunk, &got, nullptr) || got == 0) return false;
        into += got;
        count -= got;
    }
    return true;
}

SysStatus WriteAll(FileHandle& file, const void* bytes, size_t count)
{
    const char* at = static_cast<const char*>(bytes);
    while (count > 0) {
        DWORD chunk = count > (1u << 30) ? (1u << 30) : static_cast<DWORD>(count);
        DWORD written = 0;
        if (!WriteFile(file.Raw(), at, chunk, &written, nullptr)) return LastSystemError();
        if (written == 0) return FailedWith(ERROR_WRITE_FAULT);
        at += written;
        count -= written;
    }
    return Worked();
}

SysStatus FlushToDisk(FileHandle& file) { return StatusOf(FlushFileBuffers(file.Raw()) != 0); }

SysStatus WriteFileWhole(const WidePath& path, const Bytes& contents)
{
    const WidePath partial = path + L".part";
    FileHandle file;
    SysStatus status = Open(partial, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, &file);
    if (status) status = WriteAll(file, contents.data(), contents.size());
    if (status) status = FlushToDisk(file);
    file.Close();
    if (status)
        status = StatusOf(MoveFileExW(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    if (!status) DeleteFileW(partial.c_str());
    return status;
}

SysStatus ReadSmallFile(const WidePath& path, Bytes* contents)
{
    contents->clear();
    FileHandle file;
    SysStatus status = Open(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 0, &file);
    if (!status) return status;
    char buffer[4096];
    DWORD read = 0;
    for (;;) {
        if (!ReadFile(file.Raw(), buffer, sizeof buffer, &read, nullptr)) return LastSystemError();
        if (read == 0) return Worked();
        contents->append(buffer, read);
    }
}

SysStatus WriteNewFile(const WidePath& path, const ByteBlock& bytes)
{
    FileHandle file;
    SysStatus status = Open(path, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, &file);
    if (status) status = WriteAll(file, bytes.data, ByteCount(bytes));
    return status;
}

SysStatus SetAttributes(const WidePath& path, uint32_t attributes)
{
    return StatusOf(SetFileAttributesW(path.c_str(), attributes & 0x27) != 0);
}

SysStatus RemoveFileName(const WidePath& path) { return StatusOf(DeleteFileW(path.c_str()) != 0); }

int64_t FileSizeOf(const WidePath& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
    return (int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

SysStatus MakeHardLink(const WidePath& linkPath, const WidePath& existingPath)
{
    return StatusOf(CreateHardLinkW(linkPath.c_str(), existingPath.c_str(), nullptr) != 0);
}

SysStatus CopyToNewFile(const WidePath& from, const WidePath& to)
{
    if (CopyFileW(from.c_str(), to.c_str(), TRUE)) return Worked();
    SysStatus status = LastSystemError();
    if (status.error != ERROR_FILE_EXISTS) DeleteFileW(to.c_str());
    return status;
}

SysStatus RemoveOneName(const WidePath& path)
{
    if (DeleteFileW(path.c_str())) return Worked();
    SysStatus failed = LastSystemError();
    DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return failed;
    // Through one handle: the attribute is lifted, the name marked for deletion, and the
    // attribute put back on the file before the handle closes.
    FileHandle file;
    SysStatus status = Open(path, DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING, 0, &file);
    if (!status) return status;
    FILE_BASIC_INFO basic = {};
    if (!GetFileInformationByHandleEx(file.Raw(), FileBasicInfo, &basic, sizeof basic)) return LastSystemError();
    FILE_BASIC_INFO lifted = {};  // zero times: left as they are
    lifted.FileAttributes = basic.FileAttributes & ~FILE_ATTRIBUTE_READONLY;
    if (!lifted.FileAttributes) lifted.FileAttributes = FILE_ATTRIBUTE_NORMAL;
    if (!SetFileInformationByHandle(file.Raw(), FileBasicInfo, &lifted, sizeof lifted)) return LastSystemError();
    FILE_DISPOSITION_INFO disposition = {TRUE};
    status = StatusOf(SetFileInformationByHandle(file.Raw(), FileDispositionInfo, &disposition, sizeof disposition) != 0);
    FILE_BASIC_INFO restored = {};
    restored.FileAttributes = basic.FileAttributes;
    SetFileInformationByHandle(file.Raw(), FileBasicInfo, &restored, sizeof restored);
    return status;
}

// The file's data written out before its name may replace another: a rename reaches the disk's
// journal at once, the data of a file another program just wrote may not, and a power cut between
// the two would leave the chosen name over a file of zeros, the earlier file gone.
static SysStatus FlushWrittenFile(const WidePath& path)
{
    FileHandle file;
    SysStatus status = Open(path, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            OPEN_EXISTING, 0, &file);
    if (status) status = FlushToDisk(file);
    return status;
}

SysStatus MoveFileReplacing(const WidePath& from, const WidePath& destination, const WidePath& partial)
{
    SysStatus flushed = FlushWrittenFile(from);
    if (!flushed) return flushed;
    // A rename on one volume replaces the old file in one step.
    if (MoveFileExW(from.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Worked();
    SysStatus failed = LastSystemError();
    if (failed.error != ERROR_NOT_SAME_DEVICE && failed.error != ERROR_ACCESS_DENIED) return failed;

    // Across volumes: a whole copy beside the destination first, so a failed copy never costs the
    // user the file that was there.
    SysStatus status = StatusOf(CopyFileW(from.c_str(), partial.c_str(), FALSE) != 0);
    if (status) status = FlushWrittenFile(partial);
    if (status)
        status = StatusOf(MoveFileExW(partial.c_str(), destination.c_str(),
                                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0);
    if (!status) {
        DeleteFileW(partial.c_str());
        return status;
    }
    DeleteFileW(from.c_str());
    return Worked();
}

SysStatus IdentityOf(const WidePath& path, FileIdentity* identity)
{
    FileHandle file;
    SysStatus status = Open(path, 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, &file);
    if (!status) return status;
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(file.Raw(), &info)) return LastSystemError();
    identity->volume = info.dwVolumeSerialNumber;
    identity->index = (uint64_t(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
    return Worked();
}

bool IsSameFile(const WidePath& a, const WidePath& b)
{
    FileIdentity first, second;
    return IdentityOf(a, &first) && IdentityOf(b, &second) && first == second;
}
