#include "sys/sys_tree.h"

#include <windows.h>
#include <unordered_set>
#include "sys/sys_paths.h"

int64_t FileSizeOf(const Text& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return -1;
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return -1;
    return (int64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool IsFolderPath(const Text& path)
{
    DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool MakeHardLink(const Text& linkPath, const Text& existingPath)
{
    return CreateHardLinkA(linkPath.c_str(), existingPath.c_str(), nullptr) != 0;
}

bool MakeFolder(const Text& path)
{
    return CreateDirectoryA(path.c_str(), nullptr) || IsFolderPath(path);
}

bool MakeFolderChain(const Text& path)
{
    if (path.empty() || MakeFolder(path)) return !path.empty();
    Text parent = FolderPart(path);
    return !parent.empty() && !TextEquals(parent, path) && MakeFolderChain(parent) && MakeFolder(path);
}

bool MoveWithinVolume(const Text& from, const Text& to)
{
    return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
}

int64_t FreeBytesFor(const Text& folder)
{
    ULARGE_INTEGER available = {};
    if (!GetDiskFreeSpaceExA(folder.c_str(), &available, nullptr, nullptr)) return -1;
    return static_cast<int64_t>(available.QuadPart);
}

bool WriteFileWhole(const Text& path, const Text& contents)
{
    Text partial = JoinTexts(path, ".part");
    HANDLE file = CreateFileA(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    bool whole = WriteFile(file, contents.data(), static_cast<DWORD>(contents.size()), &written, nullptr) &&
                 written == contents.size() && FlushFileBuffers(file);
    CloseHandle(file);
    if (whole && MoveFileExA(partial.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileA(partial.c_str());
    return false;
}

bool ReadSmallFile(const Text& path, Text* contents)
{
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    char buffer[4096];
    DWORD read = 0;
    contents->clear();
    bool ok = true;
    while ((ok = ReadFile(file, buffer, sizeof buffer, &read, nullptr) != 0) && read > 0) contents->append(buffer, read);
    CloseHandle(file);
    return ok;
}

bool CopyToNewFile(const Text& from, const Text& to)
{
    if (CopyFileA(from.c_str(), to.c_str(), TRUE)) return true;
    if (GetLastError() != ERROR_FILE_EXISTS) DeleteFileA(to.c_str());
    return false;
}

bool RemoveOneName(const Text& path)
{
    if (DeleteFileA(path.c_str())) return true;
    DWORD attributes = GetFileAttributesA(path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_READONLY)) return false;
    // Through one handle: the attribute is lifted, the name marked for deletion, and the
    // attribute put back on the file before the handle closes.
    HANDLE file = CreateFileA(path.c_str(), DELETE | FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    FILE_BASIC_INFO basic = {};
    bool removed = false;
    if (GetFileInformationByHandleEx(file, FileBasicInfo, &basic, sizeof basic)) {
        FILE_BASIC_INFO lifted = {};  // zero times: left as they are
        lifted.FileAttributes = basic.FileAttributes & ~FILE_ATTRIBUTE_READONLY;
        if (!lifted.FileAttributes) lifted.FileAttributes = FILE_ATTRIBUTE_NORMAL;
        if (SetFileInformationByHandle(file, FileBasicInfo, &lifted, sizeof lifted)) {
            FILE_DISPOSITION_INFO disposition = {TRUE};
            removed = SetFileInformationByHandle(file, FileDispositionInfo, &disposition, sizeof disposition);
            FILE_BASIC_INFO restored = {};
            restored.FileAttributes = basic.FileAttributes;
            SetFileInformationByHandle(file, FileBasicInfo, &restored, sizeof restored);
        }
    }
    CloseHandle(file);
    return removed;
}

bool MoveFileReplacing(const Text& from, const Text& destination)
{
    // A rename on one volume replaces the old file in one step.
    if (MoveFileExA(from.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DWORD error = GetLastError();
    if (error != ERROR_NOT_SAME_DEVICE && error != ERROR_ACCESS_DENIED) return false;

    // Across volumes: a whole copy beside the destination first, so a failed copy never
    // costs the user the file that was there.
    Text folder = FolderPart(destination);
    Text partial = JoinTexts(folder.empty() ? Text(".") : folder, "\\~brinkvale-", std::to_string(GetCurrentProcessId()),
                             ".part");
    if (!CopyFileA(from.c_str(), partial.c_str(), FALSE)) {
        DeleteFileA(partial.c_str());
        return false;
    }
    if (!MoveFileExA(partial.c_str(), destination.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        DeleteFileA(partial.c_str());
        return false;
    }
    DeleteFileA(from.c_str());
    return true;
}

static bool IsDotName(const char* name)
{
    return name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0));
}

bool ListFolderEntries(const Text& folder, std::vector<FolderEntry>* entries)
{
    entries->clear();
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(JoinTexts(folder, "\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND;
    do {
        if (IsDotName(found.cFileName)) continue;
        FolderEntry entry;
        entry.name = found.cFileName;
        entry.isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entry.isLink = (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        entries->push_back(entry);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return true;
}

// Whether the folder name is excluded itself; *below gets the exclusions that reach inside it.
static bool IsExcludedFolder(const TextList& excluded, const Text& name, TextList* below)
{
    bool whole = false;
    for (int i = 1; i <= ListCount(excluded); ++i) {
        Text rest;
        if (!PathBelowFolder(ListAt(excluded, i), name, &rest)) continue;
        if (rest.empty())
            whole = true;
        else
            ListAppend(*below, rest);
    }
    return whole;
}

static bool StageTree(const Text& source, const Text& target, const TextList& excluded)
{
    std::vector<FolderEntry> entries;
    if (!MakeFolder(target) || !ListFolderEntries(source, &entries)) return false;
    for (const FolderEntry& entry : entries) {
        Text from = JoinTexts(source, "\\", entry.name);
        Text to = JoinTexts(target, "\\", entry.name);
        bool staged = true;
        if (entry.isFolder) {
            TextList below;
            if (IsExcludedFolder(excluded, entry.name, &below)) continue;
            // A linked folder is not followed: its target may lie outside the account.
            if (entry.isLink) continue;
            staged = StageTree(from, to, below);
        } else if (!MakeHardLink(to, from)) {
            staged = CopyFileA(from.c_str(), to.c_str(), TRUE) != 0;
        }
        if (!staged) return false;
    }
    return true;
}

bool LinkMissingEntries(const Text& from, const Text& into)
{
    std::vector<FolderEntry> theirs, ours;
    if (!ListFolderEntries(from, &theirs) || !ListFolderEntries(into, &ours)) return false;
    // Names compared as the file system compares the names an account holds: ASCII letters
    // without regard to case.
    std::unordered_set<Text> present;
    for (const FolderEntry& entry : ours) present.insert(LowerText(entry.name));
    for (const FolderEntry& entry : theirs) {
        Text source = JoinTexts(from, "\\", entry.name);
        Text target = JoinTexts(into, "\\", entry.name);
        bool inInto = present.count(LowerText(entry.name)) != 0;
        if (entry.isFolder) {
            // A linked folder is not followed: its target may lie outside the account.
            if (entry.isLink) continue;
            if (inInto && !IsFolderPath(target)) continue;  // into has a file of that name
            if (!inInto && !MakeFolder(target)) return false;
            if (!LinkMissingEntries(source, target)) return false;
        } else if (!inInto && !MakeHardLink(target, source) && !CopyFileA(source.c_str(), target.c_str(), TRUE)) {
            return false;
        }
    }
    return true;
}

bool StageFolderWithout(const Text& source, const Text& stagingFolder, const TextList& excludedFolders)
{
    return StageTree(source, stagingFolder, excludedFolders);
}

void RemoveStagingTree(const Text& folder)
{
    std::vector<FolderEntry> entries;
    ListFolderEntries(folder, &entries);
    for (const FolderEntry& entry : entries) {
        Text path = JoinTexts(folder, "\\", entry.name);
        if (entry.isFolder && !entry.isLink)
            RemoveStagingTree(path);
        else if (entry.isFolder)
            RemoveDirectoryA(path.c_str());
        else
            RemoveOneName(path);  // this name only; a linked original stays whole
    }
    RemoveDirectoryA(folder.c_str());
}

static bool FileIdentity(const Text& path, BY_HANDLE_FILE_INFORMATION* info)
{
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = GetFileInformationByHandle(file, info) != 0;
    CloseHandle(file);
    return ok;
}

bool IsSameFile(const Text& a, const Text& b)
{
    BY_HANDLE_FILE_INFORMATION first, second;
    return FileIdentity(a, &first) && FileIdentity(b, &second) &&
           first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
           first.nFileIndexHigh == second.nFileIndexHigh && first.nFileIndexLow == second.nFileIndexLow;
}
