// The one window: its controls as the logic sees them, its loading and the program's message
// loop; a click on either button runs its handler with both buttons disabled, and while a job
// runs the window takes no new choices and asks before it closes while the job can still stop.
#pragma once
#include "qq/data_root.h"
#include "sys/sys_text.h"

void SetFolderText(const Text& text);
int AddAccountItem(const Text& text);  // 0-based position, -1 when refused
void SetAccountSelection(int index);   // clamped; -1 clears
int GetAccountSelection();             // -1 when nothing is selected
Text SelectedAccountText();            // the selected item's text; empty when nothing is selected
void ClearAccountItems();
bool IsSkipPicturesChecked();

// Creates the window and its controls hidden, runs the creation event, then shows the window. The
// window holds data (the caller's, which outlives it) and hands it to its buttons' handlers.
// A window that cannot be created is a fatal run-time error.
void LoadMainWindow(DataFolder& data, void (*onCreated)(DataFolder& data));
void* MainWindowHandle();  // the HWND, or null once destroyed
// Runs until the window has been destroyed; the value the loop was asked to end with.
int RunMessageLoop();
struct tagMSG;
// One message as the loop handles it: the window's own keys (Esc closes, Tab moves between the
// controls), anything else translated and dispatched.
void DispatchProgramMessage(const tagMSG& message);
// While a job runs the buttons and the account box are disabled; afterwards enabled again (the
// buttons only once the click's handler that ran the job has ended).
void ShowJobRunning(bool running);
// True once the window is to close after the job: the user agreed to stop it, or closed the window
// while it ran past the point of stopping. The handler that ran the job still tells how it ended
// (a stopped job has nothing to tell) and starts nothing else.
bool IsClosingAfterJob();
