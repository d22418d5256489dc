#include "ops/notes.h"

#include "sys/sys_codepage.h"
#include "sys/sys_file_io.h"

Text NoteText(const NoteLines& lines)
{
    Text text;
    for (const auto& line : lines) text += line.first + "=" + line.second + "\r\n";
    return text;
}

NoteLines ParseNote(const Text& text)
{
    NoteLines lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == Text::npos) end = text.size();
        Text line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t equals = line.find('=');
        if (equals != Text::npos && equals > 0) lines.emplace_back(line.substr(0, equals), line.substr(equals + 1));
        at = end + 1;
    }
    return lines;
}

Text NoteValue(const NoteLines& lines, const char* name)
{
    Text value;
    for (const auto& line : lines)
        if (line.first == name) value = line.second;
    return value;
}

SysStatus WriteNote(const WidePath& path, const NoteLines& lines) { return WriteFileWhole(path, NoteText(lines)); }

SysStatus ReadNote(const WidePath& path, NoteLines* lines)
{
    Text text;
    SysStatus read = ReadSmallFile(path, &text);
    *lines = read ? ParseNote(text) : NoteLines();
    return read;
}

Text PathForNote(const WidePath& path) { return WideToUtf8(path); }

bool PathFromNote(const Text& value, WidePath* path) { return !value.empty() && Utf8ToWide(value, path); }
