/*
 * Sets up a scratch machine for the program's tests: registry entries and folders that make an
 * installation and the archivers findable, plus helpers that start the built program, wait for its
 * exit code and pick a control by id. The registry guards are constructed with the machine, before
 * any Record call writes under their keys.
 */
#include "app_fixture.h"
#include <gtest/gtest.h>

const char* const kMainWindowClass = "BrinkvaleMain";
const char* const kMessageTitle = "信息：";
const char* const kNoArchiverMessage =
    "您没有安装winrar压缩、360压缩或者7-Zip压缩软件，无法使用本软件，请安装后再使用本软件。";
const char* const kNoQqMessage = "软件没有找到您的QQ安装目录，请安装最新版QQ后重启本软件。";

namespace {
const char* const kQqKey = "SOFTWARE\\Tencent\\QQ2009";
const char* const kWinRarKey = "Software\\WinRAR SFX";
const char* const kWinRarValue = "C%%Program Files%WinRAR";
const char* const kZip360Key = "360zip";
}  // namespace

RecordedMachine::RecordedMachine(const std::string& prefix)
    : scratch_(prefix),
      qq_(HKEY_LOCAL_MACHINE, kQqKey),
      winRar_(HKEY_CURRENT_USER, kWinRarKey),
      zip360_(HKEY_CLASSES_ROOT, kZip360Key)
{
}

RecordedMachine::~RecordedMachine() = default;

std::string RecordedMachine::RecordQq(const std::vector<std::string>& accounts)
{
    // The Users folder is made even when there are no accounts, and each account gets an Image
    // folder below it. The install path then goes into the Install value.
    std::string install = scratch_ / "QQ";
    MakeFolders(install + "\\Users");
    for (const std::string& account : accounts) MakeFolders(install + "\\Users\\" + account + "\\Image");
    SetRegistryString(HKEY_LOCAL_MACHINE, kQqKey, "Install", install);
    return install;
}

void RecordedMachine::RecordWinRar()
{
    std::string folder = scratch_ / "WinRAR";
    MakeFolders(folder);
    // An archiver counts only with its program there; these tests never run it.
    WriteFileBytes(folder + "\\WinRAR.exe", "");
    SetRegistryString(HKEY_CURRENT_USER, kWinRarKey, kWinRarValue, folder);
}

void RecordedMachine::Record360Zip()
{
    std::string program = scratch_ / "360zip.exe";
    WriteFileBytes(program, "");
    // The key's default value holds the program path followed by icon index 0.
    SetRegistryString(HKEY_CLASSES_ROOT, std::string(kZip360Key) + "\\DefaultIcon", "", program + ",0");
}

Program StartBuilt(const std::string& exe, const std::string& arguments,
                   const std::vector<std::string>& environment)
{
    // The path is quoted so that a space in it survives, and the program runs in the build's
    // binary folder.
    std::string line = "\"" + BinPath(exe) + "\"";
    if (!arguments.empty()) line += " " + arguments;
    Program program = StartProgram(line, BinDir(), environment);
    EXPECT_TRUE(program.process) << "could not start " << line;
    return program;
}

long ExitCodeWithin(Program& program, DWORD timeoutMs)
{
    DWORD code = 0;
    // On timeout the program is left open, so that ProgramGuard can still end it.
    if (!WaitForExit(program, timeoutMs, &code)) return -2;
    CloseProgram(program);
    // The code passes through int, so 0xFFFFFFFF reads as -1.
    return static_cast<long>(static_cast<int>(code));
}

const ControlInfo* ControlWithId(const std::vector<ControlInfo>& controls, int id)
{
    for (const ControlInfo& control : controls)
        if (control.id == id) return &control;
    return nullptr;
}
