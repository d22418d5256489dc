/*
 * Helpers for tests that drive app_job_host.exe. The constructor starts the host with a record
 * file in its own scratch folder. The test then follows the job by polling that file for whole
 * lines, and lets a held job go on by creating the file's ".go" sibling. It also finds the
 * progress window, splits it into its controls by class, and reads expected colours from the skin
 * source.
 */
#include "job_fixture.h"
#include <gtest/gtest.h>
#include <sstream>

const char* const kProgressClass = "BrinkvaleProgress";
const char* const kStopAndCloseQuestion = "备份或还原正在进行中，确定要停止并关闭本软件吗？";

JobHost::JobHost(const char* mode, const char* kind, const std::vector<std::string>& actions)
    : record_(scratch_ / "record.txt")
{
    std::string arguments = "\"" + record_ + "\" " + mode + " " + kind;
    for (const std::string& action : actions) arguments += " \"" + action + "\"";
    program = StartBuilt("app_job_host.exe", arguments);
}

std::string JobHost::Record() const { return ReadFileBytes(record_); }

// Only the file's existence matters: the host's "hold" action polls for it, and its contents are
// never read.
void JobHost::Release() const { WriteFileBytes(record_ + ".go", ""); }

// The leading "\n" lets the first line match. The required trailing "\n" means a line still being
// written does not count, and "step 1" does not match "step 10".
bool JobHost::HasLine(const std::string& line) const { return ("\n" + Record()).find("\n" + line + "\n") != std::string::npos; }

bool JobHost::WaitForLine(const std::string& line, DWORD timeoutMs) const
{
    DWORD start = GetTickCount();
    while (!HasLine(line)) {
        // Unsigned subtraction keeps the elapsed time right across a tick-count wraparound.
        if (GetTickCount() - start >= timeoutMs) return false;
        Sleep(20);
    }
    return true;
}

HWND JobHost::WaitForMain() const { return WaitForWindow(program.pid, kMainWindowClass, nullptr, kWait); }

HWND JobHost::Progress() const { return FindProcessWindow(program.pid, kProgressClass, nullptr); }

HWND JobHost::WaitForProgress(DWORD timeoutMs) const
{
    return WaitForWindow(program.pid, kProgressClass, nullptr, timeoutMs);
}

ProgressParts PartsOf(HWND progress)
{
    ProgressParts parts;
    // If a class occurs more than once, the last control of that class found wins.
    for (const ControlInfo& control : ListControls(progress)) {
        if (control.className == "Static") parts.label = control.hwnd;
        if (control.className == "BrinkvaleProgressBar") parts.bar = control.hwnd;
        if (control.className == "Button") parts.cancel = control.hwnd;
    }
    return parts;
}

void ExpectProgramQuestion(const MessageBoxInfo& box, const std::string& text)
{
    EXPECT_EQ(box.title, kMessageTitle);
    EXPECT_EQ(box.text, text);
    EXPECT_EQ(box.buttons.size(), 2u);
    EXPECT_FALSE(box.hasIcon);
}

bool IsDisabled(HWND window) { return (GetWindowLongPtrA(window, GWL_STYLE) & WS_DISABLED) != 0; }

COLORREF SkinSourceColour(const std::string& name)
{
    std::istringstream source(ReadFileBytes(BV_SKIN_SOURCE));
    std::string line;
    while (std::getline(source, line)) {
        std::istringstream words(line);
        std::string word, entry, hex;
        if (words >> word >> entry >> hex && word == "colour" && entry == name) {
            // The text is in RRGGBB order, but COLORREF stores red in the low byte. So "1A2B3C"
            // gives RGB(0x1A, 0x2B, 0x3C), which is 0x003C2B1A.
            unsigned long rgb = std::stoul(hex, nullptr, 16);
            return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        }
    }
    // CLR_INVALID cannot match any real colour, so later comparisons fail too.
    ADD_FAILURE() << "no colour " << name << " in " << BV_SKIN_SOURCE;
    return CLR_INVALID;
}
