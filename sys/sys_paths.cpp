/*
 * Splits paths at the last backslash, using FindTextReverse positions that count from 1 (-1 when
 * absent), and expands environment variables with ExpandEnvironmentStringsW.
 */
#include "sys/sys_paths.h"
#include <windows.h>
#include <vector>

Text FolderPart(const Text& path)
{
    int slash = FindTextReverse(path, L"\\");
    return slash > 0 ? LeftText(path, slash - 1) : Text();
}

Text FileNamePart(const Text& path)
{
    int slash = FindTextReverse(path, L"\\");
    return slash > 0 ? MidText(path, slash + 1, TextLength(path)) : path;
}

Text WithoutExtension(const Text& path)
{
    int slash = FindTextReverse(path, L"\\");
    // For "E:\my.backups\12345.old.qq" the slash is at 14, nameStart at 15 and the dot at 24, so
    // the first 23 characters remain. A dot at nameStart, as in ".qq", is kept.
    int nameStart = slash == -1 ? 1 : slash + 1;
    int dot = FindTextReverse(path, L".");
    return dot > nameStart ? LeftText(path, dot - 1) : path;
}

Text ExpandEnvironmentText(const Text& text)
{
    DWORD needed = ExpandEnvironmentStringsW(text.c_str(), nullptr, 0);
    for (int attempt = 0; needed > 0 && attempt < 4; ++attempt) {
        std::vector<wchar_t> expanded(needed + 1, 0);
        DWORD length = ExpandEnvironmentStringsW(text.c_str(), expanded.data(), needed + 1);
        if (length == 0) break;
        // A variable that grew meanwhile asks for more room.
        if (length <= needed + 1) return Text(expanded.data());
        needed = length;
    }
    return text;
}
