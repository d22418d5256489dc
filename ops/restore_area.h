// The program's folder beside the account folders (".brinkvale": the account listing never shows
// a name beginning with "."): where a restore unpacks, where what each restore or undo replaced is
// kept, and the notes of the last restore and of the other places it worked. For an account folder
// linked elsewhere it lies beside the folder the link leads to, on that volume.
#pragma once
#include <cstdint>
#include <vector>
#include "ops/notes.h"
#include "qq/data_root.h"
#include "sys/sys_job.h"
#include "sys/sys_status.h"
#include "sys/sys_text.h"
#include "sys/sys_wide_path.h"

WidePath WorkFolderOf(const WidePath& root);  // one folder per running restore below it

// What a restore replaced ("before-restore") and what an undo took out ("before-undo"): each a
// numbered folder below the account's name, the numbers rising across the whole area, so that a
// higher number is always a later copy. A copy counts once its note, written last, says it is
// whole; one being removed is first renamed into the area's "deleting" folder.
enum class KeptKind { BeforeRestore, BeforeUndo };

// How many copies of each kind each account keeps once a restore or undo has succeeded.
const size_t kKeptCopiesPerKind = 3;

struct KeptCopy {
    WidePath path;
    KeptKind kind = KeptKind::BeforeRestore;
    unsigned long number = 0;
    Text when;  // "YYYY-MM-DD HH:MM", local time, when it was set aside
    Text from;  // before-restore: the backup whose restore replaced it; before-undo: the backup the
                // state it holds was restored from, when that is known
};

// A free name for the next copy of that kind, its parents made.
WidePath NextKeptCopy(const WidePath& root, KeptKind kind, const std::wstring& account);
// What a copy's note says besides its time: for NoteKeptCopy, through a swap's journal.
NoteLines KeptCopyNote(const Text& from);
// The note that makes a copy set aside count, written last; its time is the moment it is written.
SysStatus NoteKeptCopy(const WidePath& copy, const NoteLines& note);
// A copy that is the account again (an undo put it back): its note goes.
void ForgetKeptCopy(const WidePath& copy);
// Every whole copy kept of an account, of both kinds, newest first.
std::vector<KeptCopy> KeptCopiesOf(const WidePath& root, const std::wstring& account);
// Takes a copy out of the list (a rename into "deleting"), then removes it; true once it is gone.
// A removal a stop or a power cut interrupts is finished by FinishDeleting, which also removes
// notes whose copies are gone and notes and journals a power cut left half written.
bool RemoveKeptCopy(const WidePath& root, const WidePath& copy, JobWatch* watch = nullptr);
void FinishDeleting(const WidePath& root, JobWatch* watch = nullptr);
// Once a restore has succeeded: of each account, the newest kKeptCopiesPerKind copies of each kind stay.
void DropOlderKeptCopiesOfEveryAccount(const WidePath& root, JobWatch* watch = nullptr);

// Room for a restore: decided before anything goes. Copies go, oldest first, only when free space
// and the copies that may go together hold needed, never an account's newest copy, which only the
// user removes.
struct Room {
    bool enough = false;
    std::vector<KeptCopy> removed;  // what went to make the room, oldest first
    WidePath spared;                // the newest copy kept, when one is (empty otherwise)
};
Room MakeRoomByOlderCopies(const WidePath& root, uint64_t needed);

// The account of the last restore in a data folder, for an undo that names none.
SysStatus NoteLastRestored(const WidePath& dataRoot, const Text& account);
Text LastRestored(const WidePath& dataRoot);

// The places beside linked account folders where a restore of this data folder worked: a later
// start looks there too for what an ended run left.
SysStatus NotePlace(const WidePath& dataRoot, const WidePath& root);
std::vector<WidePath> NotedPlaces(const WidePath& dataRoot);
