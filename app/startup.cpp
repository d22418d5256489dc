#include "app/startup.h"
#include <string>
#include "app/buttons.h"
#include "app/data_folder.h"
#include "app/job_runner.h"
#include "app/main_window.h"
#include "app/phase_marks.h"
#include "app/skin_setup.h"
#include "archiver/archiver.h"
#include "ops/restore.h"
#include "shell/file_type.h"
#include "sys/sys_dpi.h"
#include "sys/sys_exit.h"
#include "sys/sys_files.h"
#include "sys/sys_messages.h"
#include "sys/sys_wide_path.h"

namespace {

// No path to a backup looks like this: the shell hands over whole paths.
const wchar_t* const kUndoSwitch = L"/undo";

const wchar_t* const kStartJobTitle = L"正在检查QQ数据";

struct StartJob {
    Text located;  // the root before the listing: the folder the window shows; empty without QQ
    DataFolder found;
};

// What the start does to the data folder runs beside the hidden window: interrupted restores
// finished, the accounts listed and what ended runs left taken away. Without a recorded QQ there
// is nothing to list: the program ends after the job.
void RunStartJob(JobWatch& watch, void* context)
{
    StartJob& job = *static_cast<StartJob*>(context);
    job.found = LocateDataFolder();
    job.located = job.found.root;
    if (!IsDataFolderKnown(job.found)) return;
    ScanDataFolder(&job.found);
    watch.EnterStep(JobStep::Tidying);
    TidyRestoreArea(job.found, job.found.place, &watch);
}

// Window mode: the file type, the start's job over the data folder, the two checks, then the
// window filled.
void FillWindow(DataFolder& data)
{
    {
        Text executablePath = JoinTexts(GetRunDirectory(), L"\\", GetExecutableName());
        RegisterFileType(executablePath, L"qq", Text(), L"QQ数据备份文件", Text());
    }
    BV_PHASE("file_type");
    StartJob job;
    // Only a thread that cannot be started stops it: the window then comes up without accounts.
    RunHousekeepingJob(kStartJobTitle, RunStartJob, &job);
    BV_PHASE("scan");
    data = job.found;
    if (ChosenArchiver() == ArchiverKind::None) {
        ShowMessage(L"您没有安装winrar压缩、360压缩或者7-Zip压缩软件，无法使用本软件，请安装后再使用本软件。");
        EndProgram(0);
    }
    SetFolderText(job.located);
    if (job.located.empty()) {
        ShowMessage(L"软件没有找到您的QQ安装目录，请安装最新版QQ后重启本软件。");
        EndProgram(0);
    }
    BV_PHASE("data_root");
    FillAccountBox(data, Text());
    BV_PHASE("box_filled");
}

// "/undo 12345 2": the number of the kept copy; 0 (list them) without one or with anything else.
int UndoChoice(const TextList& args)
{
    if (ListCount(args) < 3 || !IsDigitsOnly(ListAt(args, 3)) || TextLength(ListAt(args, 3)) > 4) return 0;
    return std::stoi(ListAt(args, 3));
}

}  // namespace

// The exit's clean-up, however the program ends but after a fatal error.
static void ReleaseHeld(void* data) { ReleaseDataFolder(static_cast<DataFolder*>(data)); }

static void OnMainWindowCreated(DataFolder& data)
{
    TextList args;
    BV_PHASE("window_created");
    ApplySkin();
    args = GetCommandLineArgs();
    if (ListCount(args) >= 1) {
        if (TextEquals(LowerText(ListAt(args, 1)), kUndoSwitch))
            UndoFromCommandLine(data, ListCount(args) >= 2 ? ListAt(args, 2) : Text(), UndoChoice(args));
        else
            RestoreFromFile(data, ListAt(args, 1));
        EndProgram(0);
    }
    FillWindow(data);
}

void StartUp()
{
    BV_PHASE("winmain");
    DeclareDpiAwareness();
    InitProcess();
    // The window's data folder lives here until the program ends, which it does from inside this call.
    DataFolder data;
    SetExitCallback(ReleaseHeld, &data);
    LoadMainWindow(data, OnMainWindowCreated);
    RunMessageLoop();
    EndProgram(0);
}
