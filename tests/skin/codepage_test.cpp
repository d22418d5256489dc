// The engine draws and keeps a window's texts as UTF-16: the same window of wide texts looks the
// same, to the pixel, under the Chinese, English, Japanese and UTF-8 code pages, and its texts read
// back through the wide calls as the characters it was made with.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <utility>
#include <vector>
#include "codepage_window.h"
#include "driver/driver.h"
#include "sample_window.h"
#include "screen_capture.h"
#include "user_input.h"

namespace {

const DWORD kWait = 20000;

// Wine takes a process's ANSI code page from its Unix locale.
struct CodePage {
    const char* name;
    const char* locale;  // the program's LC_ALL
    bool madeByTheBuild;  // found in the build's own locale folder, not the system's
    UINT expected;
};

// The Chinese one first: what the others are compared with.
const CodePage kCodePages[] = {
    {"Chinese", "zh_CN.UTF-8", false, 936},
    {"English", "en_US.UTF-8", true, 1252},
    {"Japanese", "ja_JP.UTF-8", true, 932},
    {"UTF-8, a locale without an ANSI code page", "hi_IN.UTF-8", true, 65001},
};

std::wstring SelectedItem(HWND combo)
{
    DWORD_PTR selected = 0, length = 0, copied = 0;
    SendMessageTimeoutW(combo, CB_GETCURSEL, 0, 0, SMTO_NORMAL, kWait, &selected);
    SendMessageTimeoutW(combo, CB_GETLBTEXTLEN, selected, 0, SMTO_NORMAL, kWait, &length);
    if (length >= 256) return L"(too long)";
    wchar_t text[256] = {};
    SendMessageTimeoutW(combo, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, kWait, &copied);
    return text;
}

// The controls that show a text, in the order of the areas after the caption.
struct Control {
    int id;
    const char* name;
};
const Control kControls[] = {
    {FolderLabelId, "label"},          {AccountComboId, "account list"}, {SkipCheckId, "check box"},
    {BackupButtonId, "backup button"}, {RestoreButtonId, "restore button"}, {HintLabelId, "hint"},
};

struct Drawn {
    UINT codePage = 0;
    Screen screen;
    RECT frame = {};
    std::vector<std::pair<std::string, RECT>> areas;  // the caption and each control, on the screen
    std::vector<std::pair<std::wstring, std::wstring>> texts;  // read back, and as made
};

std::wstring Widened(const std::string& text)
{
    int length = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    std::vector<wchar_t> wide(length > 0 ? length : 1, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), length);
    return wide.data();
}

std::wstring BesideThisProgram(const wchar_t* name)
{
    wchar_t path[MAX_PATH] = {};
    std::wstring full(path, GetModuleFileNameW(nullptr, path, MAX_PATH));
    return full.substr(0, full.find_last_of(L'\\') + 1) + name;
}

// A Windows program started from this one shares its Unix locale, whatever its environment says:
// the program is started by a Unix shell given the locale, through Wine's loader. Its window is
// then found by its class.
bool StartUnderLocale(const CodePage& page)
{
    wchar_t loader[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"WINELOADER", loader, MAX_PATH)) return false;
    std::wstring command = L"/bin/sh -c \"exec \\\"$0\\\" \\\"$1\\\"\" \"" + std::wstring(loader) + L"\" \"" +
                           BesideThisProgram(L"skin_codepage_window.exe") + L"\"";
    std::vector<std::wstring> extra = {L"LC_ALL=" + Widened(page.locale)};
    if (page.madeByTheBuild) extra.push_back(L"LOCPATH=" + Widened(BV_TEST_LOCALES));
    std::vector<wchar_t> environment;
    wchar_t* block = GetEnvironmentStringsW();
    for (const wchar_t* entry = block; *entry; entry += lstrlenW(entry) + 1) {
        if (_wcsnicmp(entry, L"LC_ALL=", 7) == 0 || _wcsnicmp(entry, L"LOCPATH=", 8) == 0) continue;
        environment.insert(environment.end(), entry, entry + lstrlenW(entry) + 1);
    }
    FreeEnvironmentStringsW(block);
    for (const std::wstring& entry : extra) environment.insert(environment.end(), entry.c_str(), entry.c_str() + entry.size() + 1);
    environment.push_back(L'\0');
    // Its own standard handles: a Unix program given the test's would share its output.
    SECURITY_ATTRIBUTES inherited = {sizeof inherited, nullptr, TRUE};
    HANDLE nothing = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited,
                                 OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nothing;
    PROCESS_INFORMATION process = {};
    std::vector<wchar_t> line(command.begin(), command.end());
    line.push_back(L'\0');
    BOOL started = CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT,
                                  environment.data(), nullptr, &startup, &process);
    CloseHandle(nothing);
    if (!started) return false;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return true;
}

// Starts the skinned wide sample window under the code page, pictures it in front and reads its
// texts back, then closes it.
::testing::AssertionResult DrawUnder(const CodePage& page, Drawn* drawn)
{
    if (!StartUnderLocale(page)) return ::testing::AssertionFailure() << "skin_codepage_window.exe did not start";
    HWND window = nullptr;
    bool ready = PumpUntil([&] {
        window = FindWindowA(kWideSampleClass, nullptr);
        return window && GetPropW(window, kDrawnUnderProperty) != nullptr;
    }, kWait);
    if (!ready) return ::testing::AssertionFailure() << "no skinned window showed";
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    drawn->codePage = static_cast<UINT>(reinterpret_cast<UINT_PTR>(GetPropW(window, kDrawnUnderProperty)));
    // The caption's look depends on whether the window is active.
    if (!BringToFront(window) || !CaptureScreen(std::string("codepage-") + page.locale, &drawn->screen, window))
        result = ::testing::AssertionFailure() << "the window could not be pictured in front";
    drawn->frame = ScreenRect(window);
    POINT client = {0, 0};
    ClientToScreen(window, &client);
    drawn->areas.push_back({"caption", RECT{drawn->frame.left, drawn->frame.top, drawn->frame.right, client.y}});
    drawn->texts.push_back({WideText(window), kWideSampleTitle});
    for (const Control& c : kControls) {
        HWND control = GetDlgItem(window, c.id);
        drawn->areas.push_back({c.name, ScreenRect(control)});
        if (c.id == AccountComboId) drawn->texts.push_back({SelectedItem(control), kWideSampleItem});
        else drawn->texts.push_back({WideText(control), SampleText(c.id)});
    }
    PostMessageW(window, WM_CLOSE, 0, 0);
    DWORD code = 1;
    bool ended = process && WaitForSingleObject(process, kWait) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code);
    if (process) {
        if (!ended) TerminateProcess(process, 1);
        CloseHandle(process);
    }
    if (!ended) return ::testing::AssertionFailure() << "skin_codepage_window.exe did not end";
    if (result && code != 0) return ::testing::AssertionFailure() << "skin_codepage_window.exe ended with " << code;
    return result;
}

TEST(SkinCodePages, AWindowOfWideTextsLooksAndReadsTheSameUnderEveryCodePage)
{
    ASSERT_TRUE(ParkPointer());
    Drawn chinese;
    for (const CodePage& page : kCodePages) {
        SCOPED_TRACE(page.name);
        Drawn drawn;
        ASSERT_TRUE(DrawUnder(page, &drawn));
        ASSERT_EQ(drawn.codePage, page.expected) << "the program ran under another code page";
        for (const auto& text : drawn.texts) EXPECT_EQ(text.first, text.second);
        if (page.expected == 936) {
            // Letters to compare: the label's black and the hint's red, as the window asks.
            const RECT& label = drawn.areas[1].second;
            const RECT& hint = drawn.areas.back().second;
            EXPECT_GT(CountNear(drawn.screen, label, RGB(0, 0, 0), 60), 15);
            EXPECT_GT(CountNear(drawn.screen, hint, kHintRed, 40), 100);
            chinese = drawn;
            continue;
        }
        ASSERT_TRUE(EqualRect(&drawn.frame, &chinese.frame)) << "the window is not where it was";
        for (const auto& area : drawn.areas)
            EXPECT_EQ(DifferingShare(chinese.screen, drawn.screen, area.second), 0.0) << area.first;
    }
}

}  // namespace
