/*
 * Builds a scratch folder holding a copy of the program, beside fake QQ and WinRAR installs
 * recorded in the registry. Start launches the copy and waits for its main window; Close asks it
 * to close and reports whether it exited cleanly.
 */
#include "program_start.h"
#include <gtest/gtest.h>

ProgramFolder::ProgramFolder() : folder_(scratch_ / "Brink Tools")
{
    MakeFolders(folder_);
    MakeFolders(scratch_ / "QQ\\Users\\10001");
    MakeFolders(scratch_ / "WinRAR");
    // A recorded archiver whose program file is gone counts as not installed.
    WriteFileBytes(scratch_ / "WinRAR\\WinRAR.exe", "");
    SetRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tencent\\QQ2009", "Install", scratch_ / "QQ");
    SetRegistryString(HKEY_CURRENT_USER, "Software\\WinRAR SFX", "C%%Program Files%WinRAR", scratch_ / "WinRAR");
    CopyFileA(BinPath("brinkvale.exe").c_str(), exe().c_str(), FALSE);
}

HWND ProgramFolder::Start()
{
    // The quotes keep the path whole, since the folder name "Brink Tools" holds a space.
    program = StartProgram("\"" + exe() + "\"", folder_);
    if (!program.process) return nullptr;
    return WaitForWindow(program.pid, "BrinkvaleMain", "Brinkvale", 20000);
}

bool ProgramFolder::Close()
{
    HWND window = FindProcessWindow(program.pid, "BrinkvaleMain", nullptr);
    if (window) PostMessageA(window, WM_CLOSE, 0, 0);
    DWORD code = 1;
    bool ended = WaitForExit(program, 20000, &code);
    // A program that did not end in time is killed, so no process outlives the test.
    if (!ended) KillProgram(program);
    else CloseProgram(program);
    return ended && code == 0;
}
