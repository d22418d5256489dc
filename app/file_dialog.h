// The Open and Save dialogs for backup files over the main window: their fixed settings, and the
// file name that carries over from one use to the next as the user left it.
#pragma once
#include "sys/sys_text.h"

enum FileDialogKind { Open = 0, Save = 1 };

extern const wchar_t* const kBackupFilterText;  // "QQ数据备份文件（*.qq）|*.qq"

// Trailing white space removed, "||" appended unless present, every "|" a NUL; empty stays empty.
Text BuildFileFilter(const Text& filterText);

// The dialog's flags (OFN_…) for that kind; the same for both but "file must exist", Open's alone.
unsigned long FileDialogFlags(FileDialogKind kind);

// Shows the dialog of that kind. It starts from proposedName when one is given, else from the name
// accepted or proposed last. True when the user accepted a file; *chosenPath is then its full path.
bool AskForBackupFile(FileDialogKind kind, const Text& proposedName, Text* chosenPath);
