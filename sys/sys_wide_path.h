// Paths as the file system names them: UTF-16 in the long-path form, made once from a path as it
// entered the program, and names compared as the file system compares them.
#pragma once
#include <string>
#include "sys/sys_text.h"

using WidePath = std::wstring;

// The full path of a path, in the long-path form ("\\?\C:\…", "\\?\UNC\server\…"), without a
// final separator; empty for an empty path.
WidePath FullPathOf(const Text& path);
WidePath LongPathForm(const std::wstring& fullPath);
WidePath JoinPath(const WidePath& folder, const std::wstring& name);  // name may hold "\"
WidePath ParentOf(const WidePath& path);  // before the last "\"; empty when there is none
std::wstring LeafOf(const WidePath& path);  // after the last "\"
std::wstring ShownPath(const WidePath& path);
// path as seen from root ("Msg\a.db" for root + "\Msg\a.db"); empty for root itself, and the
// last name of a path that lies elsewhere.
std::wstring PathBelow(const WidePath& root, const WidePath& path);  // without the long-path prefix, as a user reads it

bool IsDigitsOnlyName(const std::wstring& name);  // not empty, only the digits 0 to 9

// The form two names share when the file system takes them for the same name: every letter
// upper-cased, not ASCII alone.
std::wstring FoldNameCase(const std::wstring& name);
bool SameName(const std::wstring& a, const std::wstring& b);
