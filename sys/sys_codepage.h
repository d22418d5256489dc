// Names between code pages, exactly or not at all: UTF-8 and ANSI names from outside turned into
// UTF-16, UTF-16 into the ANSI code page, and the upper-cased form the file system compares by.
#pragma once
#include <string>
#include "sys/sys_text.h"

// False when utf8 is not well-formed UTF-8: cut-off or stray bytes, overlong forms, encoded
// surrogates. An empty text gives an empty name.
bool Utf8ToWide(const Text& utf8, std::wstring* wide);
// False when ansi holds bytes the ANSI code page does not map to a character.
bool AnsiToWide(const Text& ansi, std::wstring* wide);
// False when wide holds a character the ANSI code page lacks (no look-alike stands in for it).
bool WideToAnsi(const std::wstring& wide, Text* ansi);
// Names equal as the file system compares them (case-blind over every letter, as
// CompareStringOrdinal with bIgnoreCase) have equal upper-cased forms; upper keeps its room.
void UpperCaseName(const std::wstring& name, std::wstring* upper);
// UTF-8 bytes of a wide text (for the program's own files, such as its journal).
Text WideToUtf8(const std::wstring& wide);
// The number of the ANSI code page (936 on a Chinese PC), as outside programs are told it.
unsigned AnsiCodePage();
