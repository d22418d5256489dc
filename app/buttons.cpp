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

Text RestoreMessage(RestoreResult result)
{
    switch (result) {
    case RestoreResult::Done: return "数据还原成功！请启动QQ查看！";
    case RestoreResult::Unreadable: return "数据还原失败！无法读取备份文件。";
    case RestoreResult::UnpackFailed: return "数据还原失败！压缩软件未能完成解压。";
    case RestoreResult::Declined: break;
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
    RestoreOutcome outcome = RestoreBackup(path);
    if (outcome.result == RestoreResult::Declined) return;
    // So that the name shown in the window is the name a later backup uses.
    if (outcome.result == RestoreResult::Done) FillAccountBox(outcome.account);
    ShowMessage(RestoreMessage(outcome.result));
}
