// An account folder replaced by another in two renames, with what it held moved aside whole, and a
// journal that lets the next start finish a swap a kill interrupted, or drop one not yet begun.
#pragma once
#include "sys/sys_text.h"

struct SwapPlan {
    Text root;      // the data folder, ending with "\"
    Text account;   // the folder below root that is replaced
    Text incoming;  // the folder that takes its place
    Text aside;     // where the replaced folder goes; nothing may be there yet
};

enum class SwapResult { Done, InUse };

// InUse: the account folder could not be moved (a program holds a file in it); nothing changed.
SwapResult SwapFolders(const SwapPlan& plan);

// Journals of runs that no longer run: a swap past its first rename is finished, one before it is
// dropped (its incoming folder goes with the abandoned work folders).
void FinishInterruptedSwaps();

// The journal's text and its reading, one "name=value" line each.
Text JournalText(const SwapPlan& plan);
bool ParseJournal(const Text& text, SwapPlan* plan);
