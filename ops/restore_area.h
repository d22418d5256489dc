// The program's folder beside the account folders (".brinkvale": the account listing never shows
// a name beginning with "."): where a restore unpacks, where what each restore or undo replaced is
// kept, newest last, and the note of the last restore. For an account folder linked elsewhere it
// lies beside the folder the link leads to, on that volume.
#pragma once
#include "sys/sys_text.h"
#include "sys/sys_wide_path.h"

WidePath AreaOf(const WidePath& root);         // root + "\.brinkvale"
WidePath WorkFolderOf(const WidePath& root);   // one folder per running restore below it

enum class KeptKind { BeforeRestore, BeforeUndo };
// The kept copies of one account: numbered folders, the highest number the newest.
WidePath KeptFolder(const WidePath& root, KeptKind kind, const std::wstring& account);
WidePath NewestKeptCopy(const WidePath& keptFolder);  // empty when there is none
WidePath NextKeptCopy(const WidePath& keptFolder);    // a free name after the newest, its parents made
void DropOlderKeptCopiesOfEveryAccount(const WidePath& root);

// The account of the last restore in a data folder, for an undo that names none.
void NoteLastRestored(const WidePath& dataRoot, const Text& account);
Text LastRestored(const WidePath& dataRoot);
