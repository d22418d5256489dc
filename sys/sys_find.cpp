/*
 * Lists one folder through a single FindFirstFileExW search. The constructor opens it and keeps
 * the first result aside in first_; Next hands that out, then fetches one entry per call and skips
 * dot entries wherever they turn up. ListFolder drains a search into a vector. The handle is
 * closed by Next at the end or on failure, and otherwise by the destructor.
 */
#include "sys/sys_find.h"
#include <windows.h>

namespace {

// Only exactly "." or ".." match; names such as "..a" or ".git" are reported.
bool IsDotName(const wchar_t* name) { return name[0] == L'.' && (name[1] == 0 || (name[1] == L'.' && name[2] == 0)); }

void Take(const WIN32_FIND_DATAW& found, FoundEntry* entry)
{
    entry->name = found.cFileName;
    entry->attributes = found.dwFileAttributes;
    // A high half of 1 and a low half of 5 give 4294967301.
    entry->size = (uint64_t(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
}

}  // namespace

FolderSearch::FolderSearch(const WidePath& folder)
{
    WIN32_FIND_DATAW found;
    // The basic information only (no short names) and large fetches: the cheapest listing there is.
    HANDLE search = FindFirstFileExW(JoinPath(folder, L"*").c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                                     nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        // A last error of zero is replaced by ERROR_GEN_FAILURE before it is recorded.
        DWORD error = GetLastError();
        // An empty drive root has no entry at all, not even ".".
        if (error != ERROR_FILE_NOT_FOUND) status_ = FailedWith(error ? error : ERROR_GEN_FAILURE);
        return;
    }
    handle_ = search;
    Take(found, &first_);
    pending_ = true;
}

FolderSearch::~FolderSearch()
{
    if (handle_) FindClose(handle_);
}

bool FolderSearch::Next(FoundEntry* entry)
{
    while (handle_) {
        if (pending_) {
            pending_ = false;
            if (IsDotName(first_.name.c_str())) continue;
            *entry = std::move(first_);
            return true;
        }
        WIN32_FIND_DATAW found;
        // ERROR_NO_MORE_FILES is the normal end and leaves status_ alone. The handle is nulled so
        // that later calls return false at once and the destructor does not close it a second
        // time.
        if (!FindNextFileW(handle_, &found)) {
            DWORD error = GetLastError();
            if (error != ERROR_NO_MORE_FILES) status_ = FailedWith(error ? error : ERROR_GEN_FAILURE);
            FindClose(handle_);
            handle_ = nullptr;
            return false;
        }
        if (IsDotName(found.cFileName)) continue;
        Take(found, entry);
        return true;
    }
    return false;
}

SysStatus ListFolder(const WidePath& folder, std::vector<FoundEntry>* entries)
{
    entries->clear();
    FolderSearch search(folder);
    FoundEntry entry;
    while (search.Next(&entry)) entries->push_back(std::move(entry));
    return search.Status();
}
