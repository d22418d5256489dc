/*
 * Converts test texts between UTF-8, UTF-16 and code page 936, and builds, reads, snapshots and
 * compares file trees through the "\\?\" long-path form, so names in any script and paths past 260
 * characters both work. Every helper that touches a path passes it through LongForm before it
 * calls a wide system function. Folder links are made and removed by a Unix command when UnixPath
 * finds a Unix path (under Wine), and by the Windows calls otherwise. Wine cannot wait for that
 * command, so Eventually polls for its effect. SnapshotWideTree and Differences together let a
 * test compare a whole tree with an expected map.
 */
#include "wide_tree.h"
#include <vector>

std::wstring Wide(const std::string& utf8)
{
    if (utf8.empty()) return std::wstring();
    // The first call, with no buffer, gives the UTF-16 length, and the second fills exactly that
    // many units. The early return for empty input means this sizing call never gets a zero
    // length.
    int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), &wide[0], length);
    return wide;
}

std::string Utf8Of(const std::wstring& wide)
{
    if (wide.empty()) return std::string();
    int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), &bytes[0], length, nullptr, nullptr);
    return bytes;
}

std::string GbkOf(const std::string& utf8)
{
    const std::wstring wide = Wide(utf8);
    if (wide.empty()) return std::string();
    // 936 is the GBK code page. The same two-step sizing is used as in Wide, applied to the UTF-16
    // form of the text.
    int length = WideCharToMultiByte(936, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(length), '\0');
    WideCharToMultiByte(936, 0, wide.data(), int(wide.size()), &bytes[0], length, nullptr, nullptr);
    return bytes;
}

std::wstring LongForm(const std::wstring& path)
{
    // Paths that are empty or already in long form come back unchanged, so calling LongForm twice
    // never adds a second prefix.
    if (path.empty() || path.compare(0, 4, L"\\\\?\\") == 0) return path;
    // Made whole first: the long-path form takes "/" and "." literally.
    std::wstring full = path;
    // The sizing call counts the terminator, and the filling call returns the length without it,
    // so a result of at most needed means success. On any failure the path is kept as given. For
    // example, "C:\a\.\b" becomes "C:\a\b".
    DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed > 0) {
        std::vector<wchar_t> buffer(needed + 1);
        DWORD length = GetFullPathNameW(path.c_str(), needed + 1, buffer.data(), nullptr);
        if (length > 0 && length <= needed) full.assign(buffer.data(), length);
    }
    // A network path needs the UNC variant, so "\\server\share\x" becomes
    // "\\?\UNC\server\share\x".
    if (full.compare(0, 2, L"\\\\") == 0) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

static void MakeWideFolders(const std::wstring& path)
{
    std::wstring full = LongForm(path);
    // The search starts at index 7, past the "\\?\C:\" prefix, so the first folder made is the one
    // just below the drive. Each prefix is created in turn, and folders that already exist simply
    // fail. The last pass, with npos, creates the whole path. For example, "\\?\C:\a\b" makes
    // "\\?\C:\a" and then "\\?\C:\a\b".
    for (size_t p = full.find(L'\\', 7);; p = full.find(L'\\', p + 1)) {
        CreateDirectoryW(full.substr(0, p).c_str(), nullptr);
        if (p == std::wstring::npos) break;
    }
}

void WriteWideFile(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(LongForm(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    // A file that cannot be opened is skipped silently; the test notices it only when it reads the
    // file back.
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    // CREATE_ALWAYS has already truncated any old file, so empty content leaves a zero-length file
    // with no write at all.
    if (!bytes.empty()) WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::string ReadWideFile(const std::wstring& path)
{
    // Sharing both read and write lets a file still held open for writing elsewhere be read.
    HANDLE file = CreateFileW(LongForm(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::string();
    std::string bytes;
    char buffer[65536];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) bytes.append(buffer, read);
    CloseHandle(file);
    return bytes;
}

bool WidePathExists(const std::wstring& path)
{
    // Any attributes at all count as existing, whether the path is a file or a folder.
    return GetFileAttributesW(LongForm(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void MakeWideTree(const std::wstring& root, const std::vector<std::pair<std::wstring, std::string>>& entries)
{
    MakeWideFolders(root);
    for (const auto& entry : entries) {
        std::wstring path = root + L"\\" + entry.first;
        // A trailing backslash marks a folder entry, which is created without that backslash.
        if (path.back() == L'\\') {
            MakeWideFolders(path.substr(0, path.size() - 1));
            continue;
        }
        // A file's parent folders are made first, so an entry "a\b.txt" also creates root\a.
        MakeWideFolders(path.substr(0, path.find_last_of(L'\\')));
        WriteWideFile(path, entry.second);
    }
}

static void SnapshotInto(const std::wstring& root, const std::wstring& relative,
                         std::map<std::wstring, std::string>& tree)
{
    std::wstring folder = relative.empty() ? root : root + L"\\" + relative;
    WIN32_FIND_DATAW found;
    // A folder that cannot be searched adds nothing, so a missing root gives an empty map.
    HANDLE search = FindFirstFileW((LongForm(folder) + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
        std::wstring name = found.cFileName;
        if (name == L"." || name == L"..") continue;
        std::wstring path = relative.empty() ? name : relative + L"\\" + name;
        // Keys are relative paths joined with backslashes, such as "one\a.txt". Each folder is
        // marked "<dir>" and then searched in turn.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            tree[path] = "<dir>";
            SnapshotInto(root, path, tree);
        } else {
            tree[path] = ReadWideFile(root + L"\\" + path);
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

std::map<std::wstring, std::string> SnapshotWideTree(const std::wstring& root)
{
    std::map<std::wstring, std::string> tree;
    SnapshotInto(root, L"", tree);
    return tree;
}

std::wstring DeepFolder(const std::wstring& root, size_t length, const std::wstring& unit)
{
    std::wstring path = root;
    while (path.size() <= length) path += L"\\" + unit;
    MakeWideFolders(path);
    return path;
}

std::string UnixPath(const std::wstring& windowsPath)
{
    using UnixName = char*(CDECL*)(const WCHAR*);
    // On systems without this export GetProcAddress gives null, and the result is empty.
    auto toUnix = reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"), "wine_get_unix_file_name")));
    if (!toUnix) return std::string();
    char* unix = toUnix(windowsPath.c_str());
    if (!unix) return std::string();
    std::string result = unix;
    // The name is copied before its heap buffer is released.
    HeapFree(GetProcessHeap(), 0, unix);
    return result;
}

bool StartUnixCommand(const std::string& utf8CommandLine)
{
    // Unix paths are UTF-8: the command line goes through the wide call so that Wine keeps them.
    std::vector<WCHAR> wide(utf8CommandLine.size() + 1);
    // A UTF-16 form never has more units than the UTF-8 form has bytes, so size()+1 holds the text
    // and its terminator.
    MultiByteToWideChar(CP_UTF8, 0, utf8CommandLine.c_str(), -1, wide.data(), int(wide.size()));
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION started = {};
    // Both handles are closed at once. True only means the program started, not that it finished.
    if (!CreateProcessW(nullptr, wide.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &started))
        return false;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return true;
}

static bool IsWideLinkPath(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(LongForm(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool IsLinkPath(const std::string& path) { return IsWideLinkPath(Wide(path)); }

// Waits for a Unix command's effect, which Wine cannot wait for itself.
template <class Path>
static bool Eventually(bool (*done)(const Path&), const Path& path, bool wanted)
{
    // Up to 100 checks, 50 ms apart, so about five seconds before giving up.
    for (int i = 0; i < 100; ++i) {
        if (done(path) == wanted) return true;
        Sleep(50);
    }
    return false;
}

bool LinkFolder(const std::wstring& linkPath, const std::wstring& target)
{
    std::string unixLink = UnixPath(linkPath), unixTarget = UnixPath(target);
    if (!unixLink.empty() && !unixTarget.empty()) {
        std::string line = "/bin/ln -s \"" + unixTarget + "\" \"" + unixLink + "\"";
        // Success needs both the start of ln and the link appearing within the wait.
        return StartUnixCommand(line) && Eventually(IsWideLinkPath, linkPath, true);
    }
    // Without a Unix path the Windows call makes the link, and the result is checked again as a
    // reparse point.
    return CreateSymbolicLinkW(LongForm(linkPath).c_str(), target.c_str(), SYMBOLIC_LINK_FLAG_DIRECTORY) &&
           IsWideLinkPath(linkPath);
}

bool LinkFolder(const std::string& linkPath, const std::string& target)
{
    return LinkFolder(Wide(linkPath), Wide(target));
}

static bool Exists(const std::wstring& path) { return WidePathExists(path); }

void RemoveLink(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(LongForm(path).c_str());
    // A path that is not a reparse point is left alone, so a real folder is never removed here.
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT)) return;
    // Wine cannot remove a Unix link itself (its calls take an empty folder the link leads to
    // instead): rm can, and never follows it.
    std::string unixLink = UnixPath(path);
    if (unixLink.empty()) {
        // A folder link is removed as a folder, and anything else as a file.
        if (!RemoveDirectoryW(LongForm(path).c_str())) DeleteFileW(LongForm(path).c_str());
        return;
    }
    // Waits for the path to vanish; the outcome of that wait is not reported.
    if (StartUnixCommand("/bin/rm -f \"" + unixLink + "\"")) Eventually(Exists, path, false);
}

std::string Differences(const std::map<std::wstring, std::string>& actual,
                        const std::map<std::wstring, std::string>& expected)
{
    std::string lines;
    // The first pass reports paths missing or differing from expected, and the second reports
    // paths only in actual. Each pass follows the maps' sorted order.
    for (const auto& entry : expected) {
        auto found = actual.find(entry.first);
        if (found == actual.end())
            lines += "missing " + Utf8Of(entry.first) + "\n";
        else if (found->second != entry.second)
            lines += "differs " + Utf8Of(entry.first) + "\n";
    }
    for (const auto& entry : actual)
        if (!expected.count(entry.first)) lines += "unexpected " + Utf8Of(entry.first) + "\n";
    return lines;
}
