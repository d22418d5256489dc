#include "app/buttons.h"

#include "app/data_folder.h"
#include "app/file_dialog.h"
#include "app/job_runner.h"
#include "app/outcome_texts.h"
#include "app/main_window.h"
#include "qq/process_guard.h"
#include "sys/sys_messages.h"
#include "sys/sys_status.h"
#include "sys/sys_wide_path.h"

namespace {

const char* const kBackupPrompt = "检测到您现在正在运行QQ，是否要强制退出QQ后再进行数据备份？";
const char* const kNoAccount = "没有找到可以备份的QQ账号。";

// A job the user stopped has no message: it ended as they asked.
void ShowOutcome(const Text& message)
{
    if (!message.empty()) ShowMessage(message);
}

// The kept copies before the last go once the user has read how the restore went: beside the
// data folder, and beside an account folder that a link leads elsewhere.
void TidyAfter(const Text& dataFolder, const RestoreOutcome& outcome, JobWatch& watch)
{
    TidyRestoreArea(dataFolder, WidenPath(dataFolder), &watch);
    if (!outcome.areaRoot.empty() && !SameName(outcome.areaRoot, WidenPath(dataFolder)))
        TidyRestoreArea(dataFolder, outcome.areaRoot, &watch);
}

int PositionOf(const TextList& list, const Text& name)
{
    for (int i = 1; i <= ListCount(list); ++i)
        if (TextEquals(ListAt(list, i), name)) return i;
    return -1;
}

}  // namespace

void FillAccountBox(const Text& selectedAccount)
{
    ClearAccountItems();
    const TextList& accounts = HeldDataFolder().accounts;
    int count = ListCount(accounts);
    for (int position = 1; position <= count; position++) AddAccountItem(ListAt(accounts, position));
    int selected = PositionOf(accounts, selectedAccount);
    SetAccountSelection(selected > 0 ? selected - 1 : 0);
}

namespace {

struct GuardJob {
    bool goOn = false;
};

void RunGuard(JobWatch& watch, void* context)
{
    static_cast<GuardJob*>(context)->goOn = EndQqIfRunning(kBackupPrompt, watch);
}

struct BackupJob {
    Text dataRoot, account, backupFile;
    bool skipPictures = false;
    BackupOutcome outcome;
};

void RunBackup(JobWatch& watch, void* context)
{
    BackupJob& job = *static_cast<BackupJob*>(context);
    job.outcome = BackupAccount(job.dataRoot, job.account, job.skipPictures, job.backupFile, watch);
}

struct RestoreJob {
    Text path, account;
    int choice = 0;  // an undo's
    DataFolder data;
    RestoreOutcome outcome;
};

void RunRestore(JobWatch& watch, void* context)
{
    RestoreJob& job = *static_cast<RestoreJob*>(context);
    job.outcome = RestoreBackup(job.path, job.data, watch);
}

void RunUndo(JobWatch& watch, void* context)
{
    RestoreJob& job = *static_cast<RestoreJob*>(context);
    job.outcome = UndoRestore(job.account, job.choice, job.data, watch);
}

// Taking away a whole kept account can take a while: it runs as a job of its own, after the user
// has read how the restore went.
void RunTidy(JobWatch& watch, void* context)
{
    watch.EnterStep(JobStep::Tidying);
    RestoreJob& job = *static_cast<RestoreJob*>(context);
    TidyAfter(job.data.root, job.outcome, watch);
}

// After a job, unless the user agreed to stop it and close the window: then nothing more is said.
void Finish(const Text& message)
{
    if (!IsClosingAfterJob()) ShowOutcome(message);
}

}  // namespace

void OnBackupClicked()
{
    const DataFolder& data = HeldDataFolder();
    int selection = GetAccountSelection();
    if (ListCount(data.accounts) == 0 || selection < 0) {
        ShowMessage(kNoAccount);
        return;
    }
    GuardJob guard;
    if (!RunJob(kBackupJobTitle, RunGuard, &guard) || !guard.goOn || IsClosingAfterJob()) return;

    BackupJob job;
    job.dataRoot = data.root;
    job.account = ListAt(data.accounts, selection + 1);
    job.skipPictures = IsSkipPicturesChecked();
    if (!AskForBackupFile(Save, job.account, &job.backupFile)) return;
    if (!RunJob(kBackupJobTitle, RunBackup, &job)) return;
    Finish(BackupMessage(job.outcome));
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
    // Found on this thread, whose listing keeps the windows answering; the job gets its own copy.
    FindDataFolderAfresh();
    RestoreJob job;
    job.path = path;
    job.data = HeldDataFolder();
    if (!RunJob(kRestoreJobTitle, RunRestore, &job)) return;
    if (job.outcome.result == RestoreResult::Done) FindDataFolderAfresh();
    // The accounts are found afresh, whatever the restore's end: the box shows them as they now are,
    // so that the name shown is the name a later backup uses.
    FillAccountBox(job.outcome.account.empty() ? shown : job.outcome.account);
    if (job.outcome.result == RestoreResult::Declined) return;
    Finish(RestoreMessage(job.outcome));
    if (!IsClosingAfterJob()) RunHousekeepingJob(kRestoreJobTitle, RunTidy, &job);
}

void UndoFromCommandLine(const Text& account, int choice)
{
    FindDataFolderAfresh();
    RestoreJob job;
    job.account = account;
    job.choice = choice;
    job.data = HeldDataFolder();
    if (!RunJob(kUndoJobTitle, RunUndo, &job)) return;
    if (job.outcome.result == RestoreResult::Done) FindDataFolderAfresh();
    if (job.outcome.result == RestoreResult::Declined) return;
    Finish(UndoMessage(job.outcome));
    if (!IsClosingAfterJob()) RunHousekeepingJob(kUndoJobTitle, RunTidy, &job);
}
