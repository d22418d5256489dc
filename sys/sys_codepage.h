// Bytes that name or say something in a given encoding: UTF-8 (the program's own files, 7-Zip's
// output) and the code page of the machine that wrote a zip's names; and the upper-cased form the
// file system compares names by.
#pragma once
#include "sys/sys_text.h"

// The code page names in a zip without the UTF-8 flag are read in: GBK, that of the Chinese
// Windows this program's backups have always been made on.
const unsigned kZipNameCodePage = 936;

// False when utf8 is not well-formed UTF-8: cut-off or stray bytes, overlong forms, encoded
// surrogates. An empty text gives an empty name.
bool Utf8ToWide(const Bytes& utf8, Text* wide);
Bytes WideToUtf8(const Text& wide);
// False when bytes hold a sequence the code page does not map to a character.
bool CodePageToWide(unsigned codePage, const Bytes& bytes, Text* wide);
// False when wide holds a character the code page lacks (no look-alike stands in for it).
bool WideToCodePage(unsigned codePage, const Text& wide, Bytes* bytes);
// Names equal as the file system compares them (case-blind over every letter, as
// CompareStringOrdinal with bIgnoreCase) have equal upper-cased forms; upper keeps its room.
void UpperCaseName(const Text& name, Text* upper);
