#include "sys/sys_paths.h"
#include <windows.h>
#include <vector>

Text FolderPart(const Text& path)
{
    int slash = FindTextReverse(path, "\\");
    return slash > 0 ? LeftText(path, slash - 1) : Text();
}

Text FileNamePart(const Text& path)
{
    int slash = FindTextReverse(path, "\\");
    return slash > 0 ? MidText(path, slash + 1, TextLength(path)) : path;
}

Text WithoutExtension(const Text& path)
{
    int slash = FindTextReverse(path, "\\");
    int nameStart = slash == -1 ? 1 : slash + 1;
    int dot = FindTextReverse(path, ".");
    return dot > nameStart ? LeftText(path, dot - 1) : path;
}

Text ExpandEnvironmentText(const Text& text)
{
    // The size the call asks for may count characters rather than bytes, too few for double-byte
    // text, so the buffer grows until the result and its terminating zero fit.
    for (DWORD capacity = 512;; capacity *= 2) {
        std::vector<char> expanded(capacity + 2, 0);
        DWORD needed = ExpandEnvironmentStringsA(text.c_str(), expanded.data(), capacity);
        if (needed == 0) return text;
        if (needed <= capacity && expanded[capacity - 1] == 0) return Text(expanded.data());
        if (capacity > (1u << 20)) return text;
    }
}
