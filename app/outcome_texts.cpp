/*
 * Turns the outcome records of backup, restore and undo into the text the user is shown. Each
 * public function switches on the outcome's result and picks a fixed headline. Failures go through
 * WithDetails, which adds a line naming the file and a line giving the reason. For restore and
 * undo, a disk-full error code replaces the result's own headline with DiskFullMessage, except for
 * results whose text has more to say. Kept copies are described by CopyDescription, which is
 * shared by the lists of removed copies and the undo listing. Results that need no message give an
 * empty text.
 */
#include "app/outcome_texts.h"

#include "sys/sys_status.h"
#include "sys/sys_wide_path.h"

namespace {

// Shared by all three messages for a Busy result.
const wchar_t* const kBusy = L"另一个备份或还原正在处理这些QQ数据，请等它完成后再试。您的数据没有改变。";

// ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL: a step that failed for lack of room says so first.
bool IsDiskFull(uint32_t error) { return error == 112 || error == 39; }

}  // namespace

// A failure told with what the system knows of it: the file it stopped at, and the reason (the
// system's, else the archiver's own words).
static Text WithDetails(const Text& message, const std::wstring& file, uint32_t error,
                        const std::wstring& archiverSays = std::wstring())
{
    Text text = message;
    if (!file.empty()) text = JoinTexts(text, L"\r\n文件：", file);
    // The system's reason takes precedence over the archiver's words, which appear only when error
    // is 0. For example, error 112 with archiverSays set gives only the system's text.
    if (error != 0)
        text = JoinTexts(text, L"\r\n原因：", SystemErrorText(error));
    else if (!archiverSays.empty())
        text = JoinTexts(text, L"\r\n原因：", archiverSays);
    return text;
}

// A folder the job needed and could not use, named, with the system's reason; nothing changed.
static Text UnusableMessage(const wchar_t* failed, const std::wstring& path, uint32_t error)
{
    // No file is passed, so only the path in the headline and the reason line appear.
    return WithDetails(JoinTexts(failed, L"无法使用以下位置，您的数据没有改变：\r\n", path), std::wstring(), error);
}

Text BackupMessage(const BackupOutcome& outcome)
{
    switch (outcome.result) {
    case BackupResult::Done: return L"数据备份成功！请勿修改其文件名，将其上传至您的网盘，配合本软件即可进行数据还原。";
    case BackupResult::Stopped: return Text();
    case BackupResult::Busy: return kBusy;
    case BackupResult::PathUnusable: return UnusableMessage(L"数据备份失败！", outcome.path, outcome.error);
    case BackupResult::LockFailed:
        return WithDetails(L"数据备份失败！无法锁定QQ数据文件夹，您的数据没有改变。", std::wstring(), outcome.error);
    case BackupResult::TakeAsideFailed:
        return WithDetails(L"数据备份失败！无法读取账号中的文件。", outcome.file, outcome.error, outcome.archiverSays);
    case BackupResult::PackFailed:
        return WithDetails(L"数据备份失败！压缩软件未能生成备份文件。", std::wstring(), 0, outcome.archiverSays);
    case BackupResult::NotCheckable: return L"数据备份失败！压缩软件生成的备份文件无法通过检查。";
    case BackupResult::FileMissing:
        return WithDetails(L"数据备份失败！压缩软件生成的备份文件中缺少账号中的文件。", outcome.file, 0);
    case BackupResult::FileDiffers:
        return WithDetails(L"数据备份失败！压缩软件生成的备份文件中有文件不完整。", outcome.file, 0);
    case BackupResult::MoveFailed:
        // Either way the system's reason is kept; only the headline changes to name the lack of
        // room.
        if (IsDiskFull(outcome.error))
            return WithDetails(L"数据备份失败！您选择的位置磁盘空间不足，无法保存。", std::wstring(), outcome.error);
        return WithDetails(L"数据备份失败！无法保存到您选择的位置。", std::wstring(), outcome.error);
    }
    // A result outside the listed cases falls through to an empty text.
    return Text();
}

// A kept copy as the user knows it: when it was set aside, and what state of the account it holds.
static Text CopyDescription(const KeptCopy& copy)
{
    Text what;
    // An empty from gives the shorter wording without naming a source; a known when is put in
    // front, separated by a space.
    if (copy.kind == KeptKind::BeforeUndo)
        what = copy.from.empty() ? Text(L"撤销还原之前的数据") : JoinTexts(L"撤销还原之前的数据（还原 ", copy.from, L" 之后的数据）");
    else
        what = copy.from.empty() ? Text(L"还原之前的数据") : JoinTexts(L"还原 ", copy.from, L" 之前的数据");
    return copy.when.empty() ? what : JoinTexts(copy.when, L" ", what);
}

static Text CopyList(const std::vector<KeptCopy>& copies)
{
    Text text;
    // Every entry, the first included, is preceded by a line break, so the list starts on the line
    // after the heading it is joined to.
    for (const KeptCopy& copy : copies) text = JoinTexts(text, L"\r\n", CopyDescription(copy));
    return text;
}

// Says exactly what went to make room, and where the copy lies that never goes by itself.
static Text NoSpaceMessage(const RestoreOutcome& outcome)
{
    // The reason line is added only when the error really is a disk-full code; otherwise only the
    // headline appears.
    Text message = IsDiskFull(outcome.error) ? WithDetails(L"数据还原失败！磁盘空间不足，请清理出足够的空间后再试。", std::wstring(), outcome.error)
                                             : Text(L"数据还原失败！磁盘空间不足，请清理出足够的空间后再试。");
    // The message says either that nothing was removed, or which copies were removed without
    // making enough room.
    if (outcome.removed.empty())
        message = JoinTexts(message, L"\r\n本软件没有删除任何保存的数据。");
    else
        message = JoinTexts(message, L"\r\n为腾出空间，已删除以下较早保存的数据，但空间仍然不足：", CopyList(outcome.removed));
    if (outcome.spared.empty()) return message;
    return JoinTexts(message, L"\r\n最近保存的数据仍保存在：\r\n", ShownPath(outcome.spared),
                     L"\r\n本软件不会自动删除它。如果确认不再需要，您可以手动删除这个文件夹。");
}

// The kept copies of an account, newest first, numbered as "/undo <account> <number>" takes them.
// An undo's list of an account's kept copies.
static Text KeptCopiesMessage(const RestoreOutcome& outcome)
{
    Text text = JoinTexts(L"账号 ", outcome.account, L" 保存有以下数据（最新的在前）：");
    // Numbering starts at 1 (i + 1), matching the number the command line takes back.
    for (size_t i = 0; i < outcome.kept.size(); ++i)
        text = JoinTexts(text, L"\r\n", NumberText(i + 1), L". ", CopyDescription(outcome.kept[i]));
    return JoinTexts(text, L"\r\n要恢复其中一份，请运行：brinkvale.exe /undo ", outcome.account, L" 序号");
}

static Text RefusalMessage(ArchiveFault fault)
{
    switch (fault) {
    case ArchiveFault::UnsafeName: return L"数据还原失败！备份文件中含有不安全的路径。";
    case ArchiveFault::Link: return L"数据还原失败！备份文件中含有链接。";
    case ArchiveFault::NotOneAccount: return L"数据还原失败！备份文件不是一个QQ账号的备份。";
    case ArchiveFault::Unreadable: return L"数据还原失败！无法读取备份文件。";
    case ArchiveFault::Damaged:
    // Damaged and None share the generic text after the switch.
    case ArchiveFault::None: break;
    }
    return L"数据还原失败！备份文件不是有效的备份或已损坏。";
}

// The account folder is a link (moved to another drive and linked back) that cannot be restored into.
static Text PlaceMessage(const Text& failed, PlaceFault fault)
{
    switch (fault) {
    case PlaceFault::BrokenLink: return JoinTexts(failed, L"账号文件夹是一个链接，但它指向的文件夹已不存在，您的数据没有改变。");
    case PlaceFault::DriveRoot: return JoinTexts(failed, L"账号文件夹链接到了整个磁盘，无法安全地替换，您的数据没有改变。");
    // None has no text of its own and gives an empty message.
    case PlaceFault::None: break;
    }
    return Text();
}

static Text LeftAsideMessage(const Text& failed, const RestoreOutcome& outcome)
{
    // The folder's current location (keptAt) is named so that the user can find it; only the
    // reason is added, never a file line.
    return WithDetails(JoinTexts(failed, L"账号文件夹无法替换，也未能放回原处，它现在位于：\r\n",
                                 ShownPath(outcome.keptAt),
                                 L"\r\n请关闭正在使用它的程序后重新启动本软件，本软件会将它放回原处。"),
                       std::wstring(), outcome.error);
}

// A step that failed for lack of room: the headline says so, whatever the step.
static Text DiskFullMessage(const wchar_t* failed, const RestoreOutcome& outcome)
{
    // The failing step's file and reason are both kept, so a full disk shows where the write
    // stopped.
    return WithDetails(JoinTexts(failed, L"磁盘空间不足，账号文件夹没有被替换，您的数据没有改变。"), outcome.file, outcome.error);
}

Text RestoreMessage(const RestoreOutcome& outcome)
{
    const wchar_t* const failed = L"数据还原失败！";
    // LeftAside and NoSpace are left out because their own texts must still name the folder's
    // location or the removed copies. For example, SwapFailed with error 112 gives the disk-full
    // text instead of the in-use text.
    const bool full = IsDiskFull(outcome.error) && outcome.result != RestoreResult::LeftAside && outcome.result != RestoreResult::NoSpace;
    if (full) return DiskFullMessage(failed, outcome);
    switch (outcome.result) {
    case RestoreResult::Done:
        // When room had to be made, success also lists the older copies that were deleted.
        if (outcome.removed.empty()) return L"数据还原成功！请启动QQ查看！";
        return JoinTexts(L"数据还原成功！请启动QQ查看！\r\n为腾出空间，已删除以下较早保存的数据：", CopyList(outcome.removed));
    case RestoreResult::Unreadable: return WithDetails(L"数据还原失败！无法读取备份文件。", outcome.file, outcome.error);
    case RestoreResult::Refused: return RefusalMessage(outcome.fault);
    case RestoreResult::Unplaceable: return PlaceMessage(failed, outcome.placeFault);
    case RestoreResult::Busy: return kBusy;
    case RestoreResult::LockFailed:
        return WithDetails(L"数据还原失败！无法锁定QQ数据文件夹，您的数据没有改变。", std::wstring(), outcome.error);
    case RestoreResult::NoSpace: return NoSpaceMessage(outcome);
    case RestoreResult::UnpackFailed:
        return WithDetails(L"数据还原失败！压缩软件未能完成解压。", std::wstring(), outcome.error, outcome.archiverSays);
    case RestoreResult::UnpackDiffers:
        return WithDetails(L"数据还原失败！解压出的文件与备份文件不符，您的数据没有改变。", outcome.file, outcome.error);
    case RestoreResult::CarryFailed:
        return WithDetails(L"数据还原失败！无法保留账号中新增的文件，您的数据没有改变。", outcome.file, outcome.error);
    case RestoreResult::NoJournal:
        return WithDetails(L"数据还原失败！无法写入还原记录，账号文件夹没有被替换，您的数据没有改变。", std::wstring(),
                           outcome.error);
    case RestoreResult::SwapFailed:
        return WithDetails(L"数据还原失败！账号文件夹正在被使用，无法替换，您的数据没有改变。", std::wstring(),
                           outcome.error);
    case RestoreResult::LeftAside: return LeftAsideMessage(failed, outcome);
    case RestoreResult::PathUnusable: return UnusableMessage(failed, outcome.path, outcome.error);
    case RestoreResult::NotInPlace:
        // The path is named, but no reason line is added, because this result carries no error.
        return JoinTexts(failed, L"还原的数据没有出现在QQ读取的账号文件夹中，请重新启动本软件后再试：\r\n", outcome.path);
    case RestoreResult::Stopped:
    case RestoreResult::NothingToUndo:
    case RestoreResult::Listed:
    // These results produce no restore text here.
    case RestoreResult::Declined: break;
    }
    return Text();
}

// Which state is back: a restore's kept copy, or what an earlier undo took out (undoing that undo).
static Text UndoneMessage(const KeptCopy& copy)
{
    Text state;
    // A BeforeUndo copy means that an earlier undo is being undone; an empty from leaves out the
    // restore it followed.
    if (copy.kind == KeptKind::BeforeUndo)
        state = copy.from.empty() ? Text(L"已撤销一次撤销操作，账号数据已恢复到那次撤销之前的状态")
                                  : JoinTexts(L"已撤销一次撤销操作，账号数据已恢复到那次撤销之前的状态（还原 ", copy.from, L" 之后的数据）");
    else
        state = copy.from.empty() ? Text(L"已撤销还原，账号数据已恢复到还原之前的状态")
                                  : JoinTexts(L"已撤销还原，账号数据已恢复到还原 ", copy.from, L" 之前的状态");
    // The time the copy was saved is added only when it is known.
    if (!copy.when.empty()) state = JoinTexts(state, L"，这份数据保存于 ", copy.when);
    return JoinTexts(state, L"！请启动QQ查看！");
}

Text UndoMessage(const RestoreOutcome& outcome)
{
    const wchar_t* const failed = L"撤销失败！";
    // Only LeftAside keeps its own text on a full disk. There is no NoSpace case here, so such a
    // result with error 39 also gets the disk-full text.
    if (IsDiskFull(outcome.error) && outcome.result != RestoreResult::LeftAside) return DiskFullMessage(failed, outcome);
    switch (outcome.result) {
    // putBack is the copy that is now in place again.
    case RestoreResult::Done: return UndoneMessage(outcome.putBack);
    case RestoreResult::LockFailed:
        return WithDetails(L"撤销失败！无法锁定QQ数据文件夹，您的数据没有改变。", std::wstring(), outcome.error);
    case RestoreResult::NoJournal:
        return WithDetails(L"撤销失败！无法写入撤销记录，账号文件夹没有被替换，您的数据没有改变。", std::wstring(), outcome.error);
    case RestoreResult::NothingToUndo: return L"撤销失败！没有找到上次还原之前保存的数据。";
    case RestoreResult::Busy: return kBusy;
    case RestoreResult::Listed: return KeptCopiesMessage(outcome);
    case RestoreResult::Unplaceable: return PlaceMessage(failed, outcome.placeFault);
    case RestoreResult::SwapFailed:
        return WithDetails(L"撤销失败！账号文件夹正在被使用，您的数据没有改变。", std::wstring(), outcome.error);
    case RestoreResult::LeftAside: return LeftAsideMessage(failed, outcome);
    case RestoreResult::PathUnusable: return UnusableMessage(failed, outcome.path, outcome.error);
    // Every other result gives an empty text.
    default: break;
    }
    return Text();
}
