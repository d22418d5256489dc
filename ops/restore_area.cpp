#include "ops/restore_area.h"

#include <algorithm>
#include <cwchar>
#include <string>

#include "sys/sys_calendar.h"
#include "sys/sys_file_io.h"
#include "sys/sys_find.h"
#include "sys/sys_folders.h"
#include "sys/sys_tree.h"

namespace {

const wchar_t* const kArea = L".brinkvale";
const wchar_t* const kNoteSuffix = L".note";

// The number of a kept copy's folder, or 0 for anything else.
unsigned long CopyNumber(const FoundEntry& entry)
{
    if (!entry.IsFolder() || entry.IsLink() || !IsDigitsOnlyName(entry.name) || entry.name.size() > 9) return 0;
    return std::wcstoul(entry.name.c_str(), nullptr, 10);
}

WidePath KeptRoot(const WidePath& root, KeptKind kind)
{
    return JoinPath(AreaOf(root), kind == KeptKind::BeforeRestore ? L"before-restore" : L"before-undo");
}

WidePath NoteOf(const WidePath& copy) { return copy + kNoteSuffix; }

WidePath LastRestoredFile(const WidePath& dataRoot) { return JoinPath(AreaOf(dataRoot), L"last-restore"); }

struct Copy {
    KeptCopy kept;
    std::wstring account;
};

// Every copy of the area, of both kinds and all accounts.
std::vector<Copy> AllCopies(const WidePath& root)
{
    std::vector<Copy> copies;
    for (KeptKind kind : {KeptKind::BeforeRestore, KeptKind::BeforeUndo}) {
        const WidePath parent = KeptRoot(root, kind);
        std::vector<FoundEntry> accounts, numbered;
        ListFolder(parent, &accounts);
        for (const FoundEntry& account : accounts) {
            if (!account.IsFolder() || account.IsLink()) continue;
            ListFolder(JoinPath(parent, account.name), &numbered);
            for (const FoundEntry& entry : numbered) {
                if (CopyNumber(entry) == 0) continue;
                Copy copy;
                copy.kept.path = JoinPath(JoinPath(parent, account.name), entry.name);
                copy.kept.kind = kind;
                copy.kept.number = CopyNumber(entry);
                copy.account = account.name;
                copies.push_back(copy);
            }
        }
    }
    std::sort(copies.begin(), copies.end(), [](const Copy& a, const Copy& b) { return a.kept.number > b.kept.number; });
    return copies;
}

void ReadNote(KeptCopy* copy)
{
    Text text;
    if (!ReadSmallFile(NoteOf(copy->path), &text)) return;
    TextList lines = SplitText(text, "\r\n");
    for (int i = 1; i <= ListCount(lines); ++i) {
        const Text& line = ListAt(lines, i);
        if (TextEquals(LeftText(line, 5), "when=")) copy->when = MidText(line, 6, TextLength(line));
        if (TextEquals(LeftText(line, 5), "from=")) copy->from = MidText(line, 6, TextLength(line));
    }
}

// The note goes only with the whole copy: a removal a stop cut short is finished another time.
void RemoveCopy(const WidePath& copy, JobWatch* watch = nullptr)
{
    RemoveTree(copy, watch);
    if (!PathExists(copy)) RemoveFileName(NoteOf(copy));
}

}  // namespace

WidePath AreaOf(const WidePath& root) { return JoinPath(root, kArea); }

WidePath WorkFolderOf(const WidePath& root) { return JoinPath(AreaOf(root), L"work"); }

WidePath NextKeptCopy(const WidePath& root, KeptKind kind, const std::wstring& account)
{
    std::vector<Copy> copies = AllCopies(root);
    unsigned long next = copies.empty() ? 1 : copies.front().kept.number + 1;
    const WidePath folder = JoinPath(KeptRoot(root, kind), account);
    MakeFolderChain(folder);
    return JoinPath(folder, std::to_wstring(next));
}

void NoteKeptCopy(const WidePath& copy, const Text& from)
{
    WriteFileWhole(NoteOf(copy), JoinTexts("when=", LocalTimeText(), "\r\nfrom=", from, "\r\n"));
}

void ForgetKeptCopy(const WidePath& copy) { RemoveFileName(NoteOf(copy)); }

std::vector<KeptCopy> KeptCopiesOf(const WidePath& root, const std::wstring& account)
{
    std::vector<KeptCopy> kept;
    for (Copy& copy : AllCopies(root)) {
        if (!SameName(copy.account, account)) continue;
        ReadNote(&copy.kept);
        kept.push_back(copy.kept);
    }
    return kept;
}

void DropOlderKeptCopiesOfEveryAccount(const WidePath& root, JobWatch* watch)
{
    std::vector<Copy> copies = AllCopies(root);
    std::vector<std::pair<std::wstring, KeptKind>> seen;
    for (const Copy& copy : copies) {  // newest first
        std::pair<std::wstring, KeptKind> key(FoldNameCase(copy.account), copy.kept.kind);
        if (static_cast<size_t>(std::count(seen.begin(), seen.end(), key)) >= kKeptCopiesPerKind)
            RemoveCopy(copy.kept.path, watch);
        seen.push_back(key);
    }
}

bool MakeRoomByOlderCopies(const WidePath& root, uint64_t needed, WidePath* newestKept)
{
    newestKept->clear();
    std::vector<Copy> copies = AllCopies(root);
    std::vector<std::wstring> spared;
    std::vector<Copy> removable;
    for (const Copy& copy : copies) {  // newest first: an account's first copy is its newest
        std::wstring account = FoldNameCase(copy.account);
        if (std::find(spared.begin(), spared.end(), account) == spared.end()) {
            spared.push_back(account);
            if (newestKept->empty()) *newestKept = copy.kept.path;
        } else {
            removable.push_back(copy);
        }
    }
    auto roomy = [&] {
        int64_t free = FreeBytesFor(root);
        return free < 0 || static_cast<uint64_t>(free) >= needed;
    };
    for (auto copy = removable.rbegin(); copy != removable.rend() && !roomy(); ++copy) RemoveCopy(copy->kept.path);
    return roomy();
}

void NoteLastRestored(const WidePath& dataRoot, const Text& account)
{
    MakeFolderChain(AreaOf(dataRoot));
    WriteFileWhole(LastRestoredFile(dataRoot), account);
}

Text LastRestored(const WidePath& dataRoot)
{
    Text account;
    return ReadSmallFile(LastRestoredFile(dataRoot), &account) ? account : Text();
}
