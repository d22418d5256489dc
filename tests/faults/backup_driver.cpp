// Drives a backup through the program's window in a Wine prefix the test cannot see into: starts
// the program, clicks Backup, names the file in the Save dialog and agrees to replace the earlier
// one, then stays until the test cuts the power.
//   faults_backup_driver.exe PROGRAM BACKUP-FILE
#include <windows.h>

#include <string>

#include "driver/driver.h"

int main(int argc, char** argv)
{
    if (argc < 3) return 2;
    Program program = StartProgram(std::string("\"") + argv[1] + "\"");
    HWND window = WaitForWindow(program.pid, nullptr, "Brinkvale", 60000);
    if (!window) return 3;
    for (const ControlInfo& control : ListControls(window))
        if (control.text == "备份数据" && WaitForEnabled(control.hwnd, 60000)) ClickButton(control.hwnd);
    if (!AnswerFileDialog(program.pid, argv[2], 60000)) return 4;
    MessageBoxInfo box;
    if (WaitForMessageBox(program.pid, 20000, &box) && !box.buttons.empty() && box.buttons[0].find("是") == 0)
        PressDialogButton(box.hwnd, IDYES);
    DWORD code = 0;
    WaitForExit(program, INFINITE, &code);
    return 0;
}
