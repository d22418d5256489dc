#include "app/buttons.h"

#include "app/file_dialog.h"
#include "app/main_window.h"
#include "qq/data_root.h"
#include "qq/process_guard.h"
#include "sys/sys_messages.h"

namespace {

const char* const kBackupPrompt = "检测到您现在正在运行QQ，是否要强制退出QQ后再进行数据备份？";
const char* const kNoAccount = "没有找到可以备份的QQ账号。";

int PositionOf(const TextList& list, const Text& name)
{
    for (int i = 1; i <= ListCount(list); ++i)
        if (TextEquals(ListAt(list, i), name)) return i;
    return -1;
}

}  // namespace

Text BackupMessage(BackupResult result)
{
    switch (result) {
    case BackupResult::Done: return "数据备份成功！请勿修改其文件名，将其上传至您的网盘，配合本软件即可进行数据还原。";
    case BackupResult::PackFailed: return "数据备份失败！压缩软件未能生成备份文件。";
    case BackupResult::MoveFailed: return "数据备份失败！无法保存到您选择的位置。";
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

Text RestoreMessage(const RestoreOutcome& outcome)
{
    switch (outcome.result) {
    case RestoreResult::Done: return "数据还原成功！请启动QQ查看！";
    case RestoreResult::Unreadable: return "数据还原失败！无法读取备份文件。";
    case RestoreResult::Refused: return RefusalMessage(outcome.fault);
    case RestoreResult::NoSpace: return "数据还原失败！磁盘空间不足，请清理出足够的空间后再试。";
    case RestoreResult::UnpackFailed: return "数据还原失败！压缩软件未能完成解压。";
    case RestoreResult::SwapFailed: return "数据还原失败！账号文件夹正在被使用，无法替换，您的数据没有改变。";
    case RestoreResult::NothingToUndo:
    case RestoreResult::Declined: break;
    }
    return Text();
}

Text UndoMessage(const RestoreOutcome& outcome)
{
    switch (outcome.result) {
    case RestoreResult::Done: return "已撤销上次还原，账号数据已恢复到还原之前的状态！请启动QQ查看！";
    case RestoreResult::NothingToUndo: return "撤销失败！没有找到上次还原之前保存的数据。";
    case RestoreResult::SwapFailed: return "撤销失败！账号文件夹正在被使用，您的数据没有改变。";
    default: break;
    }
    return Text();
}

void FillAccountBox(const Text& selectedAccount)
{
    ClearAccountItems();
    const TextList& accounts = AccountList();
    int count = ListCount(accounts);
    for (int position = 1; position <= count; position++) AddAccountItem(ListAt(accounts, position));
    int selected = PositionOf(accounts, selectedAccount);
    SetAccountSelection(selected > 0 ? selected - 1 : 0);
}

void OnBackupClicked()
{
    int selection = GetAccountSelection();
    if (ListCount(AccountList()) == 0 || selection < 0) {
        ShowMessage(kNoAccount);
        return;
    }
    if (!EndQqIfRunning(kBackupPrompt)) return;

    const Text account = ListAt(AccountList(), selection + 1);
    Text backupFile;
    if (!AskForBackupFile(Save, account, &backupFile)) return;
    ShowMessage(BackupMessage(BackupAccount(account, IsSkipPicturesChecked(), backupFile)));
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
    RestoreOutcome outcome = RestoreBackup(path);
    // The restore found the accounts afresh, whatever its end: the box shows them as they now are,
    // so that the name shown is the name a later backup uses.
    FillAccountBox(outcome.account.empty() ? shown : outcome.account);
    if (outcome.result == RestoreResult::Declined) return;
    ShowMessage(RestoreMessage(outcome));
    TidyRestoreArea();
}

void UndoFromCommandLine(const Text& account)
{
    RestoreOutcome outcome = UndoRestore(account);
    if (outcome.result == RestoreResult::Declined) return;
    ShowMessage(UndoMessage(outcome));
    TidyRestoreArea();
}
