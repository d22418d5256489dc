/*
 * Judges a zip backup from its own records before unpacking. It finds the central directory from
 * the file's tail and reads it through a sliding window, judging each entry and checking its local
 * header against the directory. Any fault ends the check at once with a refusal. The public
 * functions differ in whether the file is opened here, and whether items are listed or handed to a
 * visitor.
 */
#include "ops/archive_check.h"
#include <cstring>
#include <vector>
#include "ops/zip_directory.h"

namespace {

// The directory is read through a window that holds the next header whole: this size, or a header's
// own length when it is longer, so memory stays the same however many entries there are.
const size_t kWindowSize = 64 * 1024;
const size_t kLocalExtraGuess = 128;

// The local header must lie before the directory with the entry's data after it, and name the
// entry as the directory does: an unpacker that reads local headers sees the same names.
ArchiveFault CheckLocalHeader(const FileHandle& file, const ZipEntry& entry, uint64_t directoryOffset,
                              std::vector<unsigned char>& header)
{
    if (entry.localOffset > directoryOffset) return ArchiveFault::Damaged;
    uint64_t room = directoryOffset - entry.localOffset;
    // One read takes the whole header when its extra field is no longer than kLocalExtraGuess.
    size_t guess = kZipLocalHeaderSize + entry.name.size() + kLocalExtraGuess;
    // The first read never passes the directory's start, and a gap shorter than a fixed header is
    // damage.
    size_t first = room < guess ? static_cast<size_t>(room) : guess;
    if (first < kZipLocalHeaderSize) return ArchiveFault::Damaged;
    header.resize(first);
    if (!ReadBytesAt(file, entry.localOffset, first, header.data())) return ArchiveFault::Unreadable;
    size_t length = LocalHeaderLength(header.data());
    // The room before the directory must hold the whole header and the packed data: room 1000 with
    // an 80-byte header leaves 920, too little for 950 packed bytes.
    if (length == 0 || room < length || room - length < entry.packedSize) return ArchiveFault::Damaged;
    // A header longer than the first read gets its remainder read straight after the bytes already
    // held.
    if (length > first) {
        header.resize(length);
        if (!ReadBytesAt(file, entry.localOffset + first, length - first, header.data() + first))
            return ArchiveFault::Unreadable;
    }
    return LocalHeaderAgrees(header.data(), length, entry) ? ArchiveFault::None : ArchiveFault::Damaged;
}

ArchiveCheck Refused(ArchiveFault fault)
{
    ArchiveCheck check;
    check.fault = fault;
    return check;
}

ArchiveCheck CheckHeld(const FileHandle& file, uint64_t size, bool listItems, const ArchivedItemVisit* visit)
{
    if (!file.IsOpen()) return Refused(ArchiveFault::Unreadable);
    size_t tailSize = size < kZipTailSize ? static_cast<size_t>(size) : kZipTailSize;
    std::vector<unsigned char> tail(tailSize);
    if (!ReadBytesAt(file, size - tailSize, tailSize, tail.data())) return Refused(ArchiveFault::Unreadable);
    ZipDirectoryPlace place;
    if (!LocateZipDirectory(tail.data(), tailSize, size, &place)) return Refused(ArchiveFault::Damaged);

    std::vector<unsigned char> window(kWindowSize);
    std::vector<unsigned char> header;
    size_t begin = 0, filled = 0;
    // next is the file offset of the first directory byte not yet read, end is the directory's
    // end, and seen counts the entries parsed.
    uint64_t next = place.offset, end = place.offset + place.size, seen = 0;
    ArchiveCheck check;
    EntriesSoFar soFar;
    for (;;) {
        size_t held = filled - begin;
        // Until a header's fixed part is held, only that much is wanted; after that, its full
        // length comes from the header itself.
        size_t wanted = held < kZipCentralHeaderSize ? kZipCentralHeaderSize : CentralHeaderLength(window.data() + begin);
        if (held < wanted && next < end) {
            // Unparsed bytes slide to the window's front, and the window grows only for a header
            // larger than it. The read stops at the directory's end, and the loop then asks again.
            std::memmove(window.data(), window.data() + begin, held);
            filled = held;
            begin = 0;
            if (window.size() < wanted) window.resize(wanted);
            size_t more = end - next < window.size() - filled ? static_cast<size_t>(end - next) : window.size() - filled;
            if (!ReadBytesAt(file, next, more, window.data() + filled)) return Refused(ArchiveFault::Unreadable);
            filled += more;
            next += more;
            continue;
        }
        if (begin == filled) break;
        ZipEntry entry;
        size_t used = ReadCentralHeader(window.data() + begin, filled - begin, &entry);
        // A directory holding more entries than the end record counts is refused as soon as the
        // extra one appears.
        if (used == 0 || ++seen > place.count) return Refused(ArchiveFault::Damaged);
        begin += used;
        check.unpackedBytes += entry.unpackedSize;
        ArchiveFault fault = JudgeEntry(entry, &soFar, listItems || visit ? &check.items : nullptr);
        if (fault == ArchiveFault::None) fault = CheckLocalHeader(file, entry, place.offset, header);
        if (fault != ArchiveFault::None) return Refused(fault);
        // With a visitor, each accepted item is handed over and dropped, so items never grows past
        // one.
        if (visit && !check.items.empty()) {
            (*visit)(check.items.back());
            check.items.clear();
        }
    }
    if (seen != place.count) return Refused(ArchiveFault::Damaged);
    if (seen == 0) return Refused(ArchiveFault::NotOneAccount);
    check.account = soFar.account;
    return check;
}

ArchiveCheck CheckBackup(const WidePath& path, bool listItems, const ArchivedItemVisit* visit)
{
    FileHandle file;
    uint64_t size = 0;
    if (path.empty() || !HoldForReading(path, &file, &size)) return Refused(ArchiveFault::Unreadable);
    return CheckHeld(file, size, listItems, visit);
}

}  // namespace

ArchiveCheck CheckHeldArchive(const FileHandle& file, uint64_t size, bool listItems)
{
    return CheckHeld(file, size, listItems, nullptr);
}

ArchiveCheck CheckBackupArchive(const WidePath& path, bool listItems) { return CheckBackup(path, listItems, nullptr); }

ArchiveCheck CheckBackupArchive(const WidePath& path, const ArchivedItemVisit& visit)
{
    return CheckBackup(path, false, &visit);
}
