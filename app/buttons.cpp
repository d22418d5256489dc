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

const wchar_t* const kBackupPrompt = L"检测到您现在正在运行QQ，是否要强制退出QQ后再进行数据备份？";
const wchar_t* const kNoAccount = L"没有找到可以备份的QQ账号。";

// The kept copies before the last go once the user has read how the restore went: beside the
// data folder, and beside an account folder that a link leads elsewhere.
void TidyAfter(const DataFolder& data, const RestoreOutcome& outcome, JobWatch& watch)
{
    TidyRestoreArea(data, data.place, &watch);
    if (!outcome.areaRoot.empty() && !SameName(outcome.areaRoot, data.place)) TidyRestoreArea(data, outcome.areaRoot, &watch);
}

int PositionOf(const TextList& list, const Text& name)
{
    for (int i = 1; i <= ListCount(list); ++i)
        if (TextEquals(ListAt(list, i), name)) return i;
    return -1;
}

}  // namespace

void FillAccountBox(const DataFolder& data, const Text& selectedAccount)
{
    ClearAccountItems();
    const TextList& accounts = data.accounts;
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
    const DataFolder* data = nullptr;
    Text account, backupFile;
    bool skipPictures = false;
    BackupOutcome outcome;
};

void RunBackup(JobWatch& watch, void* context)
{
    BackupJob& job = *static_cast<BackupJob*>(context);
    job.outcome = BackupAccount(*job.data, job.account, job.skipPictures, job.backupFile, watch);
}

struct RestoreJob {
    Text path, account;
    int choice = 0;  // an undo's
    bool undo = false;
    DataFolder data;     // found by the job: before the restore, and again after one that changed it
    bool found = false;  // data holds what the job found
    RestoreOutcome outcome;
};

// The accounts are listed on the job's thread: a close during the listing asks as during any
// step that can stop, and a stop there ends the job before anything is restored.
void RunRestore(JobWatch& watch, void* context)
{
    RestoreJob& job = *static_cast<RestoreJob*>(context);
    job.data = FindDataFolder();
    job.found = true;
    if (watch.StopWanted()) {
        job.outcome.result = RestoreResult::Stopped;
        return;
    }
    job.outcome = job.undo ? UndoRestore(job.account, job.choice, job.data, watch)
                           : RestoreBackup(job.path, job.data, watch);
    if (job.outcome.result == RestoreResult::Done) job.data = FindDataFolder();
}

// Taking away a whole kept account can take a while: it runs as a job of its own, after the user
// has read how the restore went.
void RunTidy(JobWatch& watch, void* context)
{
    watch.EnterStep(JobStep::Tidying);
    RestoreJob& job = *static_cast<RestoreJob*>(context);
    TidyAfter(job.data, job.outcome, watch);
}

// The restore or undo, then its message, even when the window is to close after it (a stopped job
// has none), then the tidying unless the window is closing.
void RunRestoreJob(DataFolder& data, const Text& title, RestoreJob& job)
{
    Text shown = SelectedAccountText();
    if (!RunJob(title, RunRestore, &job)) return;
    if (job.found) data = job.data;
    // The box shows the accounts as they now are, whatever the restore's end, so that the name
    // shown is the name a later backup uses.
    FillAccountBox(data, job.outcome.account.empty() ? shown : job.outcome.account);
    if (job.outcome.result == RestoreResult::Declined) return;
    ShowJobResult(job.undo ? UndoMessage(job.outcome) : RestoreMessage(job.outcome));
    if (!IsClosingAfterJob()) RunHousekeepingJob(title, RunTidy, &job);
}

}  // namespace

void OnBackupClicked(DataFolder& data)
{
    int selection = GetAccountSelection();
    if (ListCount(data.accounts) == 0 || selection < 0) {
        ShowMessage(kNoAccount);
        return;
    }
    GuardJob guard;
    if (!RunJob(kBackupJobTitle, RunGuard, &guard) || !guard.goOn || IsClosingAfterJob()) return;

    BackupJob job;
    job.data = &data;
    job.account = ListAt(data.accounts, selection + 1);
    job.skipPictures = IsSkipPicturesChecked();
    if (!AskForBackupFile(Save, job.account, &job.backupFile)) return;
    if (!RunJob(kBackupJobTitle, RunBackup, &job)) return;
    ShowJobResult(BackupMessage(job.outcome));
}

void OnRestoreClicked(DataFolder& data)
{
    Text path;
    if (!AskForBackupFile(Open, Text(), &path)) return;
    RestoreFromFile(data, path);
}

void RestoreFromFile(DataFolder& data, const Text& path)
{
    RestoreJob job;
    job.path = path;
    RunRestoreJob(data, kRestoreJobTitle, job);
}

void UndoFromCommandLine(DataFolder& data, const Text& account, int choice)
{
    RestoreJob job;
    job.undo = true;
    job.account = account;
    job.choice = choice;
    RunRestoreJob(data, kUndoJobTitle, job);
}
