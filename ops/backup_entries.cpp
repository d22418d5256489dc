#include "ops/backup_entries.h"
#include "sys/sys_codepage.h"
#include "sys/sys_wide_path.h"

namespace {

const uint32_t kUnixTypeMask = 0170000;
const uint32_t kUnixSymbolicLink = 0120000;
const uint32_t kReparsePoint = 0x400;

// Names are read as GBK, the code page of this program's texts. A byte that does not begin a
// GBK character with a valid second byte is refused: readers would split such a name differently.
bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
bool IsGbkTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }
bool IsSeparator(unsigned char c) { return c == '/' || c == '\\'; }

// Windows drops a component's trailing dots and spaces: "." and ".." step through folders, and
// "a." or "a " would land on "a". Taking these all as unsafe also covers a ".." that only a reader
// blind to double-byte characters sees (after a second byte 0x5C).
bool IsSafeComponent(const Text& name, size_t begin, size_t end)
{
    return end > begin && name[end - 1] != '.' && name[end - 1] != ' ';
}

// The top-level folder of a safe name goes to top; a bare top-level file leaves it empty.
ArchiveFault JudgeName(const Text& name, Text* top)
{
    top->clear();
    if (name.empty() || IsSeparator(static_cast<unsigned char>(name[0]))) return ArchiveFault::UnsafeName;
    size_t componentStart = 0;
    for (size_t p = 0; p < name.size(); ++p) {
        unsigned char c = static_cast<unsigned char>(name[p]);
        if (c >= 0x80) {
            if (!IsGbkLead(c) || p + 1 == name.size() || !IsGbkTrail(static_cast<unsigned char>(name[p + 1])))
                return ArchiveFault::UnsafeName;
            ++p;  // the second byte may be 0x5C; it never separates
            continue;
        }
        // Any colon: a drive letter, or an alternate data stream of a file.
        if (c < 0x20 || c == 0x7F || c == ':') return ArchiveFault::UnsafeName;
        if (!IsSeparator(c)) continue;
        if (!IsSafeComponent(name, componentStart, p)) return ArchiveFault::UnsafeName;
        if (componentStart == 0) *top = name.substr(0, p);
        componentStart = p + 1;
    }
    // A final separator marks a folder entry; any other last component is judged too.
    if (componentStart < name.size() && !IsSafeComponent(name, componentStart, name.size()))
        return ArchiveFault::UnsafeName;
    return top->empty() ? ArchiveFault::NotOneAccount : ArchiveFault::None;
}

ArchiveFault JudgeStoredName(const Text& stored, bool utf8, Text* account)
{
    Text name = stored;
    if (utf8 && !Utf8ToAnsi(stored, &name)) return ArchiveFault::UnsafeName;
    Text top;
    ArchiveFault fault = JudgeName(name, &top);
    if (fault != ArchiveFault::None) return fault;
    // The account listing never shows such a folder, and the program keeps its own work in one.
    if (top[0] == '.') return ArchiveFault::NotOneAccount;
    if (account->empty()) *account = top;
    return top == *account ? ArchiveFault::None : ArchiveFault::NotOneAccount;
}

// Unix modes are looked at whatever host the entry says it was made on: an unpacker that reads
// them makes the link all the same.
bool IsLink(uint32_t attributes)
{
    return ((attributes >> 16) & kUnixTypeMask) == kUnixSymbolicLink || (attributes & kReparsePoint) != 0;
}

}  // namespace

ArchiveFault JudgeEntry(const ZipEntry& entry, Text* account)
{
    ArchiveFault fault = JudgeStoredName(entry.name, entry.utf8, account);
    // Unpackers that know the Unicode path field write the entry under that name instead.
    if (fault == ArchiveFault::None && entry.hasUnicodePath) fault = JudgeStoredName(entry.unicodePath, true, account);
    if (fault == ArchiveFault::None && IsLink(entry.attributes)) fault = ArchiveFault::Link;
    return fault;
}

ArchiveCheck JudgeEntries(const std::vector<ZipEntry>& entries)
{
    ArchiveCheck check;
    for (const ZipEntry& entry : entries) {
        ArchiveFault fault = JudgeEntry(entry, &check.account);
        if (fault != ArchiveFault::None) {
            ArchiveCheck refused;
            refused.fault = fault;
            return refused;
        }
    }
    if (entries.empty()) check.fault = ArchiveFault::NotOneAccount;
    return check;
}

bool ArchivedItemOf(const ZipEntry& entry, ArchivedItem* item)
{
    std::wstring name = entry.hasUnicodePath ? Utf8ToWide(entry.unicodePath)
                                             : entry.utf8 ? Utf8ToWide(entry.name) : WidenText(entry.name);
    for (wchar_t& c : name)
        if (c == L'/') c = L'\\';
    size_t first = name.find(L'\\');
    if (first == std::wstring::npos) return false;
    item->isFolder = name.back() == L'\\';
    if (item->isFolder) name.pop_back();
    if (name.size() <= first + 1) return false;
    item->path = name.substr(first + 1);
    item->size = entry.unpackedSize;
    return true;
}
