// The program's own small files (a swap's journal, a kept copy's note, what a run made outside its
// folder): "name=value" lines in UTF-8, read and written here alone.
#pragma once
#include <string>
#include <utility>
#include <vector>
#include "sys/sys_status.h"
#include "sys/sys_text.h"
#include "sys/sys_wide_path.h"

using NoteLines = std::vector<std::pair<Text, Text>>;  // in their order; a name may come again

Bytes NoteText(const NoteLines& lines);
NoteLines ParseNote(const Bytes& text);  // lines without "=" are left out
Text NoteValue(const NoteLines& lines, const wchar_t* name);  // the last line of that name; empty when none

// Written whole and flushed to disk before the call returns; read whole.
SysStatus WriteNote(const WidePath& path, const NoteLines& lines);
SysStatus ReadNote(const WidePath& path, NoteLines* lines);

// A value read from a note that names a path: false for an empty one.
bool PathFromNote(const Text& value, WidePath* path);
// A text the program keeps in a file of its own: UTF-8; read back in the ANSI code page when it is
// not UTF-8, as earlier builds wrote the account and backup names there.
Bytes TextForFile(const Text& text);
Text TextFromFile(const Bytes& bytes);
