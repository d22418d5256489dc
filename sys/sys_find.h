// Listing a folder by the wide names its entries have, through one search handle that is closed on
// every path; "." and ".." are never reported.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "sys/sys_status.h"
#include "sys/sys_wide_path.h"

struct FoundEntry {
    std::wstring name;
    uint32_t attributes = 0;
    uint64_t size = 0;
    bool IsFolder() const { return (attributes & 0x10) != 0; }  // FILE_ATTRIBUTE_DIRECTORY
    bool IsLink() const { return (attributes & 0x400) != 0; }   // FILE_ATTRIBUTE_REPARSE_POINT
};

// The entries of one folder in the order the file system gives them.
class FolderSearch {
public:
    explicit FolderSearch(const WidePath& folder);
    ~FolderSearch();
    FolderSearch(const FolderSearch&) = delete;
    FolderSearch& operator=(const FolderSearch&) = delete;
    // The next entry; false at the end, or when the search failed (Status() tells which).
    bool Next(FoundEntry* entry);
    SysStatus Status() const { return status_; }

private:
    void* handle_ = nullptr;
    bool pending_ = false;  // the entry the first call found is still to be handed out
    FoundEntry first_;
    SysStatus status_;
};

// Every entry of a folder; an empty folder lists nothing and works.
SysStatus ListFolder(const WidePath& folder, std::vector<FoundEntry>* entries);
