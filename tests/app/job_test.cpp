// The main window while a job runs on the worker: it answers and repaints throughout, takes no
// new choices, asks before it closes, and the program's quit waits for the job.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include "job_fixture.h"
#include "skin/screen_capture.h"

namespace {

double MillisecondsSince(const LARGE_INTEGER& start)
{
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return (now.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart;
}

// How long the window took to answer WM_NULL, or how long it was waited for when it did not; a
// window that went meanwhile (the progress window at the job's end) is not waited for at all.
double AnswerTime(HWND window)
{
    const UINT kTimeoutMs = 5000;
    LARGE_INTEGER start;
    QueryPerformanceCounter(&start);
    DWORD_PTR result = 0;
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, kTimeoutMs, &result);
    return MillisecondsSince(start);
}

// Both windows answer while the job runs: held in its work, the job is sure to be running, and a
// window whose thread did the job would not answer at all. How fast they answer is printed; the
// speed itself is the benchmark's figure, not something a busy machine can promise a test.
TEST(JobWindow, BothWindowsAnswerWhileTheJobRuns)
{
    JobHost host("window", "backup", {"step:1:300:1000", "step:2:300:0", "hold", "step:3:300:1000"});
    HWND main = host.WaitForMain();
    ASSERT_TRUE(main);
    ClickButton(GetDlgItem(main, BackupButtonId));
    ASSERT_TRUE(host.WaitForLine("held"));
    HWND progress = host.WaitForProgress();
    ASSERT_TRUE(progress) << "the progress window never showed while the job was held";
    DWORD_PTR ignored = 0;
    EXPECT_TRUE(SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, kWait, &ignored)) << "the main window";
    EXPECT_TRUE(SendMessageTimeoutA(progress, WM_NULL, 0, 0, SMTO_NORMAL, kWait, &ignored)) << "the progress window";
    double worstMain = 0, worstProgress = 0;
    for (int i = 0; i < 10; ++i) {
        worstMain = std::max(worstMain, AnswerTime(main));
        worstProgress = std::max(worstProgress, AnswerTime(progress));
    }
    std::printf("slowest answer to WM_NULL: main window %.1f ms, progress window %.1f ms\n", worstMain, worstProgress);
    host.Release();
    EXPECT_TRUE(host.WaitForLine("ended 1 gone"));
    EXPECT_EQ(host.Record(), "start\nstep 1\nstep 2\nheld\nstep 3\ndone\nended 1 gone\n");
}

// The disabled look can only reach the screen if the window repaints while the job runs.
TEST(JobWindow, ChoicesAreDisabledAndShownSoOnlyDuringTheJob)
{
    // Held until the checks are done: however long a busy machine takes over them, the job runs.
    JobHost host("window", "backup", {"step:2:100:0", "hold"});
    HWND main = host.WaitForMain();
    ASSERT_TRUE(main);
    const int choices[] = {AccountComboId, BackupButtonId, RestoreButtonId};
    Screen before, during;
    ASSERT_TRUE(BringToFront(main));
    ASSERT_TRUE(CaptureScreen("job-before", &before, main));
    ClickButton(GetDlgItem(main, BackupButtonId));
    HWND progress = host.WaitForProgress();
    ASSERT_TRUE(progress);
    PaintNow(progress);
    ASSERT_TRUE(CaptureMovingScreen("job-progress-over-main", &during));
    // Put aside, as a user drags it, so that what differs is the window's own painting.
    SetWindowPos(progress, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(CaptureScreen("job-choices-disabled", &during, main));
    RECT aside = ScreenRect(progress), overlap;
    for (int id : choices) {
        SCOPED_TRACE(id);
        HWND control = GetDlgItem(main, id);
        RECT place = ScreenRect(control);
        ASSERT_FALSE(IntersectRect(&overlap, &place, &aside));
        EXPECT_TRUE(IsDisabled(control));
        EXPECT_GT(DifferingShare(before, during, place), 0.0) << "the disabled look never painted";
    }
    // A click that reaches the window anyway (queued, or from the keyboard) starts nothing; sent,
    // so that it is handled before the job is let go.
    SendMessageTimeoutA(main, WM_COMMAND, MAKEWPARAM(RestoreButtonId, BN_CLICKED),
                        reinterpret_cast<LPARAM>(GetDlgItem(main, RestoreButtonId)), SMTO_NORMAL, kWait, nullptr);
    host.Release();
    ASSERT_TRUE(host.WaitForLine("ended 1 gone"));
    SendMessageTimeoutA(main, WM_NULL, 0, 0, SMTO_NORMAL, 5000, nullptr);
    for (int id : choices) EXPECT_FALSE(IsDisabled(GetDlgItem(main, id))) << id;
    Sleep(500);
    EXPECT_EQ(host.Record(), "start\nstep 2\nheld\ndone\nended 1 gone\n") << "a second job ran";
}

enum class CloseWay { CloseBox, AltF4, Escape, CloseMessage };

struct CloseCase {
    const char* name;
    CloseWay way;
    int answer;  // IDOK or IDCANCEL in the question
};

void AskToClose(HWND main, CloseWay way)
{
    switch (way) {
    case CloseWay::CloseBox: PostMessageA(main, WM_SYSCOMMAND, SC_CLOSE, 0); break;
    case CloseWay::AltF4: {
        LPARAM scan = static_cast<LPARAM>(MapVirtualKeyA(VK_F4, MAPVK_VK_TO_VSC)) << 16;
        PostMessageA(main, WM_SYSKEYDOWN, VK_F4, 1 | scan | (1 << 29));
        break;
    }
    case CloseWay::Escape: PressKey(main, VK_ESCAPE); break;
    case CloseWay::CloseMessage: PostMessageA(main, WM_CLOSE, 0, 0); break;
    }
}

class CloseDuringJobTest : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CloseDuringJobTest, AsksFirstAndClosesOnlyOnceTheJobHasStopped)
{
    const CloseCase& c = GetParam();
    // Held in step 6 until the test lets it go: the question and its answer come while it runs,
    // however long a busy machine takes over them.
    JobHost host("window", "restore", {"step:6:100:0", "hold", "step:9:100:0"});
    HWND main = host.WaitForMain();
    ASSERT_TRUE(main);
    ClickButton(GetDlgItem(main, RestoreButtonId));
    ASSERT_TRUE(host.WaitForLine("held"));
    AskToClose(main, c.way);
    MessageBoxInfo box;
    ASSERT_TRUE(WaitForMessageBox(host.program.pid, kWait, &box));
    ExpectProgramQuestion(box, kStopAndCloseQuestion);
    EXPECT_TRUE(IsWindow(main)) << "closed before the answer";
    PressDialogButton(box.hwnd, c.answer);
    if (c.answer == IDOK) {
        EXPECT_EQ(ExitCodeWithin(host.program, kWait), 0);
        EXPECT_EQ(host.Record(), "start\nstep 6\nheld\nstopped held\nended 1 gone\n");
        return;
    }
    host.Release();
    ASSERT_TRUE(host.WaitForLine("ended 1 gone"));
    EXPECT_EQ(host.Record(), "start\nstep 6\nheld\nstep 9\ndone\nended 1 gone\n");
    EXPECT_TRUE(IsWindow(main));
    // Without a job the window closes at once, as before.
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_EQ(ExitCodeWithin(host.program, kWait), 0);
}

INSTANTIATE_TEST_SUITE_P(Ways, CloseDuringJobTest,
                         ::testing::Values(CloseCase{"CloseBoxThenCancel", CloseWay::CloseBox, IDCANCEL},
                                           CloseCase{"CloseBoxThenOk", CloseWay::CloseBox, IDOK},
                                           CloseCase{"AltF4ThenOk", CloseWay::AltF4, IDOK},
                                           CloseCase{"EscapeThenOk", CloseWay::Escape, IDOK},
                                           CloseCase{"CloseMessageThenOk", CloseWay::CloseMessage, IDOK}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

TEST(JobWindow, AQuitDuringTheJobEndsTheProgramOnlyAfterIt)
{
    JobHost host("window", "backup", {"step:2:2000:0"});
    HWND main = host.WaitForMain();
    ASSERT_TRUE(main);
    ClickButton(GetDlgItem(main, BackupButtonId));
    ASSERT_TRUE(host.WaitForLine("step 2"));
    PostThreadMessageA(GetWindowThreadProcessId(main, nullptr), WM_QUIT, 7, 0);
    EXPECT_EQ(ExitCodeWithin(host.program, kWait), 7);
    EXPECT_EQ(host.Record(), "start\nstep 2\ndone\nended 1 gone\n");
}

// Closing at each point of a job that passes the point from which it runs to its end: while it can
// still stop the window asks, OK stops it and nothing is told; past that point (or once the job
// passed it while the question was open) the close waits for the job, its result is told, and
// then the window closes.
struct StepCloseCase {
    const char* name;
    const char* closeAfter;   // the record's line after which the window is asked to close
    bool asks;                // the stop question comes first
    const char* answerAfter;  // the question is answered once this line is in the record
    int answer;
    const char* record;       // the whole record once the result (if any) has been answered
};

class CloseAtEachStepTest : public ::testing::TestWithParam<StepCloseCase> {};

TEST_P(CloseAtEachStepTest, AsksOnlyWhileTheJobCanStopAndTellsHowItEnded)
{
    const StepCloseCase& c = GetParam();
    const char* const kResult = "任务已完成";
    JobHost host("window", "restore", {std::string("result:") + kResult, "step:6:2000:0", "beyond", "step:9:2000:0"});
    HWND main = host.WaitForMain();
    ASSERT_TRUE(main);
    ClickButton(GetDlgItem(main, RestoreButtonId));
    ASSERT_TRUE(host.WaitForLine(c.closeAfter));
    PostMessageA(main, WM_CLOSE, 0, 0);
    MessageBoxInfo box;
    ASSERT_TRUE(WaitForMessageBox(host.program.pid, kWait, &box));
    if (c.asks) {
        ExpectProgramQuestion(box, kStopAndCloseQuestion);
        ASSERT_TRUE(host.WaitForLine(c.answerAfter));
        HWND question = box.hwnd;
        PressDialogButton(question, c.answer);
        for (DWORD start = GetTickCount(); IsWindow(question) && GetTickCount() - start < kWait;) Sleep(10);
    }
    if (std::string(c.record).find("result told") != std::string::npos) {
        if (c.asks) {
            ASSERT_TRUE(WaitForMessageBox(host.program.pid, kWait, &box));
        }
        EXPECT_EQ(box.text, kResult) << "the job's result is told";
        EXPECT_TRUE(host.HasLine("done")) << "told before the job ended";
        EXPECT_TRUE(IsWindow(main)) << "closed before the result was told";
        PressDialogButton(box.hwnd, IDOK);
    }
    EXPECT_EQ(ExitCodeWithin(host.program, kWait), 0);
    EXPECT_EQ(host.Record(), c.record);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, CloseAtEachStepTest,
    ::testing::Values(
        StepCloseCase{"BeforeThePointOkStops", "step 6", true, "step 6", IDOK,
                      "start\nstep 6\nstopped 6\nended 1 gone\n"},
        StepCloseCase{"QuestionOpenWhileTheJobPassesThePoint", "step 6", true, "step 9", IDOK,
                      "start\nstep 6\nbeyond\nstep 9\ndone\nended 1 gone\nresult told\n"},
        StepCloseCase{"PastThePointNoQuestion", "step 9", false, "", 0,
                      "start\nstep 6\nbeyond\nstep 9\ndone\nended 1 gone\nresult told\n"}),
    [](const ::testing::TestParamInfo<StepCloseCase>& info) { return info.param.name; });

// A fatal error on the job's thread is shown by the thread that owns the windows, which ends the
// program with the fatal exit code once it has been read.
TEST(JobWindow, AFatalErrorOnTheWorkerIsShownByTheWindowsThread)
{
    JobHost host("window", "backup", {"step:2:300:0", "fatal:测试中的致命错误"});
    HWND main = host.WaitForMain();
    ASSERT_TRUE(main);
    ClickButton(GetDlgItem(main, BackupButtonId));
    MessageBoxInfo box;
    ASSERT_TRUE(WaitForMessageBox(host.program.pid, kWait, &box));
    EXPECT_EQ(box.title, "错误");
    EXPECT_NE(box.text.find("错误信息：测试中的致命错误"), std::string::npos) << box.text;
    EXPECT_EQ(GetWindowThreadProcessId(box.hwnd, nullptr), GetWindowThreadProcessId(main, nullptr))
        << "shown by the job's thread";
    PressDialogButton(box.hwnd, IDOK);
    EXPECT_EQ(ExitCodeWithin(host.program, kWait), -1);
    EXPECT_EQ(host.Record(), "start\nstep 2\n");
}

}  // namespace
