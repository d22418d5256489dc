// The program's own small files (a swap's journal, a kept copy's note, what a run made outside its
// folder): "name=value" lines, read and written here alone. Paths in them are UTF-8.
#pragma once
#include <string>
#include <utility>
#include <vector>
#include "sys/sys_status.h"
#include "sys/sys_text.h"
#include "sys/sys_wide_path.h"

using NoteLines = std::vector<std::pair<Text, Text>>;  // in their order; a name may come again

Text NoteText(const NoteLines& lines);
NoteLines ParseNote(const Text& text);  // lines without "=" are left out
Text NoteValue(const NoteLines& lines, const char* name);  // the last line of that name; empty when none

// Written whole and flushed to disk before the call returns; read whole.
SysStatus WriteNote(const WidePath& path, const NoteLines& lines);
SysStatus ReadNote(const WidePath& path, NoteLines* lines);

Text PathForNote(const WidePath& path);  // UTF-8
bool PathFromNote(const Text& value, WidePath* path);
