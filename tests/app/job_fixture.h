// The job host started with a scripted job, watched through the file it records the job's events
// in and through its windows: the main window, the progress window and its parts.
#pragma once
#include <string>
#include <vector>
#include "app_fixture.h"

// A question of the program's own: its message box with OK and Cancel, the program's title, no icon.
void ExpectProgramQuestion(const MessageBoxInfo& box, const std::string& text);

extern const char* const kProgressClass;
extern const char* const kStopAndCloseQuestion;
const DWORD kWait = 30000;
enum { AccountComboId = 104, BackupButtonId = 106, RestoreButtonId = 107 };

class JobHost {
public:
    // app_job_host.exe in mode "window" or "hidden", for a job of that kind (backup, restore,
    // undo) with those actions; see job_host.cpp.
    JobHost(const char* mode, const char* kind, const std::vector<std::string>& actions);
    std::string Record() const;
    bool HasLine(const std::string& line) const;
    bool WaitForLine(const std::string& line, DWORD timeoutMs = kWait) const;
    HWND WaitForMain() const;
    HWND Progress() const;  // the visible progress window, or null
    HWND WaitForProgress(DWORD timeoutMs = kWait) const;
    void Release() const;  // a job held by the action "hold" goes on

    Program program;

private:
    ScratchDir scratch_{"app-job"};
    std::string record_;
    ProgramGuard guard_{program};
};

struct ProgressParts {
    HWND label = nullptr;
    HWND bar = nullptr;
    HWND cancel = nullptr;
};
ProgressParts PartsOf(HWND progress);

bool IsDisabled(HWND window);
// A colour of the skin as its source (res/skin/brinkvale.skin) gives it: "colour NAME RRGGBB".
COLORREF SkinSourceColour(const std::string& name);
