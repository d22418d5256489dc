// What the entries of a backup archive may be: names that stay below one account folder, land on
// files of their own, and no links. Judged from the directory's entries alone; no file is read here.
#pragma once
#include <string>
#include <vector>
#include "ops/zip_directory.h"
#include "sys/sys_text.h"

enum class ArchiveFault {
    None,
    Damaged,        // not a zip, its directory is cut off or inconsistent, or two entries land on one file
    UnsafeName,     // a name that is empty, absolute, climbs out, or is no plain Windows name
    Link,           // an entry an unpacker would make a symbolic link or reparse point
    NotOneAccount,  // the entries are not all below one single top-level folder
    Unreadable,     // the file cannot be opened or read
};

// One entry as an unpacker writes it below the account folder.
struct ArchivedItem {
    std::wstring path;  // below the account folder, "\" between names, no final separator
    bool isFolder = false;
    uint64_t size = 0;  // unpacked bytes of a file
};

struct ArchiveCheck {
    ArchiveFault fault = ArchiveFault::None;
    Text account;  // the single top-level folder, when nothing is wrong
    uint64_t unpackedBytes = 0;  // what unpacking every entry writes
    std::vector<ArchivedItem> items;  // filled only when the caller asks for it
};

// Where one folder's path lies in EntriesSoFar::folderNames.
struct PathSlot {
    uint32_t at = 0;
    uint32_t length = 0;
    bool used = false;
};

// What the entries judged so far make: their top-level folder (empty before the first), its GBK
// bytes (empty when GBK lacks a character of it), and their paths below it, each a folder or a file.
struct EntriesSoFar {
    Text account;
    Bytes gbkAccount;
    // The folders' paths upper-cased as the file system compares names, one after another in one
    // text, and an open-addressed table of their places, at most half full: few allocations.
    std::wstring folderNames;
    std::vector<PathSlot> folderSlots;
    size_t folderCount = 0;
    // The files' paths by a 64-bit hash of the same form alone (never 0, which marks a free slot),
    // at most three quarters full: 8 bytes a file however long its path, as a backup has tens of
    // thousands of them. Two other paths of one hash are taken for one (the archive refused, the
    // safe side), about once in 10^11 archives of 20,000 files; the same path always meets itself.
    std::vector<uint64_t> fileHashes;
    size_t fileCount = 0;
    std::wstring upper;  // room kept from one entry to the next
};

// Judges one entry against those before it, and adds it to them. Its item goes to items unless
// that is null, and none for the account folder's own entry.
ArchiveFault JudgeEntry(const ZipEntry& entry, EntriesSoFar* soFar, std::vector<ArchivedItem>* items);
