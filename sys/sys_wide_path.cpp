#include "sys/sys_wide_path.h"
#include <windows.h>
#include <vector>
#include "sys/sys_codepage.h"

namespace {

const wchar_t kLongPrefix[] = L"\\\\?\\";
const wchar_t kLongUncPrefix[] = L"\\\\?\\UNC\\";

bool StartsWith(const std::wstring& text, const wchar_t* prefix) { return text.compare(0, wcslen(prefix), prefix) == 0; }

}  // namespace

WidePath LongPathForm(const std::wstring& fullPath)
{
    if (fullPath.empty() || StartsWith(fullPath, kLongPrefix)) return fullPath;
    // A UNC path drops its two leading backslashes under the UNC prefix: \\server\share becomes
    // \\?\UNC\server\share.
    if (StartsWith(fullPath, L"\\\\")) return kLongUncPrefix + fullPath.substr(2);
    return kLongPrefix + fullPath;
}

WidePath FullPathOf(const Text& path)
{
    std::wstring wide = path;
    if (wide.empty()) return std::wstring();
    if (!StartsWith(wide, kLongPrefix)) {
        // A relative path or one with "." steps is made whole once; the long-path form takes
        // every name literally afterwards.
        DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
        // The first call returns the size needed, including the terminating zero; the second
        // returns the length without it. A result longer than the first size leaves the path as
        // given.
        if (needed > 0) {
            std::vector<wchar_t> full(needed + 1, L'\0');
            DWORD length = GetFullPathNameW(wide.c_str(), needed + 1, full.data(), nullptr);
            if (length > 0 && length <= needed) wide.assign(full.data(), length);
        }
        wide = LongPathForm(wide);
    }
    // "\\?\C:\" keeps its separator: without it the path names the drive's current folder.
    while (wide.size() > 7 && wide.back() == L'\\' && wide[wide.size() - 2] != L':') wide.pop_back();
    return wide;
}

WidePath JoinPath(const WidePath& folder, const std::wstring& name)
{
    if (folder.empty()) return name;
    // A folder already ending in a separator, such as a drive root, gets no second one.
    if (folder.back() == L'\\') return folder + name;
    return folder + L"\\" + name;
}

WidePath ParentOf(const WidePath& path)
{
    size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
}

std::wstring LeafOf(const WidePath& path)
{
    size_t slash = path.find_last_of(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring ShownPath(const WidePath& path)
{
    if (StartsWith(path, kLongUncPrefix)) return L"\\\\" + path.substr(wcslen(kLongUncPrefix));
    if (StartsWith(path, kLongPrefix)) return path.substr(wcslen(kLongPrefix));
    return path;
}

std::wstring PathBelow(const WidePath& root, const WidePath& path)
{
    // A separator must follow root, so C:\ab is not taken as lying below C:\a.
    if (path == root) return std::wstring();
    if (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == L'\\')
        return path.substr(root.size() + 1);
    return LeafOf(path);
}

std::wstring FoldNameCase(const std::wstring& name)
{
    std::wstring folded;
    UpperCaseName(name, &folded);
    return folded;
}

// CompareStringOrdinal with its ignore-case flag set, so neither name is folded first.
bool SameName(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
           CSTR_EQUAL;
}

bool IsDigitsOnlyName(const std::wstring& name)
{
    if (name.empty()) return false;
    for (wchar_t c : name)
        if (c < L'0' || c > L'9') return false;
    return true;
}
