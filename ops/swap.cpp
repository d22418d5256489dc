#include "ops/swap.h"

#include <cwchar>
#include <string>
#include <vector>

#include "sys/sys_codepage.h"
#include "sys/sys_file_io.h"
#include "sys/sys_find.h"
#include "sys/sys_folders.h"
#include "sys/sys_process.h"

namespace {

const wchar_t* const kJournalPrefix = L"swap-";
const wchar_t* const kJournalSuffix = L".journal";
const char* const kKeys[] = {"target", "incoming", "aside", "stage"};

WidePath JournalOf(const WidePath& folder, uint32_t processId)
{
    return JoinPath(folder, kJournalPrefix + std::to_wstring(processId) + kJournalSuffix);
}

// Written whole and flushed: the journal on disk always tells a state the folders really passed.
bool Record(const WidePath& journal, const SwapPlan& plan, SwapStage stage)
{
    return static_cast<bool>(WriteFileWhole(journal, JournalText(plan, stage)));
}

// Each rename only where it is still to be done, so that a second run finishes what the first began.
void MoveInIfAside(const SwapPlan& plan)
{
    if (IsFolder(plan.incoming) && !PathExists(plan.target)) MoveWithinVolume(plan.incoming, plan.target);
}

void PutBackIfAside(const SwapPlan& plan)
{
    if (IsFolder(plan.aside) && !PathExists(plan.target)) MoveWithinVolume(plan.aside, plan.target);
}

void Resume(const SwapPlan& plan, SwapStage stage)
{
    if (stage == SwapStage::PuttingBack) {
        PutBackIfAside(plan);
        return;
    }
    // Before its first rename was recorded the swap may or may not have moved the account aside:
    // the folders tell. Not begun, it is dropped.
    bool begun = stage == SwapStage::AsideDone || (IsFolder(plan.aside) && !PathExists(plan.target));
    if (begun) MoveInIfAside(plan);
}

Text Utf8Of(const std::wstring& wide) { return WideToUtf8(wide); }

}  // namespace

Text JournalText(const SwapPlan& plan, SwapStage stage)
{
    return JoinTexts("target=", Utf8Of(plan.target), "\r\nincoming=", Utf8Of(plan.incoming), "\r\naside=",
                     Utf8Of(plan.aside), "\r\nstage=", std::to_string(static_cast<int>(stage)), "\r\n");
}

bool ParseJournal(const Text& text, SwapPlan* plan, SwapStage* stage)
{
    Text values[4];
    TextList lines = SplitText(text, "\r\n");
    for (int k = 0; k < 4; ++k) {
        Text key = JoinTexts(kKeys[k], "=");
        for (int i = 1; i <= ListCount(lines); ++i)
            if (TextEquals(LeftText(ListAt(lines, i), TextLength(key)), key))
                values[k] = MidText(ListAt(lines, i), TextLength(key) + 1, TextLength(ListAt(lines, i)));
        if (values[k].empty()) return false;
    }
    if (!Utf8ToWide(values[0], &plan->target) || !Utf8ToWide(values[1], &plan->incoming) ||
        !Utf8ToWide(values[2], &plan->aside))
        return false;
    if (values[3] != "0" && values[3] != "1" && values[3] != "2") return false;
    *stage = static_cast<SwapStage>(values[3][0] - '0');
    return true;
}

SwapOutcome SwapFolders(const SwapPlan& plan, const WidePath& journalFolder)
{
    SwapOutcome outcome;
    const WidePath journal = JournalOf(journalFolder, CurrentProcessId());
    MakeFolderChain(journalFolder);
    // Without its journal on disk a swap must not begin: a power cut between the renames would
    // then leave the account folder missing with nothing to tell the next start.
    SysStatus recorded = WriteFileWhole(journal, JournalText(plan, SwapStage::Begun));
    if (!recorded) {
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
        Record(journal, plan, SwapStage::AsideDone);
    }
    SysStatus in = MoveWithinVolume(plan.incoming, plan.target);
    if (in) {
        RemoveFileName(journal);
        outcome.result = SwapResult::Done;
        return outcome;
    }
    outcome.error = in.error;
    if (!IsFolder(plan.aside)) {  // there was no account folder to replace
        RemoveFileName(journal);
        return outcome;
    }
    // Nothing else should hold the account's name: put the account back as it was.
    Record(journal, plan, SwapStage::PuttingBack);
    if (MoveWithinVolume(plan.aside, plan.target)) {
        RemoveFileName(journal);
        outcome.result = SwapResult::PutBack;
        return outcome;
    }
    // The journal stays: the next start tries the put-back again.
    outcome.result = SwapResult::LeftAside;
    return outcome;
}

void FinishInterruptedSwaps(const WidePath& journalFolder)
{
    std::vector<FoundEntry> entries;
    ListFolder(journalFolder, &entries);
    const size_t prefixLength = std::wcslen(kJournalPrefix);
    for (const FoundEntry& entry : entries) {
        const std::wstring& name = entry.name;
        if (entry.IsFolder() || name.compare(0, prefixLength, kJournalPrefix) != 0) continue;
        uint32_t owner = uint32_t(std::wcstoul(name.c_str() + prefixLength, nullptr, 10));
        // A journal of this process's id was left by an earlier run that had the same id.
        if (owner == 0 || (owner != CurrentProcessId() && IsProcessAlive(owner))) continue;
        const WidePath path = JoinPath(journalFolder, name);
        Text text;
        SwapPlan plan;
        SwapStage stage = SwapStage::Begun;
        if (ReadSmallFile(path, &text) && ParseJournal(text, &plan, &stage)) {
            Resume(plan, stage);
            // A put-back that still cannot be done keeps its journal for the next start.
            if (stage == SwapStage::PuttingBack && IsFolder(plan.aside)) continue;
        }
        RemoveFileName(path);
    }
}
