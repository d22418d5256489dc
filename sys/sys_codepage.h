// Names that come from outside in UTF-8 (zip entries with the UTF-8 flag) turned into the ANSI
// code page, exactly or not at all.
#pragma once
#include <string>
#include "sys/sys_text.h"

// False when utf8 is not well-formed UTF-8 or holds a character the ANSI code page lacks
// (no look-alike stands in for it).
bool Utf8ToAnsi(const Text& utf8, Text* ansi);

// Well-formed UTF-8 as UTF-16; empty when it is not well-formed.
std::wstring Utf8ToWide(const Text& utf8);
Text WideToUtf8(const std::wstring& wide);
