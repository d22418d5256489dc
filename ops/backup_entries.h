// What the entries of a backup archive may be: names that stay below one account folder, and no
// links. Judged from the directory's entries alone; no file is read here.
#pragma once
#include <string>
#include <vector>
#include "ops/zip_directory.h"
#include "sys/sys_text.h"

enum class ArchiveFault {
    None,
    Damaged,        // not a zip, or its directory is cut off or inconsistent
    UnsafeName,     // a name that is empty, absolute, climbs out, or is not a plain GBK name
    Link,           // an entry an unpacker would make a symbolic link or reparse point
    NotOneAccount,  // the entries are not all below one single top-level folder
    Unreadable,     // the file cannot be opened or read
};

struct ArchivedItem {
    std::wstring path;  // below the account folder, "\" between names, no final separator
    bool isFolder = false;
    uint64_t size = 0;  // unpacked bytes of a file
};

struct ArchiveCheck {
    ArchiveFault fault = ArchiveFault::None;
    Text account;  // the single top-level folder, in ANSI, when nothing is wrong
    uint64_t unpackedBytes = 0;  // what unpacking every entry writes
    std::vector<ArchivedItem> items;  // filled only when the caller asks for it
};

// The entry's name below its account folder as unpacking writes it; false for the account
// folder's own entry.
bool ArchivedItemOf(const ZipEntry& entry, ArchivedItem* item);

// Judges one entry. account holds the top-level folder of the entries judged before it (empty
// before the first), and is set from the first.
ArchiveFault JudgeEntry(const ZipEntry& entry, Text* account);
// Every entry in turn; a list without entries is no account's backup either.
ArchiveCheck JudgeEntries(const std::vector<ZipEntry>& entries);
