// Shows the program's file dialog over the real main window, once per dialog argument, and
// writes what each returned:
//   app_file_dialog_host.exe RESULT-FILE open|save[:PROPOSED-NAME] ...
// RESULT-FILE gets one line per dialog: "1 " and the chosen path, or "0".
#include <windows.h>
#include <cstdio>
#include "app/file_dialog.h"
#include "app/main_window.h"
#include "sys/sys_codepage.h"
#include "sys/sys_exit.h"
#include "sys/sys_files.h"

static void NothingToFill(DataFolder&) {}

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int)
{
    InitProcess();
    TextList args = GetCommandLineArgs();
    if (ListCount(args) < 2) EndProgram(2);
    DataFolder data;
    LoadMainWindow(data, NothingToFill);
    Text results;
    for (int i = 2; i <= ListCount(args); ++i) {
        const Text& dialog = ListAt(args, i);
        int colon = FindText(dialog, L":");
        Text kind = colon == -1 ? dialog : LeftText(dialog, colon - 1);
        Text proposed = colon == -1 ? Text() : MidText(dialog, colon + 1, TextLength(dialog));
        Text chosen;
        bool accepted = AskForBackupFile(TextEquals(kind, L"open") ? Open : Save, proposed, &chosen);
        results += accepted ? JoinTexts(L"1 ", chosen, L"\n") : Text(L"0\n");
    }
    // In UTF-8, as the tests read it.
    if (FILE* file = _wfopen(ListAt(args, 1).c_str(), L"wb")) {
        std::fputs(WideToUtf8(results).c_str(), file);
        std::fclose(file);
    }
    EndProgram(0);
}
