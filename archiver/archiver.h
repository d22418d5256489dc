// Finding the installed archiver in the registry (WinRAR, else 360zip, else 7-Zip), building its
// command lines, and running them to their end; the caller learns whether the job ran and how.
#pragma once
#include <cstdint>
#include <string>
#include <vector>
#include "sys/sys_files.h"
#include "sys/sys_text.h"

struct ArchiverResult {
    bool archiverFound = false;  // a program path was known from the registry
    bool started = false;        // its process could be created
    bool stopped = false;        // it was ended because the user asked the job to stop
    uint32_t exitCode = 0;
    std::wstring warnedFile;     // 7-Zip: the first file it warned of (one it could not read), as it named it
    std::wstring says;           // 7-Zip: its own words on what went wrong
    bool Succeeded() const { return archiverFound && started && !stopped && exitCode == 0; }
};

bool IsWinRarInstalled();
bool Is360ZipInstalled();
bool IsSevenZipInstalled();

enum class ArchiverKind { None, WinRar, Zip360, SevenZip };
// The archiver the jobs use now: WinRAR first, then 360zip, then 7-Zip.
ArchiverKind ChosenArchiver();
// 7-Zip leaves folders out of a packing by itself; the others are given a copy without them.
inline bool LeavesFoldersOut(ArchiverKind kind) { return kind == ArchiverKind::SevenZip; }

// The archive CompressFolder writes for a target: the target followed by ".zip".
Text ArchiveOf(const Text& target);

// Packs source (a folder without a final "\") into ArchiveOf(target). A job waits through wait:
// it can stop the archiver and measure how far it is (7-Zip's own figures go to its watch instead).
ArchiverResult CompressFolder(const Text& source, const Text& target, const ProgramWait& wait = ProgramWait());
// The same with the archiver chosen by the caller, which runs only while it is still installed;
// leftOut (folders below source, as "nt_qq\nt_data\Pic") only for one that LeavesFoldersOut.
ArchiverResult CompressFolderWith(ArchiverKind kind, const Text& source, const Text& target,
                                  const std::vector<Text>& leftOut, const ProgramWait& wait);
// Unpacks archive below destination.
ArchiverResult ExtractArchive(const Text& archive, const Text& destination, const ProgramWait& wait = ProgramWait());

ArchiverResult CompressWithWinRar(const Text& source, const Text& target, const ProgramWait& wait);
ArchiverResult CompressWith360Zip(const Text& source, const Text& target, const ProgramWait& wait);
ArchiverResult ExtractWithWinRar(const Text& archive, const Text& destination, const ProgramWait& wait);
ArchiverResult ExtractWith360Zip(const Text& archive, const Text& destination, const ProgramWait& wait);
ArchiverResult CompressWithSevenZip(const Text& source, const Text& target, const std::vector<Text>& leftOut,
                                    const ProgramWait& wait);
ArchiverResult ExtractWithSevenZip(const Text& archive, const Text& destination, const ProgramWait& wait);

// The command lines themselves, from the registry values as read ("无" for a value not there).
Text WinRarProgramPath(const Text& winRarValue);
// WinRAR's program from this user's folder value, else from the machine's App Paths entry (64-bit
// view, then 32-bit; a full path, quotes allowed): the first of them whose program file exists;
// empty when none does. A value whose program is gone is an uninstalled WinRAR's leftover.
Text WinRarProgram(const Text& folderValue, const Text& appPath64, const Text& appPath32,
                   bool (*programExists)(const Text& program));
Text Zip360ProgramPath(const Text& zip360Value);
bool ProgramFileExists(const Text& program);  // a file (not a folder) at that path, quotes ignored
Text WinRarCompressCommand(const Text& program, const Text& source, const Text& target);
Text Zip360CompressCommand(const Text& program, const Text& source, const Text& target);
// WinRAR reads its destination as a folder only when it ends with "\"; 360zip takes it as it is.
Text WinRarDestination(const Text& destination);
Text WinRarExtractCommand(const Text& program, const Text& archive, const Text& destination);
Text Zip360ExtractCommand(const Text& program, const Text& archive, const Text& destination);

// 7-Zip records its folder as the values Path and Path64 of "Software\7-Zip" (per user and per
// machine, in the registry view of its own bitness), and its file manager under App Paths. The
// program is 7z.exe in the first of those folders where it exists; empty when there is none.
// folderValues and fileManagers as read ("无" for a value not there), in the order to try them.
Text SevenZipProgram(const std::vector<Text>& folderValues, const std::vector<Text>& fileManagers,
                     bool (*programExists)(const Text& program));
// Zip, the folder's own name first in every entry (no -r: it would also take same-named folders
// deeper down), names nameCodePage lacks in UTF-8 with the flag, progress on the output.
// leftOut: folders below source, each left out there only, not where its name recurs deeper.
Text SevenZipCompressCommand(const Text& program, const Text& source, const Text& target,
                             const std::vector<Text>& leftOut, unsigned nameCodePage);
Text SevenZipExtractCommand(const Text& program, const Text& archive, const Text& destination);
// What 7-Zip's output and error streams (UTF-8) tell: how far it is (-1 before its first figure),
// the first file it warned of, and its messages, one line each.
int SevenZipPercent(const Bytes& output);
std::wstring SevenZipWarnedFile(const Bytes& errors);
std::wstring SevenZipMessage(const Bytes& errors);
