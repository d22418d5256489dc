// Every text the program shows, read back through the wide API in the code page of the run (936,
// 1252, 932 or 65001): the window's title and controls, the Save and Open dialogs' filter, the
// progress window, and a message of each kind. They are the same characters in every code page.
#include "expected_texts.h"
#include "unicode_world.h"
#include "app/links_box.h"
#include "sys/sys_dpi.h"

namespace {

const DWORD kWait = 60000;
const int kFilterCombo = 0x470;  // cmb1: the common file dialogs' list of file types
const char kProgressClass[] = "BrinkvaleProgress";

class CodePageTexts : public UnicodeWorld {
protected:
    std::wstring Install() const { return At(L"QQ"); }
    // QQ with two accounts and the stand-in archiver; the program in a folder of its own.
    void SetUpMachine()
    {
        RecordQq(Install());
        MakeWideTree(Install() + L"\\Users", {{L"10001\\Msg3.0.db", "chat"}, {L"20002\\Msg3.0.db", "chat"}});
        RecordWinRar();
        exe_ = PlaceProgram(At(L"app"));
    }
    std::wstring exe_;
};

TEST_F(CodePageTexts, TheWindowAndItsControls)
{
    SetUpMachine();
    StartWindow(exe_);
    struct Expected {
        int id;
        std::wstring text;
    };
    const Expected expected[] = {
        {FolderLabelId, kFolderLabel},   {FolderBoxId, Install() + L"\\Users\\"}, {AccountLabelId, kAccountLabel},
        {SkipPicturesId, kSkipPictures}, {BackupButtonId, kBackupButton},        {RestoreButtonId, kRestoreButton},
        {HintId, kHint},                 {LinksId, kLinks},
    };
    EXPECT_EQ(U8(WideText(window_)), U8(kTitle));
    for (const Expected& want : expected) {
        HWND control = Control(want.id);
        ASSERT_NE(control, nullptr) << "no control " << want.id;
        EXPECT_EQ(U8(WideText(control)), U8(want.text)) << "control " << want.id;
    }
    EXPECT_EQ(WideComboItems(Control(AccountBoxId)), (std::vector<std::wstring>{L"10001", L"20002"}));
    CloseWindowAndWait();
}

TEST_F(CodePageTexts, TheSaveAndOpenDialogsFilter)
{
    SetUpMachine();
    StartWindow(exe_);
    for (int button : {BackupButtonId, RestoreButtonId}) {
        SCOPED_TRACE(button == BackupButtonId ? "Save" : "Open");
        ClickButton(Control(button));
        HWND dialog = WaitForFileDialog(program_.pid, kWait);
        ASSERT_NE(dialog, nullptr);
        HWND filter = GetDlgItem(dialog, kFilterCombo);
        ASSERT_NE(filter, nullptr) << "the dialog has no list of file types";
        std::vector<std::string> items;
        for (const std::wstring& item : WideComboItems(filter)) items.push_back(U8(item));
        EXPECT_EQ(items, std::vector<std::string>{U8(kFilter)});
        ASSERT_TRUE(CancelFileDialog(program_.pid, kWait));
        WaitForHandlerEnd();
    }
    CloseWindowAndWait();
}

// The messages a start can end with, each in a machine of its own.
TEST_F(CodePageTexts, TheMessagesAStartEndsWith)
{
    struct Case {
        const char* name;
        bool qq, archiver;
        const wchar_t* message;
    } cases[] = {
        {"no archiver", true, false, kNoArchiver},
        {"no QQ", false, true, kNoQq},
    };
    const std::wstring exe = PlaceProgram(At(L"app"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegistryKeyGuard qq(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tencent\\QQ2009");
        RegistryKeyGuard winRar(HKEY_CURRENT_USER, "Software\\WinRAR SFX");
        if (c.qq) {
            RecordQq(At(L"QQ"));
            MakeWideTree(At(L"QQ\\Users\\10001"), {});
        }
        if (c.archiver) RecordWinRar();
        program_ = StartWide(L"\"" + exe + L"\"", At(L"app"));
        ASSERT_NE(program_.process, nullptr);
        EXPECT_EQ(U8(MessageThenExit()), U8(c.message));
    }
}

// A backup and a restore through the window, a backup the program cannot read, and a backup with
// no account to back up.
TEST_F(CodePageTexts, TheMessagesOfTheJobs)
{
    SetUpMachine();
    StartWindow(exe_);
    const std::wstring backup = At(L"backups\\10001.qq");
    MakeWideTree(At(L"backups"), {});
    EXPECT_EQ(U8(BackupFromWindow(backup)), U8(kBackupDone));
    EXPECT_EQ(U8(RestoreFromWindow(backup)), U8(kRestoreDone));
    CloseWindowAndWait();

    StartOpening(exe_, At(L"backups\\missing.qq"));
    const std::wstring unreadable = MessageThenExit();
    EXPECT_EQ(U8(unreadable.substr(0, std::wstring(kUnreadable).size())), U8(kUnreadable)) << U8(unreadable);

    RemoveTree(root_->path() + "\\QQ\\Users\\10001");
    RemoveTree(root_->path() + "\\QQ\\Users\\20002");
    StartWindow(exe_);
    ClickButton(Control(BackupButtonId));
    EXPECT_EQ(U8(NextMessage()), U8(kNoAccount));
    CloseWindowAndWait();
}

// The window's fonts, made here in the run's code page as the program makes them, have a glyph for
// every character of the texts they draw: a font of the system's own character set draws the
// Chinese texts as boxes on any Windows but a Chinese one, though they read back right.
TEST_F(CodePageTexts, TheFontsHaveTheTextsGlyphs)
{
    HDC dc = GetDC(nullptr);
    struct Case {
        const char* font;
        HFONT handle;
        bool owned;
    };
    const Case fonts[] = {
        {"controls at 96 DPI", static_cast<HFONT>(GuiFontAtDpi(96)), false},
        {"controls at 144 DPI", static_cast<HFONT>(GuiFontAtDpi(144)), false},
        {"links", MakeLinksFont(dc, false, 96), true},
        {"links under the mouse", MakeLinksFont(dc, true, 96), true},
    };
    const wchar_t* const texts[] = {kFolderLabel,   kAccountLabel, kSkipPictures, kBackupButton,
                                    kRestoreButton, kHint,         kLinks,        kUnpackingStep};
    for (const Case& font : fonts) {
        ASSERT_NE(font.handle, nullptr) << font.font;
        HGDIOBJ old = SelectObject(dc, font.handle);
        for (const wchar_t* text : texts) {
            std::wstring wide(text);
            std::vector<WORD> glyphs(wide.size());
            GetGlyphIndicesW(dc, wide.c_str(), static_cast<int>(wide.size()), glyphs.data(),
                             GGI_MARK_NONEXISTING_GLYPHS);
            std::wstring missing;
            for (size_t i = 0; i < wide.size(); ++i)
                if (glyphs[i] == 0xFFFF) missing += wide[i];
            EXPECT_EQ(U8(missing), "") << "the " << font.font << " font cannot draw these of " << U8(wide);
        }
        SelectObject(dc, old);
        if (font.owned) DeleteObject(font.handle);
    }
    ReleaseDC(nullptr, dc);
}

// The progress window of a restore held in its unpacking, and the question a close asks then.
TEST_F(CodePageTexts, TheProgressWindowAndTheCloseQuestion)
{
    SetUpMachine();
    MakeWideTree(At(L"backups"), {});
    const std::wstring backup = MakeBackup(Install() + L"\\Users\\10001", At(L"backups\\10001.qq"));
    const std::wstring goOn = At(L"go-on");
    StartWindow(exe_, {L"BRINKVALE_ARCHIVER_STALL_AFTER=1", L"BRINKVALE_ARCHIVER_STALL_UNTIL=" + goOn});
    ClickButton(Control(RestoreButtonId));
    ASSERT_TRUE(AnswerFileDialogWide(program_.pid, backup, kWait));
    HWND progress = nullptr, step = nullptr;
    for (DWORD start = GetTickCount(); !step && GetTickCount() - start < kWait; Sleep(50)) {
        progress = FindProcessWindow(program_.pid, kProgressClass, nullptr);
        if (!progress) continue;
        for (const ControlInfo& control : ListControls(progress))
            if (control.className == "Static" && !WideText(control.hwnd).empty()) step = control.hwnd;
    }
    ASSERT_NE(step, nullptr) << "the progress window never showed a step";
    EXPECT_EQ(U8(WideText(progress)), U8(kRestoreJobTitle));
    EXPECT_EQ(U8(WideText(step)), U8(kUnpackingStep));
    EXPECT_EQ(U8(WideText(GetDlgItem(progress, IDCANCEL))), U8(kCancel));

    PostMessageW(window_, WM_CLOSE, 0, 0);
    WideBox question;
    ASSERT_TRUE(WaitForWideBox(program_.pid, kWait, &question));
    EXPECT_EQ(U8(question.title), U8(kMessageTitle));
    EXPECT_EQ(U8(question.text), U8(kStopAndClose));
    PressDialogButton(question.hwnd, IDCANCEL);  // the job goes on
    WaitForWindowGone(question.hwnd, kWait);
    WriteWideFile(goOn, "");
    EXPECT_EQ(U8(NextMessage()), U8(kRestoreDone));
    CloseWindowAndWait();
}

}  // namespace
