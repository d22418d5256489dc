// What the backup and restore need of the file system beyond single calls: a safe replacing
// move, hard links, file sizes, and staging folder trees that never touch the originals.
#pragma once
#include <cstdint>
#include <vector>
#include "sys/sys_text.h"

struct FolderEntry {
    Text name;
    bool isFolder = false;
    bool isLink = false;  // a reparse point: a linked folder or file
};
// The entries of a folder, "." and ".." left out, in the order the file system gives them;
// false when the folder cannot be listed.
bool ListFolderEntries(const Text& folder, std::vector<FolderEntry>* entries);

int64_t FileSizeOf(const Text& path);  // -1 when missing or a folder
bool IsFolderPath(const Text& path);
bool MakeHardLink(const Text& linkPath, const Text& existingPath);
bool MakeFolder(const Text& path);  // true also when it already exists
bool MakeFolderChain(const Text& path);  // every missing folder of the path, as MakeFolder
// A file or folder given another name on the same volume; never replaces what is there.
bool MoveWithinVolume(const Text& from, const Text& to);
int64_t FreeBytesFor(const Text& folder);  // for the caller, on the folder's volume; -1 when unknown

// A small file written whole or not at all: a new file flushed to disk, then renamed over the old.
bool WriteFileWhole(const Text& path, const Text& contents);
bool ReadSmallFile(const Text& path, Text* contents);  // false when missing or unreadable
bool CopyToNewFile(const Text& from, const Text& to);  // fails when to exists; no partial file is left

// Moves a finished file over destination. An existing destination is replaced only by a complete
// copy: across volumes the file is first copied beside the destination, then renamed over it.
bool MoveFileReplacing(const Text& from, const Text& destination);

// Recreates source as stagingFolder without the excluded folders, each a path relative to source
// ("Image", "nt_qq\nt_data\Pic"; letter case ignored): hard links where the volume allows, else
// copies. Nothing in source is moved, changed or deleted.
bool StageFolderWithout(const Text& source, const Text& stagingFolder, const TextList& excludedFolders);

// Gives into every file and folder that from has and into lacks, recursively: a file as a second
// name of from's file (a copy where the volume has no links). Where both have an entry, into's
// stays. Nothing in from changes.
bool LinkMissingEntries(const Text& from, const Text& into);

// Removes a staging tree: only names below it are deleted, never the files they link to.
void RemoveStagingTree(const Text& folder);

// Deletes this one name of a file. Attributes belong to the file, not the name: a read-only
// file that has other names keeps its attribute.
bool RemoveOneName(const Text& path);

// True when both names lead to one file on disk (hard links of each other, or the same name).
bool IsSameFile(const Text& a, const Text& b);
