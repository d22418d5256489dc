// A window of the test's own with the main window's kinds of controls, places and colours, so
// the engine can be tried in-process: label, edit, drop-down list, check box, buttons, red hint.
#pragma once
#include <windows.h>

enum SampleId { FolderLabelId = 1, FolderEditId, AccountComboId, SkipCheckId, BackupButtonId, RestoreButtonId,
                HintLabelId };

struct SampleWindow {
    HWND window = nullptr;
    HWND label = nullptr, edit = nullptr, combo = nullptr, check = nullptr, backup = nullptr, restore = nullptr,
         hint = nullptr;
};

// How the window and its controls are made: Ansi as the program made them so far (the texts in
// the code page), Wide through the W calls with UTF-16 texts, a Chinese title and item, and one
// font whatever the code page, so that the window looks the same under every code page.
enum class SampleTexts { Ansi, Wide };

const COLORREF kHintRed = RGB(255, 0, 0);
extern const char kAnsiSampleClass[];
extern const char kWideSampleClass[];
extern const wchar_t kWideSampleTitle[];
extern const wchar_t kWideSampleItem[];  // the wide window's first item, the one selected

// Shown and sent to the foreground, at a fixed place.
SampleWindow CreateSampleWindow(SampleTexts texts = SampleTexts::Ansi);
const wchar_t* SampleText(int id);  // the text a control was made with
int ClicksOf(int id);               // BN_CLICKED notices the window received for that control
void ResetClicks();
bool SampleWindowDestroyed();
void SetHintColour(COLORREF colour);  // what the window answers for the hint from now on (red when made)

// Handles this thread's messages until the condition holds or the time is up.
template <class Condition>
bool PumpUntil(Condition condition, DWORD timeoutMs)
{
    DWORD start = GetTickCount();
    for (;;) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (condition()) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}
void PumpPending();  // the messages already queued
