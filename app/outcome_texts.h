// What the user is told when a backup, restore or undo has ended: the program's fixed texts, with
// the file a failure is about and the system's reason where the operation knows them.
#pragma once
#include "ops/backup.h"
#include "ops/restore.h"
#include "sys/sys_text.h"

// Empty for a job the user stopped: it ended as they asked.
Text BackupMessage(const BackupOutcome& outcome);
Text RestoreMessage(const RestoreOutcome& outcome);
Text UndoMessage(const RestoreOutcome& outcome);
