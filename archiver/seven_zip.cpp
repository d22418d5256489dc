// 7-Zip: found through its own registry values or its file manager's App Paths entry, run unseen
// with its output read for how far it is, what it could not read and what went wrong.
#include "archiver/archiver.h"
#include "sys/sys_codepage.h"
#include "sys/sys_console.h"
#include "sys/sys_file_io.h"
#include "sys/sys_files.h"
#include "sys/sys_registry.h"

static const wchar_t* const kNone = L"无";
static const wchar_t* const kSevenZipKey = L"Software\\7-Zip\\";
static const wchar_t* const kFileManagerAppPath = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\7zFM.exe\\";

static Text Unquoted(const Text& text)
{
    Text trimmed = TrimText(text);
    if (trimmed.size() >= 2 && trimmed.front() == L'"' && trimmed.back() == L'"')
        return trimmed.substr(1, trimmed.size() - 2);
    return trimmed;
}

static Text ProgramInFolder(const Text& folder)
{
    if (folder.empty()) return Text();
    return JoinTexts(folder, folder.back() == L'\\' ? L"" : L"\\", L"7z.exe");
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
        int slash = FindTextReverse(manager, L"\\");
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
            for (const wchar_t* value : {L"Path", L"Path64"})
                folders.push_back(ReadRegistryTextInView(root, JoinTexts(kSevenZipKey, value), kNone, view));
    for (int root : {LocalMachine, CurrentUser})
        for (RegistryView view : {View64, View32})
            managers.push_back(ReadRegistryTextInView(root, kFileManagerAppPath, kNone, view));
    return SevenZipProgram(folders, managers, ProgramFileExists);
}

bool IsSevenZipInstalled() { return !FindSevenZipProgram().empty(); }

static Text FolderName(const Text& folder)
{
    int slash = FindTextReverse(folder, L"\\");
    return slash < 1 ? folder : MidText(folder, slash + 1, TextLength(folder) - slash);
}

// The switches that make its output what is read below: progress on the output stream, messages
// on the error stream, both in UTF-8, and nothing else.
static const wchar_t* const kOutputSwitches = L" -sccUTF-8 -bso0 -bsp1 -bse2";

// An exclusion without "r" matches from the top of the packed folder only: "-x!12345\Image"
// leaves out 12345\Image and keeps 12345\Foo\Image.
Text SevenZipCompressCommand(const Text& program, const Text& source, const Text& target,
                             const std::vector<Text>& leftOut, unsigned nameCodePage)
{
    Text line = JoinTexts(L"\"", program, L"\" a -tzip -mcp=", NumberText(nameCodePage), kOutputSwitches);
    const Text folder = FolderName(source);
    for (const Text& excluded : leftOut) line = JoinTexts(line, L" \"-x!", folder, L"\\", excluded, L"\"");
    return JoinTexts(line, L" -- \"", ArchiveOf(target), L"\" \"", source, L"\"");
}

Text SevenZipExtractCommand(const Text& program, const Text& archive, const Text& destination)
{
    return JoinTexts(L"\"", program, L"\" x -tzip -y", kOutputSwitches, L" \"-o", destination, L"\" -- \"", archive, L"\"");
}

// The progress line is rewritten in place: "\r", blanks, then "NN%" and the file it is at.
int SevenZipPercent(const Bytes& output)
{
    size_t end = output.size();
    while (end > 0) {
        size_t start = output.find_last_of("\r\n", end - 1);
        start = start == Bytes::npos ? 0 : start + 1;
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

// Its streams are UTF-8 (-scc); a line that is not is shown with stand-ins rather than dropped.
static Text FromUtf8(const Bytes& line)
{
    Text wide;
    if (Utf8ToWide(line, &wide)) return wide;
    for (unsigned char c : line) wide += c < 0x80 ? static_cast<wchar_t>(c) : L'\uFFFD';
    return wide;
}

// Its lines, trimmed, without the empty ones.
static std::vector<Text> Lines(const Bytes& text)
{
    std::vector<Text> lines;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == Bytes::npos) end = text.size();
        Text line = TrimText(FromUtf8(text.substr(start, end - start)));
        if (!line.empty()) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// A file it cannot open is told as "WARNING: " and the system's reason, then the file's path.
std::wstring SevenZipWarnedFile(const Bytes& errors)
{
    std::vector<Text> lines = Lines(errors);
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].compare(0, 9, L"WARNING: ") == 0) return lines[i + 1];
    return std::wstring();
}

std::wstring SevenZipMessage(const Bytes& errors)
{
    std::wstring message;
    for (const Text& line : Lines(errors)) message += (message.empty() ? L"" : L"\r\n") + line;
    return message;
}

static ArchiverResult RunSevenZip(const Text& commandLine, const ProgramWait& wait)
{
    // Its figure can fall back near the end (98% then 42%, as its threads' shares are summed up
    // again): the bar shows the highest so far and never moves back.
    int highest = -1;
    ConsoleRun run = RunConsoleProgram(commandLine, wait, [&](const Bytes& output) {
        int percent = SevenZipPercent(output);
        if (!wait.watch || percent <= highest) return;
        highest = percent;
        wait.watch->Progress(uint64_t(percent), 100);
    });
    ArchiverResult result;
    result.archiverFound = true;
    result.started = run.run.Started();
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
    RemoveFileName(FullPathOf(ArchiveOf(target)));
    return RunSevenZip(SevenZipCompressCommand(program, source, target, leftOut, kZipNameCodePage), wait);
}

ArchiverResult ExtractWithSevenZip(const Text& archive, const Text& destination, const ProgramWait& wait)
{
    return RunSevenZip(SevenZipExtractCommand(FindSevenZipProgram(), archive, destination), wait);
}
