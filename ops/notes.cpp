/*
 * Turns "name=value" lines into UTF-8 bytes and back, and reads or writes them as whole files.
 * ParseNote splits the text at each "\n", drops a trailing "\r", and keeps only lines with a name
 * before their first "=". NoteValue then picks from the parsed lines.
 */
#include "ops/notes.h"

#include "sys/sys_codepage.h"
#include "sys/sys_file_io.h"

Bytes NoteText(const NoteLines& lines)
{
    Text text;
    for (const auto& line : lines) text += line.first + L"=" + line.second + L"\r\n";
    return TextForFile(text);
}

NoteLines ParseNote(const Bytes& bytes)
{
    const Text text = TextFromFile(bytes);
    NoteLines lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(L'\n', at);
        if (end == Text::npos) end = text.size();
        Text line = text.substr(at, end - at);
        if (!line.empty() && line.back() == L'\r') line.pop_back();
        size_t equals = line.find(L'=');
        // Split at the first "=": "a=b=c" gives name "a" and value "b=c"; "=x" has an empty name
        // and is dropped.
        if (equals != Text::npos && equals > 0) lines.emplace_back(line.substr(0, equals), line.substr(equals + 1));
        at = end + 1;
    }
    return lines;
}

Text NoteValue(const NoteLines& lines, const wchar_t* name)
{
    Text value;
    for (const auto& line : lines)
        if (line.first == name) value = line.second;
    return value;
}

SysStatus WriteNote(const WidePath& path, const NoteLines& lines) { return WriteFileWhole(path, NoteText(lines)); }

SysStatus ReadNote(const WidePath& path, NoteLines* lines)
{
    Bytes text;
    SysStatus read = ReadSmallFile(path, &text);
    *lines = read ? ParseNote(text) : NoteLines();
    return read;
}

bool PathFromNote(const Text& value, WidePath* path)
{
    *path = value;
    return !value.empty();
}

Bytes TextForFile(const Text& text) { return WideToUtf8(text); }

Text TextFromFile(const Bytes& bytes)
{
    Text text;
    // Bytes that happen to form valid UTF-8 are taken as UTF-8 even when they were written in the
    // ANSI code page.
    if (Utf8ToWide(bytes, &text)) return text;
    CodePageToWide(0, bytes, &text);  // CP_ACP
    return text;
}
