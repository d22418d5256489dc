#include "app/job_runner.h"
#include <windows.h>
#include <process.h>
#include <atomic>
#include "app/main_window.h"
#include "app/progress_window.h"
#include "app/window_class.h"
#include "sys/sys_messages.h"

const wchar_t* const kBackupJobTitle = L"正在备份数据";
const wchar_t* const kRestoreJobTitle = L"正在还原数据";
const wchar_t* const kUndoJobTitle = L"正在撤销还原";

namespace {

const wchar_t* const kPostClass = L"BrinkvaleJob";
const UINT kQuestionMessage = WM_APP + 1;
const UINT kFatalMessage = WM_APP + 2;
const UINT_PTR kTickTimer = 1;
const UINT kTickMs = 100;          // the progress window's updates: ten a second
const DWORD kQuietMs = 500;        // a job that ends sooner shows no window at all

struct Question {
    const Text* text;
    MessageButtons buttons;
    MessageResult answer;
};

// The worker's step and progress, written at every report and read at every tick.
SRWLOCK g_ReportLock = SRWLOCK_INIT;
JobReport g_Report;
std::atomic<bool> g_StopWanted{false};
std::atomic<bool> g_BeyondStopping{false};

bool g_Running = false;
bool g_Housekeeping = false;  // the job running is housekeeping: a close stops it unasked
JobProcedure g_Job = nullptr;
void* g_Context = nullptr;
Text g_Title;
HWND g_Owner = nullptr;
HWND g_Post = nullptr;  // message-only: the worker's questions, its fatal error and the ticks arrive here
DWORD g_GuiThread = 0;
DWORD g_StartTick = 0;
bool g_WindowTried = false;
int g_QuestionsOpen = 0;

// One worker for the program's life, made by the first job: every thread made and ended holds
// its memory (under Wine about a megabyte) until another ends, so a thread per job would stand
// twice in a backup's peak. It waits for g_JobGiven and sets g_JobDone after each job.
HANDLE g_Worker = nullptr;
HANDLE g_JobGiven = nullptr;
HANDLE g_JobDone = nullptr;

class WorkerWatch final : public JobWatch {
public:
    bool Ask(const Text& question) override { return Put(question, OkCancel) == Ok; }
    void Tell(const Text& message) override { Put(message, OkOnly); }
    void EnterStep(JobStep step) override
    {
        AcquireSRWLockExclusive(&g_ReportLock);
        g_Report = JobReport{true, step, 0, 0, false};
        ReleaseSRWLockExclusive(&g_ReportLock);
    }
    void Progress(uint64_t done, uint64_t total) override
    {
        AcquireSRWLockExclusive(&g_ReportLock);
        g_Report.done = done;
        g_Report.total = total;
        ReleaseSRWLockExclusive(&g_ReportLock);
    }
    bool StopWanted() override { return g_StopWanted.load(); }
    void BeyondStopping() override { g_BeyondStopping = true; }

private:
    // Handed to the GUI thread, which answers once the user has.
    static MessageResult Put(const Text& text, MessageButtons buttons)
    {
        Question question = {&text, buttons, Cancel};
        SendMessageW(g_Post, kQuestionMessage, 0, reinterpret_cast<LPARAM>(&question));
        return question.answer;
    }
};

WorkerWatch g_Watch;

JobReport CurrentReport()
{
    AcquireSRWLockShared(&g_ReportLock);
    JobReport report = g_Report;
    ReleaseSRWLockShared(&g_ReportLock);
    report.canStop = !g_StopWanted && !g_BeyondStopping;
    return report;
}

// Not while a box is open: the window made later would stand enabled beside it. A box that
// the window's own code shows disables the owner.
bool IsBoxOpen() { return g_QuestionsOpen > 0 || (g_Owner && !IsWindowEnabled(g_Owner)); }

void OnTick()
{
    if (!g_WindowTried) {
        if (IsBoxOpen() || GetTickCount() - g_StartTick < kQuietMs) return;
        g_WindowTried = true;
        OpenProgressWindow(g_Title, g_Owner, AskJobToStop);
    }
    UpdateProgressWindow(CurrentReport());
}

void OnQuestion(Question* question)
{
    g_QuestionsOpen++;
    question->answer = ShowMessage(*question->text, question->buttons);
    g_QuestionsOpen--;
}

LRESULT CALLBACK PostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_TIMER: OnTick(); return 0;
    case kQuestionMessage: OnQuestion(reinterpret_cast<Question*>(lParam)); return 0;
    case kFatalMessage: EndWithFatalBox(reinterpret_cast<const wchar_t*>(lParam));
    default: return DefWindowProcW(window, message, wParam, lParam);
    }
}

// A fatal error on the worker is shown by the thread that owns the windows, which then ends the
// program; the worker waits there for the end. The text lives until then: the call does not return.
bool RelayFatalError(const wchar_t* boxText)
{
    HWND post = g_Post;
    if (!post || GetCurrentThreadId() == g_GuiThread) return false;
    SendMessageW(post, kFatalMessage, 0, reinterpret_cast<LPARAM>(boxText));
    return true;
}

HWND MakePostWindow()
{
    RegisterWindowClassOnce(kPostClass, PostProc, WindowLook::Control);
    return CreateWindowExW(0, kPostClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr),
                           nullptr);
}

unsigned __stdcall WorkerMain(void*)
{
    for (;;) {
        WaitForSingleObject(g_JobGiven, INFINITE);
        g_Job(g_Watch, g_Context);
        SetEvent(g_JobDone);
    }
}

bool EnsureWorker()
{
    if (g_Worker) return true;
    if (!g_JobGiven) g_JobGiven = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!g_JobDone) g_JobDone = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!g_JobGiven || !g_JobDone) return false;
    g_Worker = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WorkerMain, nullptr, 0, nullptr));
    return g_Worker != nullptr;
}

// Dispatches until the job has ended; a WM_QUIT is kept for the caller to post again.
void WaitDispatching(HANDLE done, bool* quit, int* quitCode)
{
    for (;;) {
        // Input already seen but left in the queue by a nested loop still wakes the wait.
        DWORD waited = MsgWaitForMultipleObjectsEx(1, &done, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        if (waited == WAIT_OBJECT_0) return;
        // Never leave while the worker runs: it may still hand a question to this thread.
        if (waited == WAIT_FAILED) Sleep(10);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                *quit = true;
                *quitCode = static_cast<int>(message.wParam);
                continue;
            }
            DispatchProgramMessage(message);
            if (WaitForSingleObject(done, 0) == WAIT_OBJECT_0) return;
        }
    }
}

}  // namespace

bool RunJob(const Text& title, JobProcedure job, void* context)
{
    if (g_Running) return false;
    g_GuiThread = GetCurrentThreadId();
    SetFatalErrorRelay(RelayFatalError);
    // Made by the first job and kept for the program's life, as the worker is: destroyed after
    // every job, it cost each start over a millisecond.
    if (!g_Post) g_Post = MakePostWindow();
    if (!g_Post) return false;
    g_Job = job;
    g_Context = context;
    g_Report = JobReport{false, JobStep::EndingQq, 0, 0, false};
    g_StopWanted = false;
    g_BeyondStopping = false;
    if (!EnsureWorker()) return false;
    g_Running = true;
    g_Title = title;
    HWND main = static_cast<HWND>(MainWindowHandle());
    g_Owner = main && IsWindowVisible(main) ? main : nullptr;
    g_StartTick = GetTickCount();
    g_WindowTried = false;
    // A hidden window, as at the start or in a restore begun by opening a file, has nothing to click.
    const bool controlsDisabled = g_Owner != nullptr;
    if (controlsDisabled) ShowJobRunning(true);
    SetTimer(g_Post, kTickTimer, kTickMs, nullptr);
    SetEvent(g_JobGiven);

    bool quit = false;
    int quitCode = 0;
    WaitDispatching(g_JobDone, &quit, &quitCode);

    KillTimer(g_Post, kTickTimer);
    CloseProgressWindow();
    g_Running = false;
    if (controlsDisabled) ShowJobRunning(false);
    if (quit) PostQuitMessage(quitCode);
    return true;
}

JobState CurrentJobState()
{
    if (!g_Running) return JobState::None;
    return g_BeyondStopping ? JobState::BeyondStopping : JobState::Running;
}

bool RunHousekeepingJob(const Text& title, JobProcedure job, void* context)
{
    g_Housekeeping = true;
    bool ran = RunJob(title, job, context);
    g_Housekeeping = false;
    return ran;
}

bool IsHousekeepingRunning() { return g_Running && g_Housekeeping; }

void AskJobToStop()
{
    if (g_Running && !g_BeyondStopping) g_StopWanted = true;
}

void ShowJobResult(const Text& message)
{
    if (!message.empty()) ShowMessage(message);
}
