// Folders by wide name: making them, removing an empty one (a link as a link), renaming on one
// volume with the rename written through, what a linked folder leads to, and free space.
#pragma once
#include <cstdint>
#include "sys/sys_status.h"
#include "sys/sys_wide_path.h"

SysStatus MakeFolder(const WidePath& path);       // worked also when the folder is there already
SysStatus MakeFolderChain(const WidePath& path);  // every missing folder of the path
bool IsFolder(const WidePath& path);              // through links
bool IsLinkPath(const WidePath& path);            // the name itself is a reparse point
bool PathExists(const WidePath& path);            // a file, a folder or a link, even a broken one
// An empty folder, or a linked folder as the link alone: what it leads to is never touched.
SysStatus RemoveEmptyFolder(const WidePath& path);
// A file or folder given another name on the same volume; never replaces what is there. The
// rename is written through before the call returns.
SysStatus MoveWithinVolume(const WidePath& from, const WidePath& to);
// The path a folder's name leads to once every link on the way is followed ("\\?\D:\moved\12345"
// for a link to that folder); the path itself, in the long form, when there is no link.
SysStatus FinalPathOf(const WidePath& path, WidePath* final);
int64_t FreeBytesFor(const WidePath& folder);  // for the caller, on the folder's volume; -1 when unknown
