// Runs a scripted stand-in job through the program's job runner, over the real skinned main window
// (window mode: a click on either button runs it) or with the window hidden, as a restore started
// from the shell runs (hidden mode: it runs at once and the program ends after it):
//   app_job_host.exe RECORD-FILE window|hidden backup|restore|undo ACTION...
// Actions, in order:
//   step:N:MS:TOTAL          enter step N, then MS ms of work in slices, reporting progress
//                            towards TOTAL (0: no total) many times a slice
//   fixed:N:MS:DONE:TOTAL    enter step N and report DONE of TOTAL for MS ms
//   ask:TEXT  tell:TEXT      a question or a message through the watch
//   beyond                   past this point the job cannot be stopped
//   hold                     wait until the file RECORD-FILE.go is there (a test lets the job go on
//                            once it has seen what it wanted while the job runs)
//   result:TEXT              the message told once the job has ended, unless it stopped
//   fatal:TEXT               a fatal run-time error on the job's thread
// Every slice asks StopWanted; once it is true the job ends there. RECORD-FILE gets one line for
// each event: "start", "step N", "ask 1"/"ask 0", "told", "beyond", "stopped N", "done", after
// the runner has returned "ended 1 gone" (its result and whether the progress window is gone), and
// "result told" once the result's message has been answered.
#include <windows.h>
#include <cstdio>
#include <cstdlib>
#include "app/job_runner.h"
#include "app/main_window.h"
#include "app/skin_setup.h"
#include "sys/sys_codepage.h"
#include "sys/sys_exit.h"
#include "sys/sys_files.h"
#include "sys/sys_messages.h"

struct DataFolder;
void RunScriptedJob(DataFolder& data);

namespace {

const DWORD kSliceMs = 20;
const int kReportsPerSlice = 500;  // as often as a job walking a large tree reports

Text g_RecordFile;
Text g_Title;
TextList g_Actions;
Text g_Result;
bool g_Stopped = false;

// In UTF-8, as the tests read it.
void Record(const Text& line)
{
    if (FILE* file = _wfopen(g_RecordFile.c_str(), L"ab")) {
        std::fputs((WideToUtf8(line) + "\n").c_str(), file);
        std::fclose(file);
    }
}

uint64_t Number(const TextList& fields, int position)
{
    return position <= ListCount(fields) ? std::wcstoull(ListAt(fields, position).c_str(), nullptr, 10) : 0;
}

// MS ms of work at step N; false when a stop was asked for.
bool Work(JobWatch& watch, const TextList& fields, bool fixed)
{
    int step = static_cast<int>(Number(fields, 2));
    uint64_t duration = Number(fields, 3);
    watch.EnterStep(static_cast<JobStep>(step));
    Record(L"step " + NumberText(step));
    uint64_t total = fixed ? Number(fields, 5) : Number(fields, 4);
    uint64_t slices = duration / kSliceMs ? duration / kSliceMs : 1;
    for (uint64_t slice = 0; slice < slices; ++slice) {
        for (int i = 1; i <= kReportsPerSlice; ++i) {
            uint64_t reached = slice * kReportsPerSlice + i;
            uint64_t done = fixed ? Number(fields, 4) : total ? total * reached / (slices * kReportsPerSlice) : reached;
            watch.Progress(done, total);
        }
        if (watch.StopWanted()) {
            g_Stopped = true;
            Record(L"stopped " + NumberText(step));
            return false;
        }
        Sleep(kSliceMs);
    }
    return true;
}

void ScriptedJob(JobWatch& watch, void*)
{
    Record(L"start");
    for (const Text& action : g_Actions.items) {
        TextList fields = SplitText(action, L":");
        const Text& kind = ListAt(fields, 1);
        Text rest = MidText(action, TextLength(kind) + 2, TextLength(action));
        if (kind == L"step" || kind == L"fixed") {
            if (!Work(watch, fields, kind == L"fixed")) return;
        } else if (kind == L"ask") {
            Record(watch.Ask(rest) ? L"ask 1" : L"ask 0");
        } else if (kind == L"tell") {
            watch.Tell(rest);
            Record(L"told");
        } else if (kind == L"result") {
            g_Result = rest;
        } else if (kind == L"fatal") {
            FatalRuntimeError(rest);
        } else if (kind == L"hold") {
            Record(L"held");
            while (GetFileAttributesW((g_RecordFile + L".go").c_str()) == INVALID_FILE_ATTRIBUTES) {
                if (watch.StopWanted()) {
                    g_Stopped = true;
                    Record(L"stopped held");
                    return;
                }
                Sleep(20);
            }
        } else if (kind == L"beyond") {
            watch.BeyondStopping();
            Record(L"beyond");
        }
    }
    Record(L"done");
}

void FillHostWindow(DataFolder&)
{
    ApplySkin();
    SetFolderText(L"C:\\QQ\\Users\\");
    AddAccountItem(L"10001");
    AddAccountItem(L"20002");
    SetAccountSelection(0);
}

BOOL CALLBACK FindProgressWindow(HWND window, LPARAM found)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (lstrcmpW(name, L"BrinkvaleProgress") == 0) *reinterpret_cast<bool*>(found) = true;
    return TRUE;
}

void RunHidden(DataFolder& data)
{
    ApplySkin();
    RunScriptedJob(data);
    EndProgram(0);
}

}  // namespace

void RunScriptedJob(DataFolder&)
{
    bool ran = RunJob(g_Title, ScriptedJob, nullptr);
    bool left = false;
    EnumThreadWindows(GetCurrentThreadId(), FindProgressWindow, reinterpret_cast<LPARAM>(&left));
    Record(JoinTexts(L"ended ", ran ? L"1" : L"0", left ? L" left" : L" gone"));
    if (ran && !g_Stopped && !g_Result.empty()) {
        ShowJobResult(g_Result);
        Record(L"result told");
    }
}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    InitProcess();
    TextList args = GetCommandLineArgs();
    if (ListCount(args) < 3) EndProgram(2);
    g_RecordFile = ListAt(args, 1);
    const Text& kind = ListAt(args, 3);
    g_Title = kind == L"restore" ? kRestoreJobTitle : kind == L"undo" ? kUndoJobTitle : kBackupJobTitle;
    for (int i = 4; i <= ListCount(args); ++i) ListAppend(g_Actions, ListAt(args, i));
    DataFolder data;
    if (ListAt(args, 2) == L"hidden") LoadMainWindow(data, RunHidden);
    LoadMainWindow(data, FillHostWindow);
    int code = RunMessageLoop();
    EndProgram(code);
}
