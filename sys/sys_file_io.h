// Files by wide name: files held for reading, whole-file reads and writes that reach the disk, second names (hard links), copies that never leave half a file, and a file's identity.
#pragma once
#include <cstddef>
#include <cstdint>
#include "sys/sys_handle.h"
#include "sys/sys_status.h"
#include "sys/sys_wide_path.h"

SysStatus OpenForReading(const WidePath& path, FileHandle* file);  // others may read too
// Held for reading so that nobody may write, rename or delete the file until the handle closes:
// what was checked is what a later reader gets. Fails for a folder, a missing file, or one open
// for writing by someone else; *size is the file's size.
SysStatus HoldForReading(const WidePath& path, FileHandle* file, uint64_t* size);
// Exactly count bytes from position at, or false.
bool ReadBytesAt(const FileHandle& file, uint64_t at, size_t count, unsigned char* into);
// Opened for reading and writing with no sharing at all, made when missing: while it is held, no
// other process (of any user) can open it. The file goes when the handle is closed.
SysStatus OpenUnsharedTransient(const WidePath& path, FileHandle* file);
SysStatus WriteAll(FileHandle& file, const void* bytes, size_t count);
SysStatus FlushToDisk(FileHandle& file);

// A small file written whole or not at all: a new file flushed to disk, then renamed over the old
// with the rename itself written through.
SysStatus WriteFileWhole(const WidePath& path, const Bytes& contents);
SysStatus ReadSmallFile(const WidePath& path, Bytes* contents);
// A file made anew (or emptied) and given these bytes.
SysStatus WriteNewFile(const WidePath& path, const ByteBlock& bytes);
// The attributes the logic sets (read-only, hidden, system, archive); the others are left out.
SysStatus SetAttributes(const WidePath& path, uint32_t attributes);
const uint32_t kHiddenAttribute = 2;  // FILE_ATTRIBUTE_HIDDEN
SysStatus RemoveFileName(const WidePath& path);  // DeleteFile; a missing file is an error

int64_t FileSizeOf(const WidePath& path);  // -1 when missing or a folder
SysStatus MakeHardLink(const WidePath& linkPath, const WidePath& existingPath);
// A copy under a name that must be new; on failure no partial file is left.
SysStatus CopyToNewFile(const WidePath& from, const WidePath& to);
// Deletes this one name of a file. Attributes belong to the file, not the name: a read-only
// file that has other names keeps its attribute.
SysStatus RemoveOneName(const WidePath& path);

// Moves a finished file over destination. An existing destination is replaced only by a complete
// copy: across volumes the file is first copied to partial (a name beside the destination that the
// caller gives and notes), then renamed over it. Either way its data is on the disk first.
SysStatus MoveFileReplacing(const WidePath& from, const WidePath& destination, const WidePath& partial);

struct FileIdentity {
    uint32_t volume = 0;
    uint64_t index = 0;
    bool operator==(const FileIdentity& other) const { return volume == other.volume && index == other.index; }
};
// The file or folder a path leads to (through links).
SysStatus IdentityOf(const WidePath& path, FileIdentity* identity);
bool IsSameFile(const WidePath& a, const WidePath& b);
