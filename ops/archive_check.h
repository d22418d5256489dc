// Judging a backup file before any archiver sees it: its zip directory read through a held
// handle and every entry judged.
#pragma once
#include <functional>
#include "ops/backup_entries.h"
#include "sys/sys_file_io.h"
#include "sys/sys_text.h"

// Reads only the archive's own records: the end records, the central directory, and each entry's
// local header. The caller keeps the file held (HoldForReading, which gave its size) until the
// archiver has finished unpacking it. With listItems, an accepted archive's items tell what it
// holds, for checking what was packed or unpacked.
ArchiveCheck CheckHeldArchive(const FileHandle& file, uint64_t size, bool listItems = false);
// Holds the file for the length of the check only.
ArchiveCheck CheckBackupArchive(const WidePath& path, bool listItems = false);
// The same check with each item handed to visit once its entry has passed, and none kept: memory
// stays the same however many entries there are. Items seen before a refusal count for nothing.
using ArchivedItemVisit = std::function<void(const ArchivedItem& item)>;
ArchiveCheck CheckBackupArchive(const WidePath& path, const ArchivedItemVisit& visit);
