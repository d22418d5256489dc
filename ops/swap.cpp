#include "ops/swap.h"

#include <cwchar>
#include <string>
#include <vector>

#include "ops/staging.h"
#include "sys/sys_file_io.h"
#include "sys/sys_find.h"
#include "sys/sys_folders.h"

namespace {

const wchar_t* const kJournalPrefix = L"swap-";
const wchar_t* const kJournalSuffix = L".journal";
const wchar_t* const kAfterPrefix = L"after.";

// Written whole and flushed: the journal on disk always tells a state the folders really passed.
SysStatus Record(const WidePath& journal, const SwapPlan& plan, SwapStage stage)
{
    return WriteFileWhole(journal, JournalText(plan, stage));
}

// Each rename only where it is still to be done, so that a later run finishes what the first began.
void MoveInIfAside(const SwapPlan& plan)
{
    if (IsFolder(plan.incoming) && !PathExists(plan.target)) MoveWithinVolume(plan.incoming, plan.target);
}

void PutBackIfAside(const SwapPlan& plan)
{
    if (IsFolder(plan.aside) && !PathExists(plan.target)) MoveWithinVolume(plan.aside, plan.target);
}

// Whether the journal has served: false keeps it for a later run. After a power cut only the
// folders can tell how far the renames between two journal records came.
bool Resume(const SwapPlan& plan, SwapStage stage, const SwapFinished& finished)
{
    if (stage == SwapStage::PuttingBack) {
        PutBackIfAside(plan);
        return !IsFolder(plan.aside);
    }
    bool begun = stage == SwapStage::AsideDone || (IsFolder(plan.aside) && !PathExists(plan.target));
    // A new account (nothing to move aside) that was moved in before its journal went.
    bool newAccountIn = !PathExists(plan.aside) && !PathExists(plan.incoming) && IsFolder(plan.target);
    if (!begun && !newAccountIn) return true;  // dropped: the account never left its place
    MoveInIfAside(plan);
    if (IsFolder(plan.target) && !PathExists(plan.incoming)) return !finished || finished(plan);
    // The incoming folder is gone and the account is not in place: the account goes back.
    PutBackIfAside(plan);
    return !IsFolder(plan.aside);
}

}  // namespace

Bytes JournalText(const SwapPlan& plan, SwapStage stage)
{
    NoteLines lines = {{L"target", plan.target},
                       {L"incoming", plan.incoming},
                       {L"aside", plan.aside},
                       {L"stage", NumberText(static_cast<int>(stage))}};
    for (const auto& line : plan.after) lines.emplace_back(kAfterPrefix + line.first, line.second);
    return NoteText(lines);
}

bool ParseJournal(const Bytes& text, SwapPlan* plan, SwapStage* stage)
{
    NoteLines lines = ParseNote(text);
    const Text stageText = NoteValue(lines, L"stage");
    if (!PathFromNote(NoteValue(lines, L"target"), &plan->target) || !PathFromNote(NoteValue(lines, L"incoming"), &plan->incoming) ||
        !PathFromNote(NoteValue(lines, L"aside"), &plan->aside))
        return false;
    if (stageText != L"0" && stageText != L"1" && stageText != L"2") return false;
    *stage = static_cast<SwapStage>(stageText[0] - L'0');
    plan->after.clear();
    const size_t prefix = std::wcslen(kAfterPrefix);
    for (const auto& line : lines)
        if (line.first.compare(0, prefix, kAfterPrefix) == 0) plan->after.emplace_back(line.first.substr(prefix), line.second);
    return true;
}

SwapOutcome SwapFolders(const SwapPlan& plan, const WidePath& journalFolder, const SwapFinished& finished)
{
    SwapOutcome outcome;
    const WidePath journal = JoinPath(journalFolder, kJournalPrefix + OwnRunName() + kJournalSuffix);
    // Without its journal on disk a swap must not begin: a power cut between the renames would
    // then leave the account folder missing with nothing to tell the next start.
    SysStatus recorded = MakeFolderChain(journalFolder);
    if (recorded) recorded = Record(journal, plan, SwapStage::Begun);
    if (!recorded) {
        RemoveFileName(journal);
        outcome.result = SwapResult::NoJournal;
        outcome.error = recorded.error;
        return outcome;
    }
    if (PathExists(plan.target)) {
        SysStatus aside = MoveWithinVolume(plan.target, plan.aside);
        if (!aside) {
            RemoveFileName(journal);
            outcome.error = aside.error;
            return outcome;
        }
        outcome.asideDone = true;
        recorded = Record(journal, plan, SwapStage::AsideDone);
        if (!recorded && MoveWithinVolume(plan.aside, plan.target)) {
            // The journal no longer follows the folders: the account goes back before anything else.
            RemoveFileName(journal);
            outcome.result = SwapResult::NoJournal;
            outcome.error = recorded.error;
            outcome.asideDone = false;
            return outcome;
        }
    }
    SysStatus in = MoveWithinVolume(plan.incoming, plan.target);
    if (in) {
        // A note that cannot be written yet keeps the journal: a later run writes it.
        if (!finished || finished(plan)) RemoveFileName(journal);
        outcome.result = SwapResult::Done;
        return outcome;
    }
    outcome.error = in.error;
    if (!outcome.asideDone) {  // there was no account folder to replace
        RemoveFileName(journal);
        return outcome;
    }
    // Nothing else should hold the account's name: put the account back as it was.
    Record(journal, plan, SwapStage::PuttingBack);  // on failure the journal says AsideDone: also whole
    if (MoveWithinVolume(plan.aside, plan.target)) {
        RemoveFileName(journal);
        outcome.result = SwapResult::PutBack;
        outcome.asideDone = false;
        return outcome;
    }
    // The journal stays: the next start puts the account back.
    outcome.result = SwapResult::LeftAside;
    return outcome;
}

void FinishInterruptedSwaps(const WidePath& journalFolder, const SwapFinished& finished)
{
    std::vector<FoundEntry> entries;
    ListFolder(journalFolder, &entries);
    const size_t prefixLength = std::wcslen(kJournalPrefix), suffixLength = std::wcslen(kJournalSuffix);
    for (const FoundEntry& entry : entries) {
        const std::wstring& name = entry.name;
        if (entry.IsFolder() || name.size() <= prefixLength + suffixLength || name.compare(0, prefixLength, kJournalPrefix) != 0 ||
            name.compare(name.size() - suffixLength, suffixLength, kJournalSuffix) != 0)
            continue;
        const WidePath path = JoinPath(journalFolder, name);
        Bytes text;
        SwapPlan plan;
        SwapStage stage = SwapStage::Begun;
        // A journal is written whole or not at all: one that does not read is nobody's to follow.
        if (ReadSmallFile(path, &text) && ParseJournal(text, &plan, &stage) && !Resume(plan, stage, finished)) continue;
        RemoveFileName(path);
    }
}
