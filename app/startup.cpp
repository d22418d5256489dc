#include "app/startup.h"
#include <cstdlib>
#include "app/buttons.h"
#include "app/data_folder.h"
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

const char* const kNoQqRoot = "无\\Users\\";
// No path to a backup looks like this: the shell hands over whole paths.
const char* const kUndoSwitch = "/undo";

// Window mode: the file type, the data root and the two checks, then the window filled.
void FillWindow()
{
    {
        Text executablePath = JoinTexts(GetRunDirectory(), "\\", GetExecutableName());
        RegisterFileType(executablePath, "qq", Text(), "QQ数据备份文件", Text());
    }
    BV_PHASE("file_type");
    DataFolder& data = HeldDataFolder();
    data = LocateDataFolder();
    if (!IsWinRarInstalled() && !Is360ZipInstalled()) {
        ShowMessage("您没有安装winrar压缩或者360压缩软件，无法使用本软件，请安装后再使用本软件。");
        EndProgram(0);
    }
    SetFolderText(data.root);
    if (TextEquals(data.root, kNoQqRoot)) {
        ShowMessage("软件没有找到您的QQ安装目录，请安装最新版QQ后重启本软件。");
        EndProgram(0);
    }
    BV_PHASE("data_root");
    ScanDataFolder(&data);
    BV_PHASE("scan");
    TidyRestoreArea(data.root, WidenPath(data.root));
    FillAccountBox(Text());
    BV_PHASE("box_filled");
}

// "/undo 12345 2": the number of the kept copy; 0 (list them) without one or with anything else.
int UndoChoice(const TextList& args)
{
    if (ListCount(args) < 3 || !IsDigitsOnly(ListAt(args, 3)) || TextLength(ListAt(args, 3)) > 4) return 0;
    return std::atoi(ListAt(args, 3).c_str());
}

}  // namespace

int StartUp()
{
    BV_PHASE("winmain");
    DeclareDpiAwareness();
    InitProcess();
    InitGlobals();
    SetExitCallback(ReleaseGlobals);
    LoadMainWindow(OnMainWindowCreated);
    RunMessageLoop();
    return 0;
}

void InitGlobals() { InitDataFolder(); }

void ReleaseGlobals() { ReleaseDataFolder(); }

void OnMainWindowCreated()
{
    TextList args;
    BV_PHASE("window_created");
    ApplySkin();
    args = GetCommandLineArgs();
    if (ListCount(args) >= 1) {
        if (TextEquals(LowerText(ListAt(args, 1)), kUndoSwitch))
            UndoFromCommandLine(ListCount(args) >= 2 ? ListAt(args, 2) : Text(), UndoChoice(args));
        else
            RestoreFromFile(ListAt(args, 1));
        EndProgram(0);
    }
    FillWindow();
}
