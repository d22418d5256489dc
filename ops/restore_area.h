// The program's folder inside the data folder, beside the accounts: where a restore unpacks, and
// where what each restore (or undo) replaced is kept, newest last. Its name begins with "." so
// the account listing never shows it.
#pragma once
#include "sys/sys_text.h"

Text RestoreArea(const Text& dataRoot);  // dataRoot + ".brinkvale"
Text RestoreWork(const Text& dataRoot);  // one folder per running restore below it

enum class KeptKind { BeforeRestore, BeforeUndo };
// The kept copies of one account: numbered folders, the highest number the newest.
Text KeptFolder(const Text& dataRoot, KeptKind kind, const Text& account);
Text NewestKeptCopy(const Text& keptFolder);  // empty when there is none
Text NextKeptCopy(const Text& keptFolder);    // a free name after the newest, its parents made
void DropOlderKeptCopiesOfEveryAccount(const Text& dataRoot);

// The account of the last restore, for an undo that names none.
void NoteLastRestored(const Text& dataRoot, const Text& account);
Text LastRestored(const Text& dataRoot);
