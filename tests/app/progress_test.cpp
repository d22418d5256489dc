// The progress window of a running job: when it shows and whose it is, what it shows in the
// skin's colours, its Cancel, and the job's questions answered through the program's own box.
#include <gtest/gtest.h>
#include "job_fixture.h"
#include "skin/screen_capture.h"

namespace {

// Polls the window's text every 20 ms for at most 100 tries, about two seconds, then compares once
// more, so a text that arrives during the last sleep still counts.
bool WaitForText(HWND window, const std::string& text)
{
    for (int i = 0; i < 100 && WindowText(window) != text; ++i) Sleep(20);
    return WindowText(window) == text;
}

// Integer midpoint, truncated: a rectangle from 0 to 101 gives 50, which is why the centring
// checks below allow a difference of 1.
POINT Centre(const RECT& rect) { return POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2}; }

TEST(ProgressWindow, NeverShowsForAJobThatEndsWithinHalfASecond)
{
    JobHost host("window", "backup", {"step:2:100:100"});
    HWND main = host.WaitForMain();
    ASSERT_TRUE(main);
    ClickButton(GetDlgItem(main, BackupButtonId));
    bool shown = false;
    DWORD start = GetTickCount();
    // Polls every 10 ms until the record has its end line or kWait passes; shown latches true once
    // any poll finds a progress window, even if that window is gone by the end.
    while (!host.HasLine("ended 1 gone") && GetTickCount() - start < kWait) {
        shown = shown || host.Progress();
        Sleep(10);
    }
    EXPECT_TRUE(host.HasLine("ended 1 gone"));
    EXPECT_FALSE(shown);
}

TEST(ProgressWindow, ShowsAfterHalfASecondOwnedByTheMainWindowAndCentredOverIt)
{
    JobHost host("window", "backup", {"step:2:3000:0"});
    HWND main = host.WaitForMain();
    ASSERT_TRUE(main);
    DWORD clicked = GetTickCount();
    ClickButton(GetDlgItem(main, BackupButtonId));
    HWND progress = host.WaitForProgress();
    DWORD after = GetTickCount() - clicked;
    ASSERT_TRUE(progress);
    // The bound of 400 ms leaves 100 ms below the half second for the coarse tick count and the
    // time between the click and the first poll.
    EXPECT_GE(after, 400u) << "shown before the job had run half a second";
    EXPECT_EQ(GetWindow(progress, GW_OWNER), main);
    RECT outer, inner;
    GetWindowRect(main, &outer);
    GetWindowRect(progress, &inner);
    // A tolerance of 1 covers the truncation in Centre on both rectangles.
    EXPECT_NEAR(Centre(inner).x, Centre(outer).x, 1);
    EXPECT_NEAR(Centre(inner).y, Centre(outer).y, 1);
    EXPECT_EQ(WindowText(progress), "正在备份数据");
    ProgressParts parts = PartsOf(progress);
    // Asserted rather than expected, so the text checks below never read a null handle.
    ASSERT_TRUE(parts.label && parts.bar && parts.cancel);
    EXPECT_TRUE(WaitForText(parts.label, "正在压缩……"));
    EXPECT_EQ(WindowText(parts.cancel), "取消");
    EXPECT_TRUE(host.WaitForLine("ended 1 gone"));
}

struct KindCase {
    const char* kind;
    const char* title;
};

// The restore from the shell: the main window is made but never shown.
TEST(ProgressWindow, StandsAloneWithItsTitleWhenTheMainWindowIsHidden)
{
    const KindCase cases[] = {{"backup", "正在备份数据"}, {"restore", "正在还原数据"}, {"undo", "正在撤销还原"}};
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.kind);
        // Hidden mode gets a fresh host for each kind, and the job starts without any click
        // because no main window is ever shown.
        JobHost host("hidden", c.kind, {"step:6:1500:0"});
        HWND progress = host.WaitForProgress();
        ASSERT_TRUE(progress);
        EXPECT_EQ(WindowText(progress), c.title);
        EXPECT_EQ(GetWindow(progress, GW_OWNER), nullptr);
        // With no owner and no visible main window, only WS_EX_APPWINDOW gives the progress window
        // a taskbar button.
        EXPECT_TRUE(GetWindowLongPtrA(progress, GWL_EXSTYLE) & WS_EX_APPWINDOW) << "no taskbar button";
        EXPECT_FALSE(FindProcessWindow(host.program.pid, kMainWindowClass, nullptr)) << "the main window showed";
        EXPECT_EQ(ExitCodeWithin(host.program, kWait), 0);
        EXPECT_EQ(host.Record(), "start\nstep 6\ndone\nended 1 gone\n");
    }
}

// Where a row through the middle of the bar has the colour, as a share of the bar's inside.
double ShareOfRow(const Screen& screen, const RECT& bar, COLORREF colour)
{
    int y = (bar.top + bar.bottom) / 2;
    // One pixel row at the bar's vertical middle, with 2 pixels cut from each end; for a bar from
    // x=100 to x=304 that is 200 pixels, and 50 near matches give a share of 0.25.
    RECT inside = {bar.left + 2, y, bar.right - 2, y + 1};
    return static_cast<double>(CountNear(screen, inside, colour, 8)) / (inside.right - inside.left);
}

TEST(ProgressWindow, ShowsTheStepAndHowFarInTheSkinsColoursAndMovesWithoutATotal)
{
    JobHost host("window", "backup", {"fixed:3:4000:1:4", "step:6:4000:0"});
    HWND main = host.WaitForMain();
    ASSERT_TRUE(main);
    ClickButton(GetDlgItem(main, BackupButtonId));
    HWND progress = host.WaitForProgress();
    ASSERT_TRUE(progress);
    ProgressParts parts = PartsOf(progress);
    ASSERT_TRUE(parts.label && parts.bar);
    ASSERT_TRUE(WaitForText(parts.label, "正在校验备份文件……"));
    Screen quarter;
    ASSERT_TRUE(CaptureScreen("job-bar-quarter", &quarter, progress));
    RECT bar = ScreenRect(parts.bar);
    int middle = (bar.top + bar.bottom) / 2;
    // The left edge pixel is the bar's border, which ShareOfRow's inset leaves out.
    EXPECT_EQ(quarter.At(bar.left, middle), SkinSourceColour("edit_border"));
    // The filled quarter and the unfilled three quarters together cover the row, each within 0.02.
    EXPECT_NEAR(ShareOfRow(quarter, bar, SkinSourceColour("frame_inner_active")), 0.25, 0.02);
    EXPECT_NEAR(ShareOfRow(quarter, bar, SkinSourceColour("combo_face")), 0.75, 0.02);

    ASSERT_TRUE(host.WaitForLine("step 6"));
    ASSERT_TRUE(WaitForText(parts.label, "正在解压……"));
    Screen first, later;
    ASSERT_TRUE(CaptureMovingScreen("job-bar-moving-1", &first));
    // Captures again until the bar differs from the first capture or kWait runs out, so a slow
    // machine still shows movement; the check after the loop reports a bar that never changed.
    for (DWORD start = GetTickCount(); GetTickCount() - start < kWait;) {
        ASSERT_TRUE(CaptureMovingScreen("job-bar-moving-2", &later));
        if (DifferingShare(first, later, bar) > 0.0) break;
    }
    EXPECT_GT(DifferingShare(first, later, bar), 0.0) << "the bar stood still";
    EXPECT_GT(ShareOfRow(later, bar, SkinSourceColour("frame_inner_active")), 0.0);
    EXPECT_TRUE(host.WaitForLine("ended 1 gone"));
}

struct CancelCase {
    const char* name;
    bool closeBox;  // the progress window's close box instead of its Cancel button
};

TEST(ProgressWindow, CancelStopsTheJobAtItsNextCheck)
{
    // Each way of cancelling runs on its own host, so one case's job cannot leak into the other.
    const CancelCase cases[] = {{"Cancel", false}, {"close box", true}};
    for (const CancelCase& c : cases) {
        SCOPED_TRACE(c.name);
        JobHost host("window", "restore", {"step:1:1000:100", "step:2:20000:0", "step:3:1000:100"});
        HWND main = host.WaitForMain();
        ASSERT_TRUE(main);
        ClickButton(GetDlgItem(main, RestoreButtonId));
        // Waiting for the long second step makes the cancel land inside it; the record then shows
        // it stopped there and step 3 never ran.
        ASSERT_TRUE(host.WaitForLine("step 2"));
        HWND progress = host.WaitForProgress();
        ASSERT_TRUE(progress);
        if (c.closeBox)
            PostMessageA(progress, WM_SYSCOMMAND, SC_CLOSE, 0);
        else
            ClickButton(PartsOf(progress).cancel);
        ASSERT_TRUE(host.WaitForLine("ended 1 gone"));
        EXPECT_EQ(host.Record(), "start\nstep 1\nstep 2\nstopped 2\nended 1 gone\n");
        // Cancelling stops only the job: the main window must outlive it.
        EXPECT_TRUE(IsWindow(main)) << "a cancelled job closed the window";
    }
}

TEST(ProgressWindow, CancelIsGreyedOnceTheJobIsBeyondStopping)
{
    JobHost host("window", "restore", {"step:1:3000:100", "beyond", "step:9:2500:100"});
    HWND main = host.WaitForMain();
    ASSERT_TRUE(main);
    ClickButton(GetDlgItem(main, RestoreButtonId));
    HWND progress = host.WaitForProgress();
    ASSERT_TRUE(progress);
    HWND cancel = PartsOf(progress).cancel;
    ASSERT_TRUE(cancel);
    EXPECT_FALSE(IsDisabled(cancel));
    ASSERT_TRUE(host.WaitForLine("beyond"));
    // The line can reach the record before the Cancel button is greyed, so this polls up to 100
    // times 20 ms.
    for (int i = 0; i < 100 && !IsDisabled(cancel); ++i) Sleep(20);
    EXPECT_TRUE(IsDisabled(cancel));
    // Both routes are tried on the greyed button; the record still has to show step 9 and done, so
    // neither of them stopped the job.
    ClickButton(cancel);
    PostMessageA(progress, WM_SYSCOMMAND, SC_CLOSE, 0);
    ASSERT_TRUE(host.WaitForLine("ended 1 gone"));
    EXPECT_EQ(host.Record(), "start\nstep 1\nbeyond\nstep 9\ndone\nended 1 gone\n");
}

struct QuestionCase {
    const char* mode;
    int answer;
    const char* recorded;
};

// The worker waits while the program's own box is open, and goes on with the user's answer.
TEST(ProgressWindow, TheJobsQuestionsWaitForTheUsersAnswer)
{
    const char* const question = "还原前要先备份当前的数据吗？";
    const char* const message = "已准备好。";
    // Window mode answers OK and expects ask 1, hidden mode answers Cancel and expects ask 0, so
    // between them both answers are covered.
    const QuestionCase cases[] = {{"window", IDOK, "ask 1"}, {"hidden", IDCANCEL, "ask 0"}};
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.mode);
        JobHost host(c.mode, "restore",
                     {std::string("ask:") + question, std::string("tell:") + message, "step:1:200:0"});
        bool windowMode = std::string(c.mode) == "window";
        if (windowMode) {
            HWND main = host.WaitForMain();
            ASSERT_TRUE(main);
            ClickButton(GetDlgItem(main, RestoreButtonId));
        }
        MessageBoxInfo box;
        ASSERT_TRUE(WaitForMessageBox(host.program.pid, kWait, &box));
        ExpectProgramQuestion(box, question);
        Sleep(300);
        // After 300 ms the record still holds only the start, which shows the worker is blocked
        // while the box is open.
        EXPECT_EQ(host.Record(), "start\n") << "the job went on before the answer";
        PressDialogButton(box.hwnd, c.answer);
        ASSERT_TRUE(host.WaitForLine(c.recorded));
        // Waits up to five seconds for the question to go, so the next wait finds the message box
        // and not the question again.
        for (int i = 0; i < 250 && IsWindow(box.hwnd); ++i) Sleep(20);

        ASSERT_TRUE(WaitForMessageBox(host.program.pid, kWait, &box));
        EXPECT_EQ(box.text, message);
        // The message is a plain notice: a single button and no icon, unlike the question.
        EXPECT_EQ(box.buttons.size(), 1u);
        EXPECT_FALSE(box.hasIcon);
        Sleep(300);
        // Nothing is recorded as told until the message box is acknowledged.
        EXPECT_FALSE(host.HasLine("told")) << "the job went on before the message was acknowledged";
        PressDialogButton(box.hwnd, IDOK);
        ASSERT_TRUE(host.WaitForLine("ended 1 gone"));
        EXPECT_EQ(host.Record(), std::string("start\n") + c.recorded + "\ntold\nstep 1\ndone\nended 1 gone\n");
        // In window mode the main window stays open after the job, so it is closed here to let the
        // process end with 0; in hidden mode the process ends by itself.
        if (windowMode) PostMessageA(host.WaitForMain(), WM_CLOSE, 0, 0);
        EXPECT_EQ(ExitCodeWithin(host.program, kWait), 0);
    }
}

}  // namespace
