// 7-Zip: found through its own registry values or its file manager's App Paths entry, run unseen
// with its output read for how far it is, what it could not read and what went wrong.
#include "archiver/archiver.h"
#include "sys/sys_codepage.h"
#include "sys/sys_console.h"
#include "sys/sys_files.h"
#include "sys/sys_registry.h"

static const char* const kNone = "无";
static const char* const kSevenZipKey = "Software\\7-Zip\\";
static const char* const kFileManagerAppPath = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\7zFM.exe\\";

static Text Unquoted(const Text& text)
{
    Text trimmed = TrimText(text);
    if (trimmed.size() >= 2 && trimmed.front() == '"' && trimmed.back() == '"')
        return trimmed.substr(1, trimmed.size() - 2);
    return trimmed;
}

static Text ProgramInFolder(const Text& folder)
{
    if (folder.empty()) return Text();
    return JoinTexts(folder, folder.back() == '\\' ? "" : "\\", "7z.exe");
}

Text SevenZipProgram(const std::vector<Text>& folderValues, const std::vector<Text>& fileManagers,
                     bool (*programExists)(const Text& program))
{
    for (const Text& value : folderValues) {
        if (TextEquals(value, kNone)) continue;
        Text program = ProgramInFolder(Unquoted(value));
        if (!program.empty() && programExists(program)) return program;
    }
    for (const Text& value : fileManagers) {
        if (TextEquals(value, kNone)) continue;
        Text manager = Unquoted(value);
        int slash = FindTextReverse(manager, "\\");
        if (slash < 1) continue;
        Text program = ProgramInFolder(LeftText(manager, slash - 1));
        if (programExists(program)) return program;
    }
    return Text();
}

// A 64-bit 7-Zip writes its key in the 64-bit view, which a 32-bit program sees only on asking.
static Text FindSevenZipProgram()
{
    std::vector<Text> folders, managers;
    for (int root : {CurrentUser, LocalMachine})
        for (RegistryView view : {View64, View32})
            for (const char* value : {"Path", "Path64"})
                folders.push_back(ReadRegistryTextInView(root, JoinTexts(kSevenZipKey, value), kNone, view));
    for (int root : {LocalMachine, CurrentUser})
        for (RegistryView view : {View64, View32})
            managers.push_back(ReadRegistryTextInView(root, kFileManagerAppPath, kNone, view));
    return SevenZipProgram(folders, managers, ProgramFileExists);
}

bool IsSevenZipInstalled() { return !FindSevenZipProgram().empty(); }

static Text FolderName(const Text& folder)
{
    int slash = FindTextReverse(folder, "\\");
    return slash < 1 ? folder : MidText(folder, slash + 1, TextLength(folder) - slash);
}

// The switches that make its output what is read below: progress on the output stream, messages
// on the error stream, both in UTF-8, and nothing else.
static const char* const kOutputSwitches = " -sccUTF-8 -bso0 -bsp1 -bse2";

// An exclusion without "r" matches from the top of the packed folder only: "-x!12345\Image"
// leaves out 12345\Image and keeps 12345\Foo\Image.
Text SevenZipCompressCommand(const Text& program, const Text& source, const Text& target,
                             const std::vector<Text>& leftOut, unsigned ansiCodePage)
{
    Text line = JoinTexts("\"", program, "\" a -tzip -mcp=", std::to_string(ansiCodePage), kOutputSwitches);
    const Text folder = FolderName(source);
    for (const Text& excluded : leftOut) line = JoinTexts(line, " \"-x!", folder, "\\", excluded, "\"");
    return JoinTexts(line, " -- \"", ArchiveOf(target), "\" \"", source, "\"");
}

Text SevenZipExtractCommand(const Text& program, const Text& archive, const Text& destination)
{
    return JoinTexts("\"", program, "\" x -tzip -y", kOutputSwitches, " \"-o", destination, "\" -- \"", archive, "\"");
}

// The progress line is rewritten in place: "\r", blanks, then "NN%" and the file it is at.
int SevenZipPercent(const std::string& output)
{
    size_t end = output.size();
    while (end > 0) {
        size_t start = output.find_last_of("\r\n", end - 1);
        start = start == std::string::npos ? 0 : start + 1;
        size_t digits = output.find_first_not_of(' ', start);
        size_t sign = digits;
        while (sign < end && sign - digits < 3 && output[sign] >= '0' && output[sign] <= '9') ++sign;
        if (digits < sign && sign < end && output[sign] == '%') {
            int percent = std::stoi(output.substr(digits, sign - digits));
            if (percent <= 100) return percent;
        }
        end = start == 0 ? 0 : start - 1;
    }
    return -1;
}

static std::wstring FromUtf8(const std::string& text)
{
    std::wstring wide;
    if (Utf8ToWide(text, &wide)) return wide;
    AnsiToWide(text, &wide);
    return wide;
}

static std::vector<Text> Lines(const std::string& text)
{
    std::vector<Text> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos) end = text.size();
        Text line = TrimText(text.substr(start, end - start));
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// A file it cannot open is told as "WARNING: " and the system's reason, then the file's path.
std::wstring SevenZipWarnedFile(const std::string& errors)
{
    std::vector<Text> lines = Lines(errors);
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].compare(0, 9, "WARNING: ") == 0) return FromUtf8(lines[i + 1]);
    return std::wstring();
}

std::wstring SevenZipMessage(const std::string& errors)
{
    std::wstring message;
    for (const Text& line : Lines(errors)) message += (message.empty() ? L"" : L"\r\n") + FromUtf8(line);
    return message;
}

static ArchiverResult RunSevenZip(const Text& commandLine, const ProgramWait& wait)
{
    // Its figure can fall back near the end (98% then 42%, as its threads' shares are summed up
    // again): the bar shows the highest so far and never moves back.
    int highest = -1;
    ConsoleRun run = RunConsoleProgram(commandLine, wait, [&](const std::string& output) {
        int percent = SevenZipPercent(output);
        if (!wait.watch || percent <= highest) return;
        highest = percent;
        wait.watch->Progress(uint64_t(percent), 100);
    });
    ArchiverResult result;
    result.archiverFound = true;
    result.started = run.run.started;
    result.stopped = run.run.stopped;
    result.exitCode = run.run.exitCode;
    if (result.started && !result.stopped && result.exitCode != 0) {
        result.warnedFile = SevenZipWarnedFile(run.errors);
        result.says = SevenZipMessage(run.errors);
    }
    return result;
}

ArchiverResult CompressWithSevenZip(const Text& source, const Text& target, const std::vector<Text>& leftOut,
                                    const ProgramWait& wait)
{
    Text program = FindSevenZipProgram();
    // An archive already there would be added to, not replaced.
    RemoveFile(ArchiveOf(target));
    return RunSevenZip(SevenZipCompressCommand(program, source, target, leftOut, AnsiCodePage()), wait);
}

ArchiverResult ExtractWithSevenZip(const Text& archive, const Text& destination, const ProgramWait& wait)
{
    return RunSevenZip(SevenZipExtractCommand(FindSevenZipProgram(), archive, destination), wait);
}
