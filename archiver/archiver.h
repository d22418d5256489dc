// Finding the installed archiver in the registry, building its four command lines, and running
// them to their end; the caller learns whether the job ran and how the archiver exited.
#pragma once
#include <cstdint>
#include "sys/sys_files.h"
#include "sys/sys_text.h"

struct ArchiverResult {
    bool archiverFound = false;  // a program path was known from the registry
    bool started = false;        // its process could be created
    bool stopped = false;        // it was ended because the user asked the job to stop
    uint32_t exitCode = 0;
    bool Succeeded() const { return archiverFound && started && !stopped && exitCode == 0; }
};

bool IsWinRarInstalled();
bool Is360ZipInstalled();

// The archive CompressFolder writes for a target: the target followed by ".zip".
Text ArchiveOf(const Text& target);

// Packs source (a folder without a final "\") into ArchiveOf(target). A job waits through wait:
// it can stop the archiver and measure how far it is.
ArchiverResult CompressFolder(const Text& source, const Text& target, const ProgramWait& wait = ProgramWait());
// Unpacks archive below destination.
ArchiverResult ExtractArchive(const Text& archive, const Text& destination, const ProgramWait& wait = ProgramWait());

ArchiverResult CompressWithWinRar(const Text& source, const Text& target, const ProgramWait& wait);
ArchiverResult CompressWith360Zip(const Text& source, const Text& target, const ProgramWait& wait);
ArchiverResult ExtractWithWinRar(const Text& archive, const Text& destination, const ProgramWait& wait);
ArchiverResult ExtractWith360Zip(const Text& archive, const Text& destination, const ProgramWait& wait);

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
