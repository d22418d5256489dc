// The small window a running job shows: the job's title as its caption, the step in words, a bar
// in the skin's colours and Cancel. One at a time, made and driven on the GUI thread.
#pragma once
#include <cstdint>
#include "sys/sys_job.h"
#include "sys/sys_text.h"

// What the job last reported, as the window shows it.
struct JobReport {
    bool started;   // a step has been entered
    JobStep step;
    uint64_t done;
    uint64_t total;  // 0: how far the step is cannot be told, and the bar just moves
    bool canStop;    // Cancel is offered
};

Text JobStepText(JobStep step);  // the step in words, as the window shows it

// Made hidden: owned by owner (an HWND) and centred over it, or with no owner on its own, with a
// taskbar button, centred on the screen. onCancel runs for Cancel and for the window's close box.
void OpenProgressWindow(const Text& title, void* owner, void (*onCancel)());
// Shows the report, and the window itself the first time; nothing when no window was made.
void UpdateProgressWindow(const JobReport& report);
void CloseProgressWindow();
