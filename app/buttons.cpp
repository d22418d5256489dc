#include "app/buttons.h"

#include "app/data_folder.h"
#include "app/file_dialog.h"
#include "app/message_watch.h"
#include "app/main_window.h"
#include "qq/process_guard.h"
#include "sys/sys_messages.h"
#include "sys/sys_status.h"
#include "sys/sys_wide_path.h"

namespace {

const char* const kBackupPrompt = "检测到您现在正在运行QQ，是否要强制退出QQ后再进行数据备份？";
const char* const kNoAccount = "没有找到可以备份的QQ账号。";

// A job the user stopped needs no message: it ended as they asked.
void ShowOutcome(const Text& message)
{
    if (!message.empty()) ShowMessage(message);
}

// The kept copies before the last go once the user has read how the restore went: beside the
// data folder, and beside an account folder that a link leads elsewhere.
void TidyAfter(const RestoreOutcome& outcome)
{
    const WidePath dataRoot = WidenPath(HeldDataFolder().root);
    TidyRestoreArea(dataRoot);
    if (!outcome.areaRoot.empty() && !SameName(outcome.areaRoot, dataRoot)) TidyRestoreArea(outcome.areaRoot);
}

int PositionOf(const TextList& list, const Text& name)
{
    for (int i = 1; i <= ListCount(list); ++i)
        if (TextEquals(ListAt(list, i), name)) return i;
    return -1;
}

}  // namespace

// A failure told with what the system knows of it: the file it stopped at, and the reason.
static Text WithDetails(const Text& message, const std::wstring& file, uint32_t error)
{
    Text text = message;
    if (!file.empty()) text = JoinTexts(text, "\r\n文件：", NarrowForMessage(file));
    if (error != 0) text = JoinTexts(text, "\r\n原因：", SystemErrorText(error));
    return text;
}

Text BackupMessage(const BackupOutcome& outcome)
{
    switch (outcome.result) {
    case BackupResult::Done: return "数据备份成功！请勿修改其文件名，将其上传至您的网盘，配合本软件即可进行数据还原。";
    case BackupResult::Stopped: return Text();
    case BackupResult::TakeAsideFailed:
        return WithDetails("数据备份失败！无法读取账号中的文件。", outcome.file, outcome.error);
    case BackupResult::PackFailed: return "数据备份失败！压缩软件未能生成备份文件。";
    case BackupResult::NotCheckable: return "数据备份失败！压缩软件生成的备份文件无法通过检查。";
    case BackupResult::FileMissing:
        return WithDetails("数据备份失败！压缩软件生成的备份文件中缺少账号中的文件。", outcome.file, 0);
    case BackupResult::FileDiffers:
        return WithDetails("数据备份失败！压缩软件生成的备份文件中有文件不完整。", outcome.file, 0);
    case BackupResult::MoveFailed:
        return WithDetails("数据备份失败！无法保存到您选择的位置。", std::wstring(), outcome.error);
    }
    return Text();
}

static Text RefusalMessage(ArchiveFault fault)
{
    switch (fault) {
    case ArchiveFault::UnsafeName: return "数据还原失败！备份文件中含有不安全的路径。";
    case ArchiveFault::Link: return "数据还原失败！备份文件中含有链接。";
    case ArchiveFault::NotOneAccount: return "数据还原失败！备份文件不是一个QQ账号的备份。";
    case ArchiveFault::Unreadable: return "数据还原失败！无法读取备份文件。";
    case ArchiveFault::Damaged:
    case ArchiveFault::None: break;
    }
    return "数据还原失败！备份文件不是有效的备份或已损坏。";
}

// The account folder is a link (moved to another drive and linked back) that cannot be restored into.
static Text PlaceMessage(const Text& failed, PlaceFault fault)
{
    switch (fault) {
    case PlaceFault::BrokenLink: return JoinTexts(failed, "账号文件夹是一个链接，但它指向的文件夹已不存在，您的数据没有改变。");
    case PlaceFault::DriveRoot: return JoinTexts(failed, "账号文件夹链接到了整个磁盘，无法安全地替换，您的数据没有改变。");
    case PlaceFault::Unnameable:
        return JoinTexts(failed, "账号文件夹链接到的位置含有压缩软件无法识别的字符，您的数据没有改变。");
    case PlaceFault::None: break;
    }
    return Text();
}

static Text LeftAsideMessage(const Text& failed, const RestoreOutcome& outcome)
{
    return WithDetails(JoinTexts(failed, "账号文件夹无法替换，也未能放回原处，它现在位于：\r\n",
                                 NarrowForMessage(ShownPath(outcome.keptAt)),
                                 "\r\n请关闭正在使用它的程序后重新启动本软件，本软件会将它放回原处。"),
                       std::wstring(), outcome.error);
}

Text RestoreMessage(const RestoreOutcome& outcome)
{
    const char* const failed = "数据还原失败！";
    switch (outcome.result) {
    case RestoreResult::Done: return "数据还原成功！请启动QQ查看！";
    case RestoreResult::Unreadable: return "数据还原失败！无法读取备份文件。";
    case RestoreResult::Refused: return RefusalMessage(outcome.fault);
    case RestoreResult::Unplaceable: return PlaceMessage(failed, outcome.placeFault);
    case RestoreResult::NoSpace: return "数据还原失败！磁盘空间不足，请清理出足够的空间后再试。";
    case RestoreResult::UnpackFailed: return "数据还原失败！压缩软件未能完成解压。";
    case RestoreResult::UnpackDiffers:
        return WithDetails("数据还原失败！解压出的文件与备份文件不符，您的数据没有改变。", outcome.file, outcome.error);
    case RestoreResult::CarryFailed:
        return WithDetails("数据还原失败！无法保留账号中新增的文件，您的数据没有改变。", outcome.file, outcome.error);
    case RestoreResult::SwapFailed:
        return WithDetails("数据还原失败！账号文件夹正在被使用，无法替换，您的数据没有改变。", std::wstring(),
                           outcome.error);
    case RestoreResult::LeftAside: return LeftAsideMessage(failed, outcome);
    case RestoreResult::Stopped:
    case RestoreResult::NothingToUndo:
    case RestoreResult::Declined: break;
    }
    return Text();
}

Text UndoMessage(const RestoreOutcome& outcome)
{
    const char* const failed = "撤销失败！";
    switch (outcome.result) {
    case RestoreResult::Done: return "已撤销上次还原，账号数据已恢复到还原之前的状态！请启动QQ查看！";
    case RestoreResult::NothingToUndo: return "撤销失败！没有找到上次还原之前保存的数据。";
    case RestoreResult::Unplaceable: return PlaceMessage(failed, outcome.placeFault);
    case RestoreResult::SwapFailed:
        return WithDetails("撤销失败！账号文件夹正在被使用，您的数据没有改变。", std::wstring(), outcome.error);
    case RestoreResult::LeftAside: return LeftAsideMessage(failed, outcome);
    default: break;
    }
    return Text();
}

void FillAccountBox(const Text& selectedAccount)
{
    ClearAccountItems();
    const TextList& accounts = HeldDataFolder().accounts;
    int count = ListCount(accounts);
    for (int position = 1; position <= count; position++) AddAccountItem(ListAt(accounts, position));
    int selected = PositionOf(accounts, selectedAccount);
    SetAccountSelection(selected > 0 ? selected - 1 : 0);
}

void OnBackupClicked()
{
    const DataFolder& data = HeldDataFolder();
    int selection = GetAccountSelection();
    if (ListCount(data.accounts) == 0 || selection < 0) {
        ShowMessage(kNoAccount);
        return;
    }
    MessageWatch watch;
    if (!EndQqIfRunning(kBackupPrompt, watch)) return;

    const Text account = ListAt(data.accounts, selection + 1);
    Text backupFile;
    if (!AskForBackupFile(Save, account, &backupFile)) return;
    ShowOutcome(BackupMessage(BackupAccount(data.root, account, IsSkipPicturesChecked(), backupFile, watch)));
}

void OnRestoreClicked()
{
    Text path;
    if (!AskForBackupFile(Open, Text(), &path)) return;
    RestoreFromFile(path);
}

void RestoreFromFile(const Text& path)
{
    Text shown = SelectedAccountText();
    MessageWatch watch;
    FindDataFolderAfresh();
    RestoreOutcome outcome = RestoreBackup(path, HeldDataFolder(), watch);
    if (outcome.result == RestoreResult::Done) FindDataFolderAfresh();
    // The accounts are found afresh, whatever the restore's end: the box shows them as they now are,
    // so that the name shown is the name a later backup uses.
    FillAccountBox(outcome.account.empty() ? shown : outcome.account);
    if (outcome.result == RestoreResult::Declined) return;
    ShowOutcome(RestoreMessage(outcome));
    TidyAfter(outcome);
}

void UndoFromCommandLine(const Text& account)
{
    MessageWatch watch;
    FindDataFolderAfresh();
    RestoreOutcome outcome = UndoRestore(account, HeldDataFolder(), watch);
    if (outcome.result == RestoreResult::Done) FindDataFolderAfresh();
    if (outcome.result == RestoreResult::Declined) return;
    ShowOutcome(UndoMessage(outcome));
    TidyAfter(outcome);
}
