// The two buttons and the restore of an opened file: each asks the user what it needs, runs the
// operation, says how it went, and keeps the account box in step with the accounts on disk.
#pragma once
#include "ops/backup.h"
#include "ops/restore.h"
#include "sys/sys_text.h"

// data: the window's, which a restore brings up to date with the accounts on disk.
void OnBackupClicked(DataFolder& data);
void OnRestoreClicked(DataFolder& data);
void RestoreFromFile(DataFolder& data, const Text& path);
// The command line's "/undo [account [number]]": a kept copy put back (1 the newest); without a
// number, the account's kept copies listed.
void UndoFromCommandLine(DataFolder& data, const Text& account, int choice);

// The account box holds data's account list, in its order, with the named account selected (the
// first one when that name is not listed or empty).
void FillAccountBox(const DataFolder& data, const Text& selectedAccount);
