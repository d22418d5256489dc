/*
 * Folder operations as thin wrappers over Win32 calls, each reporting through a SysStatus or a
 * bool. MakeFolderChain builds on MakeFolder and ParentOf and climbs upward only while a parent is
 * missing. RemoveEmptyFolder chooses between RemoveDirectoryW and a delete disposition set on a
 * handle to the link itself. FinalPathOf and FreeBytesFor ask the system where a path really
 * leads.
 */
#include "sys/sys_folders.h"
#include <windows.h>
#include <vector>
#include "sys/sys_file_io.h"

SysStatus MakeFolder(const WidePath& path)
{
    if (CreateDirectoryW(path.c_str(), nullptr)) return Worked();
    // The error is taken before IsFolder, which calls the system again. A failed create counts as
    // worked only when a folder stands at the path, so a file of that name still fails.
    SysStatus status = LastSystemError();
    return IsFolder(path) ? Worked() : status;
}

SysStatus MakeFolderChain(const WidePath& path)
{
    if (path.empty()) return FailedWith(ERROR_INVALID_NAME);
    SysStatus status = MakeFolder(path);
    // Only ERROR_PATH_NOT_FOUND means a parent is missing. For C:\a\b\c with only C:\a present, c
    // fails, the recursion makes C:\a\b, and then c is made again.
    if (status || status.error != ERROR_PATH_NOT_FOUND) return status;
    WidePath parent = ParentOf(path);
    // When ParentOf gives nothing or the same path, the recursion stops and the first error is
    // returned.
    if (parent.empty() || parent == path) return status;
    status = MakeFolderChain(parent);
    return status ? MakeFolder(path) : status;
}

bool IsFolder(const WidePath& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsLinkPath(const WidePath& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool PathExists(const WidePath& path)
{
    WIN32_FIND_DATAW found;
    // The search reports the name itself, so a link whose target is gone counts too.
    HANDLE search = FindFirstFileExW(path.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return true;
}

// Through a handle on the link itself. Where the system opens what the link leads to instead (Wine
// does for its Unix links, and would then take an empty folder there), nothing is removed.
static SysStatus RemoveLinkItself(const WidePath& path)
{
    FileHandle link;
    // FILE_FLAG_BACKUP_SEMANTICS lets CreateFileW open a folder, and FILE_FLAG_OPEN_REPARSE_POINT
    // asks for the link rather than its target.
    link.Adopt(CreateFileW(path.c_str(), DELETE | FILE_READ_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                           FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
    if (!link.IsOpen()) return LastSystemError();
    FILE_BASIC_INFO basic = {};
    if (!GetFileInformationByHandleEx(link.Raw(), FileBasicInfo, &basic, sizeof basic)) return LastSystemError();
    // If the opened object is no reparse point, the open reached the target, so nothing is marked
    // for deletion.
    if (!(basic.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)) return FailedWith(ERROR_NOT_A_REPARSE_POINT);
    // The link is deleted once its last handle closes, here when link goes out of scope.
    FILE_DISPOSITION_INFO disposition = {TRUE};
    return StatusOf(SetFileInformationByHandle(link.Raw(), FileDispositionInfo, &disposition, sizeof disposition) != 0);
}

SysStatus RemoveEmptyFolder(const WidePath& path)
{
    if (IsLinkPath(path)) return RemoveLinkItself(path);
    return StatusOf(RemoveDirectoryW(path.c_str()) != 0);
}

SysStatus MoveWithinVolume(const WidePath& from, const WidePath& to)
{
    // Without MOVEFILE_REPLACE_EXISTING an existing target fails the call, and without
    // MOVEFILE_COPY_ALLOWED a move to another volume fails rather than copying.
    return StatusOf(MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0);
}

SysStatus FinalPathOf(const WidePath& path, WidePath* final)
{
    FileHandle folder;
    folder.Adopt(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    if (!folder.IsOpen()) return LastSystemError();
    std::vector<wchar_t> buffer(MAX_PATH + 1);
    for (;;) {
        DWORD length = GetFinalPathNameByHandleW(folder.Raw(), buffer.data(), static_cast<DWORD>(buffer.size()),
                                                 FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (length == 0) return LastSystemError();
        // When the buffer is too small, the call returns the size it needs including the
        // terminator; otherwise it returns the length without it. For a 300-character path and a
        // 261-slot buffer it returns 301, the buffer grows to 302, and the second call returns
        // 300.
        if (length < buffer.size()) {
            *final = LongPathForm(std::wstring(buffer.data(), length));
            return Worked();
        }
        buffer.assign(length + 1, L'\0');
    }
}

int64_t FreeBytesFor(const WidePath& folder)
{
    ULARGE_INTEGER available = {};
    // The volume is asked through the folder's own path, so a folder linked to another drive
    // reports that drive.
    WidePath asked = folder.empty() || folder.back() == L'\\' ? folder : folder + L"\\";
    if (!GetDiskFreeSpaceExW(asked.c_str(), &available, nullptr, nullptr)) return -1;
    return static_cast<int64_t>(available.QuadPart);
}
