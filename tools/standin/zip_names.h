// Entry names as current archivers store and read them: the ANSI code page's bytes for a name that
// code page holds whole, else UTF-8 with the language encoding flag (general-purpose bit 11); on
// reading, an Info-ZIP Unicode Path field whose CRC matches the name wins over both. A stored name
// becomes a path below the destination only when it stays there.
#pragma once
#include <string>
#include "zip_records.h"

// The bytes name is stored as, and whether they are UTF-8 (the entry then carries kUtf8Flag):
// the ANSI bytes when every character goes to the ANSI code page and back unchanged, with no best
// fit and no default character. False when name is not valid UTF-16 (an unpaired surrogate).
bool EncodeEntryName(const std::wstring& name, std::string* bytes, bool* utf8);
// The entry's name in UTF-16: the Unicode Path field's, else UTF-8 when the entry has kUtf8Flag,
// else the ANSI code page's. False when the UTF-8 is malformed.
bool DecodeEntryName(const ZipEntry& e, std::wstring* name);
// The relative Windows path ("\"-separated) of a decoded name, and whether it names a folder (it
// ends in "/" or "\"); "." and empty parts are left out. False for a name that could land outside
// the destination or cannot be a path: empty, beginning with a separator, holding a colon (a
// drive letter or a stream) or a NUL, with a ".." part, or a file whose last part is ".".
bool EntryPath(const std::wstring& name, std::wstring* relative, bool* folder);

// Strict UTF-8: false for overlong forms, surrogates, values past U+10FFFF, stray or missing
// continuation bytes.
bool Utf8ToWide(const std::string& utf8, std::wstring* wide);
// False for an unpaired surrogate.
bool WideToUtf8(const std::wstring& wide, std::string* utf8);
