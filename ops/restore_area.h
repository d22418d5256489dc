// The program's folder beside the account folders (".brinkvale": the account listing never shows
// a name beginning with "."): where a restore unpacks, where what each restore or undo replaced is
// kept, and the note of the last restore. For an account folder linked elsewhere it lies beside
// the folder the link leads to, on that volume.
#pragma once
#include <cstdint>
#include <vector>
#include "sys/sys_job.h"
#include "sys/sys_text.h"
#include "sys/sys_wide_path.h"

WidePath AreaOf(const WidePath& root);        // root + "\.brinkvale"
WidePath WorkFolderOf(const WidePath& root);  // one folder per running restore below it

// What a restore replaced ("before-restore") and what an undo took out ("before-undo"): each a
// numbered folder below the account's name, the numbers rising across the whole area, so that a
// higher number is always a later copy.
enum class KeptKind { BeforeRestore, BeforeUndo };

// How many copies of each kind each account keeps once a restore or undo has succeeded.
const size_t kKeptCopiesPerKind = 3;

struct KeptCopy {
    WidePath path;
    KeptKind kind = KeptKind::BeforeRestore;
    unsigned long number = 0;
    Text when;  // "YYYY-MM-DD HH:MM", local time, when it was set aside
    Text from;  // the backup file whose restore replaced it; empty for an undo's
};

// A free name for the next copy of that kind, its parents made.
WidePath NextKeptCopy(const WidePath& root, KeptKind kind, const std::wstring& account);
// The note beside a copy just set aside (its time, and the backup that replaced it).
void NoteKeptCopy(const WidePath& copy, const Text& from);
// A copy that is the account again (an undo put it back): its note goes.
void ForgetKeptCopy(const WidePath& copy);
// Every copy kept of an account, of both kinds, newest first.
std::vector<KeptCopy> KeptCopiesOf(const WidePath& root, const std::wstring& account);
// Once a restore has succeeded: of each account, the newest kKeptCopiesPerKind copies of each kind stay.
void DropOlderKeptCopiesOfEveryAccount(const WidePath& root, JobWatch* watch = nullptr);
// When the volume is short: copies go, oldest first, until free bytes reach needed, but never an
// account's newest copy, which only the user removes. True when the room is there; *newestKept
// then or otherwise names the newest copy that was spared (empty when there was none).
bool MakeRoomByOlderCopies(const WidePath& root, uint64_t needed, WidePath* newestKept);

// The account of the last restore in a data folder, for an undo that names none.
void NoteLastRestored(const WidePath& dataRoot, const Text& account);
Text LastRestored(const WidePath& dataRoot);
