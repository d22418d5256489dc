// The filled main window as a user first sees it, and closing it with Esc.
#include <gtest/gtest.h>
#include "app_fixture.h"
#include "support/wide_tree.h"

namespace {

// The thirty-second limit is used for every wait on the started program: its window appearing,
// file dialogs opening and closing, and its exit code.
const DWORD kWait = 30000;

// The check is (style & typeMask) == type, so one entry can demand some style bits and forbid
// others while ignoring the rest.
struct ExpectedControl {
    int id;
    const char* className;
    RECT rect;  // left, top, right, bottom in client pixels
    const char* text;
    DWORD typeMask;
    DWORD type;
};

// The closed height of a drop-down list asked for `wanted` pixels with the default GUI font: the
// system may keep the height its font gives (Wine does), so the window is held to what it grants.
int GrantedComboHeight(int wanted)
{
    // Without WS_VISIBLE the probe never shows, and it has no parent. The extra 160 pixels give
    // the drop-down list its room, because for a drop-down list the window height sets the list
    // extent, not the closed field.
    HWND combo = CreateWindowExA(0, "ComboBox", "", WS_POPUP | CBS_DROPDOWNLIST, 0, 0, 176, wanted + 160, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    SendMessageA(combo, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    RECT rect;
    GetWindowRect(combo, &rect);
    LRESULT field = SendMessageA(combo, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0);
    // The closed window is the field's item height plus its borders, so the field is asked for
    // wanted minus that border. Example: field 14 and window 18 with wanted 20 gives 14 + 20 - 18
    // = 16. The rectangle is then read again to see what the system kept.
    SendMessageA(combo, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field + wanted - (rect.bottom - rect.top));
    GetWindowRect(combo, &rect);
    // The probe is destroyed before returning, so no window outlives the call.
    DestroyWindow(combo);
    return rect.bottom - rect.top;
}

// Compared whole against control 108's text, so any change of wording must be made here as well.
const char* const kHint =
    "提示：本软件可以备份还原您的QQ中的聊天记录以及QQ聊天表情，网络备忘录等，备份完成的文件请勿修改其文件名，"
    "将其保存至网盘即可。";

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Three accounts plus "All Users" are recorded, so later tests can check that "All Users"
        // is left out of the account list; install_ keeps the folder they derive paths from.
        install_ = machine_.RecordQq({"10001", "20002", "All Users", "30003"});
        machine_.RecordWinRar();
        // The archiver is recorded before the program starts, so the program finds one present.
        program_ = StartBuilt("brinkvale.exe");
        window_ = WaitForWindow(program_.pid, kMainWindowClass, nullptr, kWait);
        // An ASSERT in SetUp skips the test body, so no test runs with a null window_.
        ASSERT_TRUE(window_) << "the main window did not appear";
    }

    RecordedMachine machine_{"app-window"};
    std::string install_;
    Program program_;
    // guard_ is declared after program_, so it is built after it and destroyed before it, while
    // program_ still exists.
    ProgramGuard guard_{program_};
    HWND window_ = nullptr;
};

TEST_F(MainWindowTest, FrameIsFixedCentredAndTitled)
{
    EXPECT_EQ(WindowText(window_), "Brinkvale");
    RECT outer;
    GetWindowRect(window_, &outer);
    EXPECT_EQ(outer.right - outer.left, 296);
    EXPECT_EQ(outer.bottom - outer.top, 235);
    // The window is centred by integer division of the free screen width; example: a
    // 1024-pixel-wide screen gives (1024 - 296) / 2 = 364.
    EXPECT_EQ(outer.left, (GetSystemMetrics(SM_CXSCREEN) - 296) / 2);
    EXPECT_EQ(outer.top, (GetSystemMetrics(SM_CYSCREEN) - 235) / 2);

    DWORD style = static_cast<DWORD>(GetWindowLongPtrA(window_, GWL_STYLE));
    DWORD exStyle = static_cast<DWORD>(GetWindowLongPtrA(window_, GWL_EXSTYLE));
    // WS_CAPTION is two bits, so the whole value is compared; a plain truth test would pass with
    // only one of them.
    EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    // No maximise box and no thick frame leave the frame a fixed size, as the following test
    // relies on.
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_FALSE(style & WS_CHILD);
    EXPECT_FALSE(exStyle & WS_EX_TOPMOST);
    EXPECT_FALSE(exStyle & WS_EX_TOOLWINDOW);

}

TEST_F(MainWindowTest, CannotBeMaximised)
{
    struct Request {
        UINT message;
        WPARAM wParam;
    };
    // A double click on the title bar, and the system command that the maximise box would send.
    const Request requests[] = {{WM_NCLBUTTONDBLCLK, HTCAPTION}, {WM_SYSCOMMAND, SC_MAXIMIZE}};
    for (const Request& request : requests) {
        SCOPED_TRACE(request.message);
        // The request is posted, not sent, so it goes through the message loop like a real click.
        // The WM_NULL sent after it returns only once the window has handled what came before, so
        // the rectangle read next shows the effect. SMTO_ABORTIFHUNG turns a hung window into a
        // failure rather than a blocked test.
        PostMessageA(window_, request.message, request.wParam, 0);
        SendMessageTimeoutA(window_, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, nullptr);
        RECT outer;
        GetWindowRect(window_, &outer);
        EXPECT_EQ(outer.right - outer.left, 296);
        EXPECT_EQ(outer.bottom - outer.top, 235);
        EXPECT_FALSE(IsZoomed(window_));
    }
}

TEST_F(MainWindowTest, ControlsSitAtTheirRectanglesWithTheirTexts)
{
    // The folder box shows the Users folder with a trailing backslash.
    const std::string dataRoot = install_ + "\\Users\\";
    // The combo's bottom is predicted from the height the system grants for 20 pixels, not from 20
    // itself.
    const int comboHeight = GrantedComboHeight(20);
    // Edit 102 must be neither multiline nor read-only. The combo mask 3 covers the three combo
    // kinds plus CBS_SORT, so the combo must be a drop-down list without sorting. The hint 108
    // masks SS_CENTERIMAGE but expects it clear, while the two labels expect it set. A mask of 0
    // leaves the links control's style unchecked.
    const ExpectedControl expected[] = {
        {101, "Static", {16, 8, 96, 32}, "QQ安装目录：", SS_TYPEMASK | SS_NOPREFIX | SS_CENTERIMAGE,
         SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE},
        {102, "Edit", {104, 8, 280, 32}, dataRoot.c_str(), ES_MULTILINE | ES_READONLY, 0},
        {103, "Static", {16, 40, 104, 64}, "欲备份的账号：", SS_TYPEMASK | SS_NOPREFIX | SS_CENTERIMAGE,
         SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE},
        {104, "ComboBox", {104, 40, 280, 40 + comboHeight}, nullptr, 3 | CBS_SORT, CBS_DROPDOWNLIST},
        {105, "Button", {16, 72, 272, 88}, "不备份聊天内容中的图片", BS_TYPEMASK, BS_AUTOCHECKBOX},
        {106, "Button", {32, 96, 128, 128}, "备份数据", BS_TYPEMASK, BS_PUSHBUTTON},
        {107, "Button", {160, 96, 256, 128}, "还原数据", BS_TYPEMASK, BS_PUSHBUTTON},
        {108, "Static", {8, 136, 280, 176}, kHint, SS_TYPEMASK | SS_NOPREFIX | SS_CENTERIMAGE,
         SS_LEFT | SS_NOPREFIX},
        {109, "BrinkvaleLinks", {200, 184, 280, 200}, "访问官网|空间", 0, 0},
    };
    std::vector<ControlInfo> controls = ListControls(window_);
    for (const ExpectedControl& want : expected) {
        SCOPED_TRACE(want.className + std::string(" ") + std::to_string(want.id));
        const ControlInfo* control = ControlWithId(controls, want.id);
        // An ASSERT inside the loop ends the whole test at the first missing control.
        ASSERT_TRUE(control) << "no control with id " << want.id;
        EXPECT_EQ(control->className, want.className);
        EXPECT_EQ(control->rect.left, want.rect.left);
        EXPECT_EQ(control->rect.top, want.rect.top);
        EXPECT_EQ(control->rect.right, want.rect.right);
        EXPECT_EQ(control->rect.bottom, want.rect.bottom);
        // The combo has no expected text, so its displayed text goes unchecked.
        if (want.text) {
            EXPECT_EQ(control->text, want.text);
        }
        EXPECT_EQ(control->style & want.typeMask, want.type);
        EXPECT_TRUE(control->style & WS_VISIBLE);
        EXPECT_FALSE(control->style & WS_DISABLED);
    }
    const ControlInfo* edit = ControlWithId(controls, 102);
    ASSERT_TRUE(edit);
    // Only the folder box is required to have a sunken client edge.
    EXPECT_TRUE(edit->exStyle & WS_EX_CLIENTEDGE);
}

TEST_F(MainWindowTest, InitialStateOfTheChoices)
{
    HWND combo = GetDlgItem(window_, 104);
    HWND check = GetDlgItem(window_, 105);
    ASSERT_TRUE(combo && check);
    std::vector<std::string> expected;
    // The expected list keeps the order ListedFolders gives and drops "All Users", and ComboItems
    // must match that order exactly.
    for (const std::string& name : ListedFolders(install_ + "\\Users"))
        if (name != "All Users") expected.push_back(name);
    EXPECT_EQ(ComboItems(combo), expected);

    DWORD_PTR selected = 0, checked = 0;
    SendMessageTimeoutA(combo, CB_GETCURSEL, 0, 0, SMTO_ABORTIFHUNG, 2000, &selected);
    SendMessageTimeoutA(check, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &checked);
    // The first account starts selected and the check box starts checked.
    EXPECT_EQ(selected, 0u);
    EXPECT_EQ(checked, static_cast<DWORD_PTR>(BST_CHECKED));

    RECT dropped = {};
    SendMessageTimeoutA(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped), SMTO_ABORTIFHUNG,
                        2000, nullptr);
    // The dropped rectangle includes the closed field; taking off the 20 pixels asked for the
    // field leaves the list part, which must be at least 160 pixels tall.
    EXPECT_GE(dropped.bottom - dropped.top - 20, 160) << "the drop-down part is too short";
}

TEST_F(MainWindowTest, ScreenshotOfTheFilledWindow)
{
    std::string path = BinDir() + "\\app_main_window.png";
    // Deleting the old image first means a failed save cannot leave an earlier screenshot in its
    // place.
    DeleteFileW(Wide(path).c_str());
    ASSERT_TRUE(BringToFront(window_));
    ASSERT_TRUE(PaintNow(window_));
    ASSERT_TRUE(SaveScreenshot(path));
}

bool IsDisabled(HWND control) { return (GetWindowLongPtrA(control, GWL_STYLE) & WS_DISABLED) != 0; }

// Waits for the handler to return: its dialog closed and the window taking input again.
void WaitForHandlerEnd(HWND window)
{
    // Polls for up to 300 × 100 ms = 30 s until the window takes input again. The WM_NULL round
    // trip then lets it finish handling; the function never fails on its own, so the caller's
    // checks catch a window that stays disabled.
    for (int i = 0; i < 300 && !IsWindowEnabled(window); i++) Sleep(100);
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, nullptr);
}

// The file dialog's name field as the dialog shows it.
std::string DialogFileName(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, 0x47C);
    // When the name control holds an inner ComboBox, its Edit is read, and the result is empty if
    // that Edit is missing. With no inner ComboBox, the control's own text is read; with no
    // control at all, the result is empty.
    HWND field = combo ? FindWindowExA(combo, nullptr, "ComboBox", nullptr) : nullptr;
    field = field ? FindWindowExA(field, nullptr, "Edit", nullptr) : combo;
    return field ? WindowText(field) : std::string();
}

TEST_F(MainWindowTest, ButtonsStayDisabledWhileEitherHandlerRuns)
{
    HWND buttons[] = {GetDlgItem(window_, 106), GetDlgItem(window_, 107)};
    // Each button is tried in turn: while its file dialog is open both buttons are disabled, and
    // after cancelling, both come back.
    for (HWND clicked : buttons) {
        SCOPED_TRACE(WindowText(clicked));
        ClickButton(clicked);
        ASSERT_TRUE(WaitForFileDialog(program_.pid, kWait));
        EXPECT_TRUE(IsDisabled(buttons[0]));
        EXPECT_TRUE(IsDisabled(buttons[1]));
        ASSERT_TRUE(CancelFileDialog(program_.pid, kWait));
        WaitForHandlerEnd(window_);
        EXPECT_FALSE(IsDisabled(buttons[0]));
        EXPECT_FALSE(IsDisabled(buttons[1]));
    }
}

TEST_F(MainWindowTest, RestoreDialogStartsWithTheNameACancelledBackupProposed)
{
    std::vector<std::string> accounts = ComboItems(GetDlgItem(window_, 104));
    ASSERT_FALSE(accounts.empty());
    ClickButton(GetDlgItem(window_, 106));
    HWND save = WaitForFileDialog(program_.pid, kWait);
    ASSERT_TRUE(save);
    // The save dialog proposes the first account's name; after it is cancelled, the restore dialog
    // must open with the same name.
    EXPECT_EQ(DialogFileName(save), accounts[0]);
    ASSERT_TRUE(CancelFileDialog(program_.pid, kWait));
    WaitForHandlerEnd(window_);

    ClickButton(GetDlgItem(window_, 107));
    HWND open = WaitForFileDialog(program_.pid, kWait);
    ASSERT_TRUE(open);
    EXPECT_EQ(DialogFileName(open), accounts[0]);
    ASSERT_TRUE(CancelFileDialog(program_.pid, kWait));
}

struct EscTarget {
    const char* name;
    int controlId;  // 0: the window itself
};

// Inheriting the fixture gives each parameter a freshly started program, since Esc ends the one
// before.
class EscClosesTest : public MainWindowTest, public ::testing::WithParamInterface<EscTarget> {};

TEST_P(EscClosesTest, EndsTheProgramWithZero)
{
    // A controlId of 0 sends the key to the window itself rather than to a child.
    HWND target = GetParam().controlId ? GetDlgItem(window_, GetParam().controlId) : window_;
    ASSERT_TRUE(target);
    PressKey(target, VK_ESCAPE);
    EXPECT_EQ(ExitCodeWithin(program_, kWait), 0);
}

// The lambda names each instance, so reports read e.g.
// FromWindowOrControl/EscClosesTest.EndsTheProgramWithZero/FolderBox.
INSTANTIATE_TEST_SUITE_P(FromWindowOrControl, EscClosesTest,
                         ::testing::Values(EscTarget{"Window", 0}, EscTarget{"FolderBox", 102},
                                           EscTarget{"BackupButton", 106}),
                         [](const ::testing::TestParamInfo<EscTarget>& info) { return info.param.name; });

TEST_F(MainWindowTest, CloseBoxEndsTheProgramWithZero)
{
    // SC_CLOSE is the system command the close box sends; it too must end the program with exit
    // code 0.
    PostMessageA(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(ExitCodeWithin(program_, kWait), 0);
}

}  // namespace
