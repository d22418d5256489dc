// Paths of the stand-ins: a command-line path widened once, made absolute and put in the
// long-path form, and the folder steps on such paths.
#include <windows.h>
#include "standin_zip.h"

namespace {

// The prefix that puts a path in the long-path form; ShownPath strips it again for messages.
const wchar_t kLongPrefix[] = L"\\\\?\\";
const wchar_t kLongUncPrefix[] = L"\\\\?\\UNC\\";

bool StartsWith(const std::wstring& text, const wchar_t* lead) { return text.compare(0, wcslen(lead), lead) == 0; }

bool IsSeparator(wchar_t c) { return c == L'\\' || c == L'/'; }

// How much of a long-form path is its root: "\\?\C:" or "\\?\UNC\server\share".
size_t RootLength(const std::wstring& path)
{
    // A UNC root runs through the share. For "\\?\UNC\srv\share\dir" the search after the prefix
    // finds the backslash after "srv", and the next one ends "share", so the root is
    // "\\?\UNC\srv\share". Without a share or a later folder the whole path is root.
    if (StartsWith(path, kLongUncPrefix)) {
        size_t server = path.find(L'\\', wcslen(kLongUncPrefix));
        if (server == std::wstring::npos) return path.size();
        size_t share = path.find(L'\\', server + 1);
        return share == std::wstring::npos ? path.size() : share;
    }
    // For the drive form, "\\?\C:\x" has a prefix of 4 and a colon at index 5, so the root is the
    // 6 characters "\\?\C:". Otherwise the root ends at the first backslash after the prefix.
    size_t prefix = StartsWith(path, kLongPrefix) || StartsWith(path, L"\\\\.\\") ? 4 : 0;
    if (path.size() >= prefix + 2 && path[prefix + 1] == L':') return prefix + 2;
    size_t first = path.find(L'\\', prefix);
    return first == std::wstring::npos ? path.size() : first;
}

bool IsFolder(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    // A missing path gives INVALID_FILE_ATTRIBUTES, whose bits include the directory bit, so it
    // has to be ruled out first.
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::wstring WidenAnsi(const std::string& text)
{
    if (text.empty()) return std::wstring();
    // The first call only measures, in wide characters; no terminator is counted because the input
    // length is passed explicitly. A failed conversion gives an empty string, the same as empty
    // input.
    int length = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (length <= 0) return std::wstring();
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &wide[0], length);
    return wide;
}

std::wstring LongPathOf(const std::wstring& path)
{
    if (path.empty()) return path;
    // With no buffer the call returns the size including the terminator. A successful second call
    // returns the length without it, so a result as large as the buffer means the needed size grew
    // between the calls.
    DWORD length = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (length == 0) return std::wstring();
    std::wstring full(length, L'\0');
    length = GetFullPathNameW(path.c_str(), length, &full[0], nullptr);
    if (length == 0 || length >= full.size()) return std::wstring();
    full.resize(length);
    std::wstring result;
    // Paths already in the "\\?\" or "\\.\" form are kept. "\\server\share" becomes
    // "\\?\UNC\server\share", and a drive path gets "\\?\" in front.
    if (StartsWith(full, kLongPrefix) || StartsWith(full, L"\\\\.\\"))
        result = full;
    else if (StartsWith(full, L"\\\\"))
        result = kLongUncPrefix + full.substr(2);
    else
        result = kLongPrefix + full;
    // "\\?\C:\" keeps its separator: "\\?\C:" alone is the volume, not its root folder.
    size_t root = RootLength(result);
    while (result.size() > root + 1 && IsSeparator(result.back())) result.pop_back();
    // For example, "C:\dir\" becomes "\\?\C:\dir", while "C:\" stays "\\?\C:\" because its size is
    // only root + 1.
    return result;
}

std::wstring ShownPath(const std::wstring& longPath)
{
    // This undoes the prefix LongPathOf adds: "\\?\UNC\srv\share" is shown as "\\srv\share" and
    // "\\?\C:\x" as "C:\x". A "\\.\" path is shown as it is.
    if (StartsWith(longPath, kLongUncPrefix)) return L"\\\\" + longPath.substr(wcslen(kLongUncPrefix));
    if (StartsWith(longPath, kLongPrefix)) return longPath.substr(wcslen(kLongPrefix));
    return longPath;
}

std::wstring LastPathPart(const std::wstring& longPath)
{
    size_t root = RootLength(longPath);
    // A root, with or without its one trailing separator, has no last part; "\\?\C:\dir\a.txt"
    // gives "a.txt".
    if (longPath.size() <= root + 1) return std::wstring();
    size_t cut = longPath.find_last_of(L"\\/");
    return cut == std::wstring::npos || cut < root ? std::wstring() : longPath.substr(cut + 1);
}

bool MakeFolderChain(const std::wstring& longPath)
{
    // An existing folder ends the recursion. Otherwise the parent is made first, but never the
    // root itself: for "\\?\C:\a" the cut at 6 equals the root length, so no parent is tried.
    if (IsFolder(longPath)) return true;
    size_t cut = longPath.find_last_of(L"\\/");
    if (cut != std::wstring::npos && cut > RootLength(longPath) && !MakeFolderChain(longPath.substr(0, cut)))
        return false;
    // The result of the call is not checked. Success is judged by whether a folder is there
    // afterwards, so a folder made meanwhile by another process still counts, and a file of that
    // name makes the call fail.
    CreateDirectoryW(longPath.c_str(), nullptr);
    return IsFolder(longPath);
}
