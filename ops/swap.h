// An account folder replaced by another in two renames, with what it held moved aside whole, and a
// journal beside the data that lets a later run finish a swap a power cut interrupted, drop one not
// yet begun, or put back an account a failed swap left aside, and write what the swap's own run
// would have written once it was done.
#pragma once
#include <cstdint>
#include <functional>
#include "ops/notes.h"
#include "sys/sys_text.h"
#include "sys/sys_wide_path.h"

struct SwapPlan {
    WidePath target;    // the account folder that is replaced (where a link leads, not the link)
    WidePath incoming;  // the folder that takes its place, on the same volume
    WidePath aside;     // where the replaced folder goes; nothing may be there yet
    NoteLines after;    // the caller's own: what it notes once the swap is done, whichever run finishes it
};

enum class SwapResult {
    Done,
    NoJournal,    // the journal could not be written: nothing was renamed
    NotBegun,     // the account folder could not be moved (a program holds a file in it); nothing changed
    PutBack,      // the new folder could not be moved in; the account folder is back as it was
    LeftAside,    // neither could be: the account folder is at plan.aside, and the journal remembers it
};

struct SwapOutcome {
    SwapResult result = SwapResult::NotBegun;
    uint32_t error = 0;      // the system's reason for the step that failed
    bool asideDone = false;  // the account folder was moved to plan.aside (and stays there when Done)
};

// Called once a swap is done, before its journal goes: what the caller notes about it (a kept
// copy's note). False keeps the journal, and a later run calls it again.
using SwapFinished = std::function<bool(const SwapPlan& plan)>;

// journalFolder: the data folder's own area, its lock held; the journal reaches the disk before the
// first rename, and each rename is written through before the journal records it.
SwapOutcome SwapFolders(const SwapPlan& plan, const WidePath& journalFolder,
                        const SwapFinished& finished = SwapFinished());

// Every journal in the folder is of a run that is over, since the caller holds the data folder's
// lock: a swap past its first rename is finished, one before it is dropped (its incoming folder
// goes with the ended run's work folder), one whose put-back failed is put back.
void FinishInterruptedSwaps(const WidePath& journalFolder, const SwapFinished& finished);

// The journal's text and its reading: UTF-8, one "name=value" line each.
enum class SwapStage { Begun = 0, AsideDone = 1, PuttingBack = 2 };
Bytes JournalText(const SwapPlan& plan, SwapStage stage);
bool ParseJournal(const Bytes& text, SwapPlan* plan, SwapStage* stage);
