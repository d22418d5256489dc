// Judging a backup file before any archiver sees it: its zip directory read through a held
// handle, every entry judged, and the reason the user reads when it is refused.
#pragma once
#include "ops/backup_entries.h"
#include "sys/sys_held_file.h"
#include "sys/sys_text.h"

inline constexpr char kArchiveDamagedMessage[] = "数据还原失败！备份文件不是有效的备份或已损坏。";
inline constexpr char kArchiveUnsafeNameMessage[] = "数据还原失败！备份文件中含有不安全的路径。";
inline constexpr char kArchiveLinkMessage[] = "数据还原失败！备份文件中含有链接。";
inline constexpr char kArchiveNotOneAccountMessage[] = "数据还原失败！备份文件不是一个QQ账号的备份。";
inline constexpr char kArchiveUnreadableMessage[] = "数据还原失败！无法读取备份文件。";

Text ArchiveFaultMessage(ArchiveFault fault);  // empty for None

// Reads only the archive's own records: the end records, the central directory, and each entry's
// local header. The caller keeps the file held until the archiver has finished unpacking it.
ArchiveCheck CheckHeldArchive(const HeldFile& file);
// Holds the file for the length of the check only.
ArchiveCheck CheckBackupArchive(const Text& path);
