// WinRAR first, 360zip second, 7-Zip third (its own file): found in the registry on every call.
#include "archiver/archiver.h"
#include "sys/sys_file_io.h"
#include "sys/sys_files.h"
#include "sys/sys_registry.h"

static const wchar_t* const kNone = L"无";
static const wchar_t* const kWinRarPath = L"Software\\WinRAR SFX\\C%%Program Files%WinRAR";
static const wchar_t* const kZip360Path = L"360zip\\DefaultIcon\\";
// Written by WinRAR's installer for the whole machine, in the view of its own bitness.
static const wchar_t* const kWinRarAppPath = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\WinRAR.exe\\";

static Text Unquoted(const Text& program)
{
    if (program.size() >= 2 && program.front() == L'"' && program.back() == L'"') return program.substr(1, program.size() - 2);
    return program;
}

static Text ReadZip360Value() { return ReadRegistryText(ClassesRoot, kZip360Path, kNone); }

static Text FindWinRarProgram()
{
    return WinRarProgram(ReadRegistryText(CurrentUser, kWinRarPath, kNone),
                         ReadRegistryTextInView(LocalMachine, kWinRarAppPath, kNone, View64),
                         ReadRegistryTextInView(LocalMachine, kWinRarAppPath, kNone, View32), ProgramFileExists);
}

bool ProgramFileExists(const Text& program)
{
    Text path = Unquoted(program);
    return !path.empty() && FileSizeOf(FullPathOf(path)) >= 0;
}

bool IsWinRarInstalled() { return !FindWinRarProgram().empty(); }
// An icon location left behind by an uninstalled 360zip names a program that is gone.
bool Is360ZipInstalled()
{
    Text value = ReadZip360Value();
    return !TextEquals(value, kNone) && ProgramFileExists(Zip360ProgramPath(value));
}

Text WinRarProgramPath(const Text& winRarValue) { return JoinTexts(winRarValue, L"\\WinRAR.exe"); }

// The folder value exists only for a user who has run WinRAR (and its name holds the folder it
// was first installed to); App Paths is there for every user of the machine.
Text WinRarProgram(const Text& folderValue, const Text& appPath64, const Text& appPath32,
                   bool (*programExists)(const Text& program))
{
    if (!TextEquals(folderValue, kNone) && programExists(WinRarProgramPath(folderValue)))
        return WinRarProgramPath(folderValue);
    for (const Text* value : {&appPath64, &appPath32}) {
        if (TextEquals(*value, kNone)) continue;
        Text program = Unquoted(TrimText(*value));
        if (!program.empty() && programExists(program)) return program;
    }
    return Text();
}

// The value is an icon location, "program,index" or the program alone. The path is quoted so
// that a blank in it cannot make Windows start "C:\Program.exe" instead.
Text Zip360ProgramPath(const Text& zip360Value)
{
    int comma = FindText(zip360Value, L",");
    Text program = comma == -1 ? zip360Value : LeftText(zip360Value, comma - 1);
    if (program.empty() || program[0] == L'"') return program;
    return JoinTexts(L"\"", program, L"\"");
}

Text ArchiveOf(const Text& target) { return JoinTexts(target, L".zip"); }

Text WinRarCompressCommand(const Text& program, const Text& source, const Text& target)
{
    return JoinTexts(L"\"", program, L"\" a -ep1 -r -iext -- \"", ArchiveOf(target), L"\" \"", source, L"\"");
}

Text Zip360CompressCommand(const Text& program, const Text& source, const Text& target)
{
    return JoinTexts(program, L" -ar \"", source, L"\" \"", ArchiveOf(target), L"\"");
}

Text WinRarDestination(const Text& destination)
{
    if (FindText(destination, L"\\", TextLength(destination)) != -1) return destination;
    return JoinTexts(destination, L"\\");
}

Text WinRarExtractCommand(const Text& program, const Text& archive, const Text& destination)
{
    return JoinTexts(L"\"", program, L"\" x -iext -ow -ver -- \"", archive, L"\" \"", destination, L"\"");
}

Text Zip360ExtractCommand(const Text& program, const Text& archive, const Text& destination)
{
    return JoinTexts(program, L" -x \"", archive, L"\" \"", destination, L"\"");
}

static ArchiverResult RunArchiver(const Text& commandLine, const ProgramWait& wait)
{
    ProgramRun run = RunProgram(commandLine, wait);
    ArchiverResult result;
    result.archiverFound = true;
    result.started = run.Started();
    result.stopped = run.stopped;
    result.exitCode = run.exitCode;
    return result;
}

ArchiverResult CompressWithWinRar(const Text& source, const Text& target, const ProgramWait& wait)
{
    Text program = FindWinRarProgram();
    RemoveFileName(FullPathOf(ArchiveOf(target)));
    return RunArchiver(WinRarCompressCommand(program, source, target), wait);
}

ArchiverResult CompressWith360Zip(const Text& source, const Text& target, const ProgramWait& wait)
{
    Text program = Zip360ProgramPath(ReadZip360Value());
    RemoveFileName(FullPathOf(ArchiveOf(target)));
    return RunArchiver(Zip360CompressCommand(program, source, target), wait);
}

ArchiverResult ExtractWithWinRar(const Text& archive, const Text& destination, const ProgramWait& wait)
{
    Text program = FindWinRarProgram();
    return RunArchiver(WinRarExtractCommand(program, archive, WinRarDestination(destination)), wait);
}

ArchiverResult ExtractWith360Zip(const Text& archive, const Text& destination, const ProgramWait& wait)
{
    Text program = Zip360ProgramPath(ReadZip360Value());
    return RunArchiver(Zip360ExtractCommand(program, archive, destination), wait);
}

ArchiverKind ChosenArchiver()
{
    if (IsWinRarInstalled()) return ArchiverKind::WinRar;
    if (Is360ZipInstalled()) return ArchiverKind::Zip360;
    if (IsSevenZipInstalled()) return ArchiverKind::SevenZip;
    return ArchiverKind::None;
}

// The registry may have changed since the caller chose: an archiver no longer there runs not, and
// folders to leave out never go to one that would pack them.
ArchiverResult CompressFolderWith(ArchiverKind kind, const Text& source, const Text& target,
                                  const std::vector<Text>& leftOut, const ProgramWait& wait)
{
    if (kind != ChosenArchiver() || (!leftOut.empty() && !LeavesFoldersOut(kind))) return ArchiverResult();
    switch (kind) {
    case ArchiverKind::WinRar: return CompressWithWinRar(source, target, wait);
    case ArchiverKind::Zip360: return CompressWith360Zip(source, target, wait);
    case ArchiverKind::SevenZip: return CompressWithSevenZip(source, target, leftOut, wait);
    case ArchiverKind::None: break;
    }
    return ArchiverResult();
}

ArchiverResult CompressFolder(const Text& source, const Text& target, const ProgramWait& wait)
{
    return CompressFolderWith(ChosenArchiver(), source, target, {}, wait);
}

ArchiverResult ExtractArchive(const Text& archive, const Text& destination, const ProgramWait& wait)
{
    switch (ChosenArchiver()) {
    case ArchiverKind::WinRar: return ExtractWithWinRar(archive, destination, wait);
    case ArchiverKind::Zip360: return ExtractWith360Zip(archive, destination, wait);
    case ArchiverKind::SevenZip: return ExtractWithSevenZip(archive, destination, wait);
    case ArchiverKind::None: break;
    }
    return ArchiverResult();
}
