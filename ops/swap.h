// An account folder replaced by another in two renames, with what it held moved aside whole, and a
// journal beside the data that lets the next start finish a swap a kill interrupted, drop one not
// yet begun, or put back an account a failed swap left aside.
#pragma once
#include <cstdint>
#include "sys/sys_text.h"
#include "sys/sys_wide_path.h"

struct SwapPlan {
    WidePath target;    // the account folder that is replaced (where a link leads, not the link)
    WidePath incoming;  // the folder that takes its place, on the same volume
    WidePath aside;     // where the replaced folder goes; nothing may be there yet
};

enum class SwapResult {
    Done,
    NotBegun,     // the account folder could not be moved (a program holds a file in it); nothing changed
    PutBack,      // the new folder could not be moved in; the account folder is back as it was
    LeftAside,    // neither could be: the account folder is at plan.aside, and the journal remembers it
};

struct SwapOutcome {
    SwapResult result = SwapResult::NotBegun;
    uint32_t error = 0;  // the system's reason for the rename that failed
};

// journalFolder: the data folder's own area; the journal reaches the disk before the first rename,
// and each rename is written through before the journal records it.
SwapOutcome SwapFolders(const SwapPlan& plan, const WidePath& journalFolder);

// Journals of runs that no longer run: a swap past its first rename is finished, one before it is
// dropped (its incoming folder goes with the abandoned work folders), one whose put-back failed is
// put back.
void FinishInterruptedSwaps(const WidePath& journalFolder);

// The journal's text and its reading: UTF-8, one "name=value" line each.
enum class SwapStage { Begun = 0, AsideDone = 1, PuttingBack = 2 };
Text JournalText(const SwapPlan& plan, SwapStage stage);
bool ParseJournal(const Text& text, SwapPlan* plan, SwapStage* stage);
