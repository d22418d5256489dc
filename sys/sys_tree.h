// Whole folder trees of an account by their wide names, in one walk: read as an archiver reads them
// (through linked folders), recreated aside without some folders, carried across into another tree,
// measured, and removed by their names alone, never through a link.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>
#include "sys/sys_job.h"
#include "sys/sys_status.h"
#include "sys/sys_wide_path.h"

// Where a tree operation stopped, and the system's reason (kStoppedOnRequest when the user asked).
struct TreeFault {
    WidePath path;
    uint32_t error = 0;
};

struct TreeItem {
    std::wstring path;  // below the tree's root, "\" between names
    bool isFolder = false;
    uint64_t size = 0;  // of a file
};

// A tree's items by FoldNameCase(path): looked up as the file system looks names up.
using TreeIndex = std::unordered_map<std::wstring, TreeItem>;
TreeIndex IndexTree(std::vector<TreeItem> items);

// What a tree operation leaves out: folders below the root, "\" between names, any letter case.
using ExcludedFolders = std::vector<std::wstring>;

// Each item as a walk finds it, in the walk's order (path below the root, a file's size); the walk
// keeps none of them, so a caller keeps only what it needs of a large tree.
using TreeVisit = std::function<void(const std::wstring& path, bool isFolder, uint64_t size)>;

// Every folder and file below root as an archiver packing it reads them: through linked folders;
// a link that leads back into a folder it lies in stops the walk (it would never end).
bool WalkTree(const WidePath& root, const ExcludedFolders& excluded, const TreeVisit& visit, TreeFault* fault,
              JobWatch* watch = nullptr);
bool WalkTree(const WidePath& root, const ExcludedFolders& excluded, std::vector<TreeItem>* items,
              TreeFault* fault, JobWatch* watch = nullptr);

// Recreates source at staging (made here) without the excluded folders: every file as a second
// name of the original (a copy where the volume has no links), every folder, a linked one too, as
// a folder of its own. visit: what the staged tree holds. Nothing in source changes.
bool StageTreeWithout(const WidePath& source, const WidePath& staging, const ExcludedFolders& excluded,
                      const TreeVisit& visit, TreeFault* fault, JobWatch* watch = nullptr);

// Gives into every file and folder that from has and into's index lacks, reading from through its
// linked folders: a file as a copy of from's, sharing no data with it, so that rewriting one never
// changes the other. Where both have an entry, into's stays; an entry leaveOut answers true for
// stays out too. Nothing in from changes.
using LeaveOut = std::function<bool(const std::wstring& path, const TreeIndex& into)>;
bool CarryMissingEntries(const WidePath& from, const WidePath& into, const TreeIndex& intoIndex,
                         const LeaveOut& leaveOut, TreeFault* fault, JobWatch* watch = nullptr);

// The bytes of a tree's files by their names, as removing it would free them: a link counts as itself.
uint64_t TreeBytes(const WidePath& root);

// Removes a tree by its names: a linked file or folder is removed as the link alone, what it leads
// to is never touched; a name that cannot be removed stays (with its folders). A stop the watch
// asks for ends it between names, and it tells the watch how many names went. True once root is
// gone.
bool RemoveTree(const WidePath& root, JobWatch* watch = nullptr);
