// The pieces of a path (folder, file name, extension) and environment variables inside paths.
#pragma once
#include "sys/sys_text.h"

// Before the last "\": "C:" for "C:\a.qq"; empty when the path has no "\".
Text FolderPart(const Text& path);
// After the last "\"; the whole path when it has none.
Text FileNamePart(const Text& path);
// The path without its file name's extension: a "." in a folder name, or at the start of the
// file name, is not one. E:\my.backups\12345.old.qq -> E:\my.backups\12345.old
Text WithoutExtension(const Text& path);

// "%NAME%" parts replaced by the variables' values; a text without them comes back unchanged.
Text ExpandEnvironmentText(const Text& text);
