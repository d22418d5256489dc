#include "unicode_world.h"
#include "expected_texts.h"
#include <shlobj.h>
#include <cstdlib>

namespace {

const DWORD kWait = 60000;
// The same key in two forms: the wide one is for SetRegistryWide, the ANSI one is for
// RegistryKeyGuard.
const wchar_t kQqKey[] = L"SOFTWARE\\Tencent\\QQ2009";
const char kQqKeyAnsi[] = "SOFTWARE\\Tencent\\QQ2009";
const char kCurrentClientKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QQ";
const char kWinRarKey[] = "Software\\WinRAR SFX";

// The prefix's own documents fallback (an ASCII path): each test starts and ends without it.
std::string DocumentsFallback()
{
    char documents[MAX_PATH] = {};
    SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents);
    return std::string(documents) + "\\Tencent Files";
}

}  // namespace

RegistryValueGuard::RegistryValueGuard(HKEY root, const std::wstring& subKey, const std::wstring& value)
    : root_(root), subKey_(subKey), value_(value)
{
    // Keeps whether the value existed, with its type and data, so the destructor can tell whether
    // to put it back or remove it.
    had_ = GetRegistryWide(root_, subKey_, value_, &type_, &data_, 0);
}

RegistryValueGuard::~RegistryValueGuard()
{
    if (had_) {
        // Puts the old data back with its old type, so an REG_EXPAND_SZ stays expandable.
        SetRegistryWide(root_, subKey_, value_, data_, type_, 0);
        return;
    }
    HKEY key;
    // If the key cannot be opened, there is no value to remove.
    if (RegOpenKeyExW(root_, subKey_.c_str(), 0, KEY_SET_VALUE, &key) != ERROR_SUCCESS) return;
    RegDeleteValueW(key, value_.c_str());
    RegCloseKey(key);
}

UINT UnicodeWorld::RunCodePage()
{
    const char* value = std::getenv("BV_TEST_CODEPAGE");
    // The value is read in base 10, so "936" gives 936; text that is not a number gives 0, which
    // SetUp refuses.
    return value ? static_cast<UINT>(std::strtoul(value, nullptr, 10)) : 0;
}

void UnicodeWorld::SetUp()
{
    // A locale that did not take would run every case in the prefix's own code page and pass.
    ASSERT_NE(RunCodePage(), 0u) << "run through tests/unicode/run-in-codepage.sh, which sets BV_TEST_CODEPAGE";
    ASSERT_EQ(GetACP(), RunCodePage()) << "the test itself does not run in the run's code page";
    // The probe exits with its own GetACP, so its exit code shows the code page a started program
    // gets.
    Program probe = StartWide(L"\"" + Wide(BinPath("unicode_codepage_probe.exe")) + L"\"", L"");
    ASSERT_NE(probe.process, nullptr);
    DWORD code = 0;
    ASSERT_TRUE(WaitForExit(probe, kWait, &code));
    CloseProgram(probe);
    ASSERT_EQ(code, RunCodePage()) << "a program the test starts does not run in the run's code page";

    // Removed before the test, so TearDown's check sees only what this test wrote.
    RemoveTree(DocumentsFallback());
    root_ = std::make_unique<ScratchDir>("unicode");
    // These guards live as long as the fixture, so the keys a test records are undone after it.
    qqKey_ = std::make_unique<RegistryKeyGuard>(HKEY_LOCAL_MACHINE, kQqKeyAnsi);
    currentClientKey_ = std::make_unique<RegistryKeyGuard>(HKEY_LOCAL_MACHINE, kCurrentClientKey);
    winRarKey_ = std::make_unique<RegistryKeyGuard>(HKEY_CURRENT_USER, kWinRarKey);
}

void UnicodeWorld::TearDown()
{
    if (program_.process) KillProgram(program_);
    EXPECT_FALSE(PathExists(DocumentsFallback())) << "something was written into the documents fallback";
    RemoveTree(DocumentsFallback());
}

void UnicodeWorld::RecordQq(const std::wstring& install)
{
    // The data folder install\Users has to exist for the program to list accounts in it.
    MakeWideTree(install + L"\\Users", {});
    SetRegistryWide(HKEY_LOCAL_MACHINE, kQqKey, L"Install", install);
}

void UnicodeWorld::RecordCurrentClient()
{
    SetRegistryString(HKEY_LOCAL_MACHINE, kCurrentClientKey, "UninstallString", root_->path() + "\\QQNT\\Uninstall.exe");
}

void UnicodeWorld::RecordWinRar()
{
    SetRegistryString(HKEY_CURRENT_USER, kWinRarKey, "C%%Program Files%WinRAR", BinPath("standin\\winrar"));
}

std::wstring UnicodeWorld::PlaceProgram(const std::wstring& folder)
{
    MakeWideTree(folder, {});
    const std::wstring exe = folder + L"\\brinkvale.exe";
    // The copy always gets the same file name; FALSE lets it replace an earlier copy.
    EXPECT_TRUE(CopyFileW(Wide(BinPath("brinkvale.exe")).c_str(), exe.c_str(), FALSE));
    return exe;
}

void UnicodeWorld::StartWindow(const std::wstring& exe, const std::vector<std::wstring>& environment)
{
    // The working directory is the exe's folder: "…\app\brinkvale.exe" gives "…\app".
    program_ = StartWide(L"\"" + exe + L"\"", exe.substr(0, exe.rfind(L'\\')), environment);
    ASSERT_NE(program_.process, nullptr) << "could not start " << U8(exe);
    window_ = WaitForWindow(program_.pid, "BrinkvaleMain", nullptr, kWait);
    ASSERT_NE(window_, nullptr) << "the main window did not appear";
}

void UnicodeWorld::StartOpening(const std::wstring& exe, const std::wstring& backup,
                                const std::vector<std::wstring>& environment)
{
    program_ = StartWide(L"\"" + exe + L"\" \"" + backup + L"\"", exe.substr(0, exe.rfind(L'\\')), environment);
    ASSERT_NE(program_.process, nullptr) << "could not start " << U8(exe);
}

std::wstring UnicodeWorld::NextMessage(DWORD timeoutMs)
{
    WideBox box;
    if (!WaitForWideBox(program_.pid, timeoutMs, &box)) {
        SaveScreenshot("C:\\bvtest\\unicode-no-message.png");  // what the screen showed instead
        return L"<no message>";
    }
    EXPECT_EQ(U8(box.title), U8(kMessageTitle)) << "the title of the message " << U8(box.text);
    // The box has to be gone before returning, or the next NextMessage would find the same box
    // again.
    PressDialogButton(box.hwnd, IDOK);
    WaitForWindowGone(box.hwnd, timeoutMs);
    return box.text;
}

std::wstring UnicodeWorld::MessageThenExit()
{
    std::wstring text = NextMessage();
    // Starts at 1 so that a failed wait does not read as a clean exit.
    DWORD code = 1;
    EXPECT_TRUE(WaitForExit(program_, kWait, &code));
    EXPECT_EQ(code, 0u);
    CloseProgram(program_);
    return text;
}

std::wstring UnicodeWorld::ThroughFileDialog(int button, const std::wstring& path)
{
    ClickButton(Control(button));
    // The dialog, or a message that comes instead of it (no account to back up, say).
    for (DWORD start = GetTickCount(); GetTickCount() - start < kWait; Sleep(50)) {
        if (WaitForFileDialog(program_.pid, 0)) {
            EXPECT_TRUE(AnswerFileDialogWide(program_.pid, path, kWait));
            return NextMessage();
        }
        WideBox box;
        // Only detects the box; NextMessage finds it again, checks its title and answers it.
        if (WaitForWideBox(program_.pid, 0, &box)) return NextMessage();
    }
    return L"<no file dialog and no message>";
}

std::wstring UnicodeWorld::MakeBackup(const std::wstring& account, const std::wstring& path)
{
    const std::wstring zip = Root() + L"\\made.zip";
    Program archiver = StartWide(L"\"" + Wide(BinPath("standin\\winrar\\WinRAR.exe")) + L"\" a -ep1 -r -iext -- \"" + zip +
                                 L"\" \"" + account + L"\"", L"");
    DWORD code = 1;
    EXPECT_TRUE(WaitForExit(archiver, kWait, &code));
    CloseProgram(archiver);
    EXPECT_EQ(code, 0u) << "the stand-in archiver could not pack " << U8(account);
    // The archive is built in the root and then moved, so path gets only a finished backup.
    EXPECT_TRUE(MoveFileW(zip.c_str(), path.c_str())) << U8(path);
    return path;
}

void UnicodeWorld::WaitForHandlerEnd()
{
    HWND buttons[] = {Control(BackupButtonId), Control(RestoreButtonId)};
    for (DWORD start = GetTickCount(); GetTickCount() - start < kWait; Sleep(50)) {
        // The handler has ended only when no file dialog is left and both buttons are enabled
        // again.
        if (!WaitForFileDialog(program_.pid, 0) && IsWindowEnabled(buttons[0]) && IsWindowEnabled(buttons[1])) return;
    }
    ADD_FAILURE() << "the button's handler did not return";
}

void UnicodeWorld::CloseWindowAndWait()
{
    // Posted rather than sent, so the test is not blocked while the program handles its own close.
    PostMessageW(window_, WM_CLOSE, 0, 0);
    DWORD code = 1;
    EXPECT_TRUE(WaitForExit(program_, kWait, &code));
    EXPECT_EQ(code, 0u);
    CloseProgram(program_);
}

