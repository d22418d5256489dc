#include "ops/swap.h"

#include <cstdlib>
#include <string>
#include <vector>

#include "sys/sys_files.h"
#include "sys/sys_process.h"
#include "sys/sys_tree.h"

namespace {

const char* const kJournalFolder = "Brinkvale";
const char* const kJournalPrefix = "swap-";
const char* const kJournalSuffix = ".journal";
const char* const kKeys[] = {"root", "account", "incoming", "aside"};

Text JournalFolder() { return JoinTexts(GetSpecialFolder(LocalAppDataFolder), kJournalFolder); }

Text JournalOf(uint32_t processId)
{
    return JoinTexts(JournalFolder(), "\\", kJournalPrefix, std::to_string(processId), kJournalSuffix);
}

// The two renames, each only where it is still to be done, so that a second run finishes what
// the first began. Before the first rename the swap can still be dropped.
bool BeganMoving(const SwapPlan& plan, const Text& target)
{
    return IsFolderPath(plan.aside) || !IsFolderPath(target);
}

void MoveInIfAside(const SwapPlan& plan, const Text& target)
{
    if (IsFolderPath(plan.incoming) && !IsFolderPath(target)) MoveWithinVolume(plan.incoming, target);
}

}  // namespace

Text JournalText(const SwapPlan& plan)
{
    return JoinTexts("root=", plan.root, "\r\naccount=", plan.account, "\r\nincoming=", plan.incoming, "\r\naside=",
                     plan.aside, "\r\n");
}

bool ParseJournal(const Text& text, SwapPlan* plan)
{
    Text* fields[] = {&plan->root, &plan->account, &plan->incoming, &plan->aside};
    TextList lines = SplitText(text, "\r\n");
    for (int k = 0; k < 4; ++k) {
        Text key = JoinTexts(kKeys[k], "=");
        fields[k]->clear();
        for (int i = 1; i <= ListCount(lines); ++i)
            if (TextEquals(LeftText(ListAt(lines, i), TextLength(key)), key))
                *fields[k] = MidText(ListAt(lines, i), TextLength(key) + 1, TextLength(ListAt(lines, i)));
        if (fields[k]->empty()) return false;
    }
    return true;
}

SwapResult SwapFolders(const SwapPlan& plan)
{
    const Text target = JoinTexts(plan.root, plan.account);
    const Text journal = JournalOf(CurrentProcessId());
    MakeFolderChain(JournalFolder());
    // Without its journal a swap must not begin: a kill between the renames would then leave the
    // account folder missing with nothing to tell the next start.
    if (!WriteFileWhole(journal, JournalText(plan))) return SwapResult::InUse;
    if (IsFolderPath(target) && !MoveWithinVolume(target, plan.aside)) {
        RemoveFile(journal);
        return SwapResult::InUse;
    }
    if (!MoveWithinVolume(plan.incoming, target)) {
        // Nothing else can hold the new name: put the account back as it was.
        MoveWithinVolume(plan.aside, target);
        RemoveFile(journal);
        return SwapResult::InUse;
    }
    RemoveFile(journal);
    return SwapResult::Done;
}

void FinishInterruptedSwaps()
{
    std::vector<FolderEntry> entries;
    ListFolderEntries(JournalFolder(), &entries);
    for (const FolderEntry& entry : entries) {
        const Text& name = entry.name;
        if (entry.isFolder || !TextEquals(LeftText(name, TextLength(kJournalPrefix)), kJournalPrefix)) continue;
        uint32_t owner = uint32_t(std::strtoul(name.c_str() + TextLength(kJournalPrefix), nullptr, 10));
        // A journal of this process's id was left by an earlier run that had the same id.
        if (owner == 0 || (owner != CurrentProcessId() && IsProcessAlive(owner))) continue;
        Text path = JoinTexts(JournalFolder(), "\\", name);
        Text text;
        SwapPlan plan;
        if (ReadSmallFile(path, &text) && ParseJournal(text, &plan)) {
            const Text target = JoinTexts(plan.root, plan.account);
            if (BeganMoving(plan, target)) MoveInIfAside(plan, target);
        }
        RemoveFile(path);
    }
}
