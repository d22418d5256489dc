/*
 * Provides helpers the tests share for the file system, the registry and child processes. They
 * take UTF-8 strings and convert them to UTF-16 for the W calls. ScratchDir and RegistryKeyGuard
 * are scope guards that clear their folder or key when they end; the registry guard also clears
 * its key when it starts. The tree helpers build a folder tree from path-and-content pairs and
 * snapshot one back into a map, so a test can compare a tree before and after.
 */
#include "test_support.h"
#include <vector>
#include "wide_tree.h"

std::string BinDir()
{
    // The extra element keeps the buffer zero-terminated even when the path is cut off at
    // MAX_PATH.
    wchar_t path[MAX_PATH + 1] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::string full = Utf8Of(path);
    // Drops the file name, leaving the folder of the running executable with no trailing
    // backslash.
    return full.substr(0, full.find_last_of('\\'));
}

std::string BinPath(const std::string& name) { return BinDir() + "\\" + name; }

ScratchDir::ScratchDir(const std::string& prefix)
{
    MakeFolders("C:\\bvtest");
    // CreateDirectory fails on an existing folder, so the first success is ours alone.
    for (int n = 1;; ++n) {
        // For example, the prefix "backup" tries C:\bvtest\backup-1, then C:\bvtest\backup-2, and
        // so on.
        std::string candidate = "C:\\bvtest\\" + prefix + "-" + std::to_string(n);
        if (CreateDirectoryW(Wide(candidate).c_str(), nullptr)) {
            path_ = candidate;
            return;
        }
        // Any error other than an existing folder ends the search, and the path keeps the last
        // candidate.
        if (GetLastError() != ERROR_ALREADY_EXISTS) {
            path_ = candidate;
            return;
        }
    }
}
ScratchDir::~ScratchDir()
{
    RemoveTree(path_);
    // Returns when RemoveTree removed everything; the rm fallback runs only for what is left.
    if (!PathExists(path_)) return;
    // A link whose target went first is hidden from Windows' listings under Wine; rm sees it (and
    // never follows a link).
    std::string unix = UnixPath(path_);
    // Waits at most 100 steps of 50 ms, about 5 seconds, for the removal to show.
    if (!unix.empty() && StartUnixCommand("/bin/rm -rf \"" + unix + "\""))
        for (int i = 0; i < 100 && PathExists(path_); ++i) Sleep(50);
}

void WriteFileBytes(const std::string& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // Returns without a report; a test notices through the file's absence or contents.
    if (file == INVALID_HANDLE_VALUE) return;
    DWORD written = 0;
    // Empty content leaves an empty file, since CREATE_ALWAYS has already truncated it.
    if (!bytes.empty()) WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

std::string ReadFileBytes(const std::string& path) { return ReadWideFile(Wide(path)); }

bool PathExists(const std::string& path) { return GetFileAttributesW(Wide(path).c_str()) != INVALID_FILE_ATTRIBUTES; }

bool WaitForFile(const std::string& path, DWORD timeoutMs)
{
    // Polls every 50 ms, so the wait may overrun timeoutMs by up to one step; a final check
    // decides the result.
    for (DWORD waited = 0; waited < timeoutMs && !PathExists(path); waited += 50) Sleep(50);
    return PathExists(path);
}

bool IsFolder(const std::string& path)
{
    DWORD attributes = GetFileAttributesW(Wide(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void MakeFolders(const std::string& path)
{
    // The search starts at index 3 to skip the drive root such as "C:\". For C:\a\b, the parts are
    // C:\a and then the whole path, when find returns npos and substr takes everything.
    for (size_t p = path.find('\\', 3); ; p = path.find('\\', p + 1)) {
        std::string part = path.substr(0, p);
        // Existing folders are skipped, so calling this again on the same path changes nothing.
        if (!part.empty() && !IsFolder(part)) CreateDirectoryW(Wide(part).c_str(), nullptr);
        if (p == std::string::npos) break;
    }
}

// Wide and in the long-path form, so that names in any script and deep trees go too.
static void RemoveWideTree(const std::wstring& path)
{
    const std::wstring full = LongForm(path);
    DWORD attributes = GetFileAttributesW(full.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return;
    // A linked folder goes as a link: what it leads to may be a fixture's "other drive".
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
        RemoveLink(path);
        return;
    }
    // Clears read-only and similar attributes, which would otherwise make the delete fail.
    SetFileAttributesW(full.c_str(), FILE_ATTRIBUTE_NORMAL);
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        DeleteFileW(full.c_str());
        return;
    }
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((full + L"\\*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            std::wstring name = found.cFileName;
            // Children are named from the plain parent path, and LongForm is applied again at each
            // level.
            if (name != L"." && name != L"..") RemoveWideTree(path + L"\\" + name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }
    // Runs after all children are gone, since a folder must be empty to be removed.
    RemoveDirectoryW(full.c_str());
}

void RemoveTree(const std::string& path) { RemoveWideTree(Wide(path)); }

void MakeTree(const std::string& root, const std::vector<std::pair<std::string, std::string>>& entries)
{
    MakeFolders(root);
    for (const auto& entry : entries) {
        std::string path = root + "\\" + entry.first;
        // An entry ending in a backslash names a folder; for example, "logs\" makes root\logs and
        // writes no file.
        if (!path.empty() && path.back() == '\\') {
            MakeFolders(path.substr(0, path.size() - 1));
            continue;
        }
        // Creates the parent folders first so that WriteFileBytes can open the file.
        MakeFolders(path.substr(0, path.find_last_of('\\')));
        WriteFileBytes(path, entry.second);
    }
}

std::map<std::string, std::string> SnapshotTree(const std::string& root)
{
    std::map<std::string, std::string> tree;
    for (const auto& entry : SnapshotWideTree(Wide(root))) tree[Utf8Of(entry.first)] = entry.second;
    return tree;
}

RegistryKeyGuard::RegistryKeyGuard(HKEY root, const std::string& subKey, REGSAM view)
    : root_(root), subKey_(subKey), view_(view)
{
    // Deletes in the constructor too, so a key left over from an earlier run cannot affect the
    // test.
    DeleteRegistryTree(root_, subKey_, view_);
}

RegistryKeyGuard::~RegistryKeyGuard() { DeleteRegistryTree(root_, subKey_, view_); }

void DeleteRegistryTree(HKEY root, const std::string& subKey, REGSAM view)
{
    HKEY key;
    if (RegOpenKeyExW(root, Wide(subKey).c_str(), 0, KEY_READ | KEY_WRITE | view, &key) != ERROR_SUCCESS) return;
    std::vector<std::string> children;
    wchar_t name[256];
    for (DWORD i = 0;; ++i) {
        DWORD length = 256;
        // Enumeration stops at the first failure, normally when no items are left. All names are
        // collected before any deletion, because deleting during enumeration would shift the
        // indices.
        if (RegEnumKeyExW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        children.push_back(Utf8Of(name));
    }
    RegCloseKey(key);
    for (const std::string& child : children) DeleteRegistryTree(root, subKey + "\\" + child, view);
    // Subkeys are removed first so the key itself can be deleted; view selects the 32-bit or
    // 64-bit registry.
    RegDeleteKeyExW(root, Wide(subKey).c_str(), view, 0);
}

void SetRegistryRaw(HKEY root, const std::string& subKey, const std::string& value, DWORD type,
                    const std::string& bytes, REGSAM view)
{
    HKEY key;
    if (RegCreateKeyExW(root, Wide(subKey).c_str(), 0, nullptr, 0, KEY_WRITE | view, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExW(key, Wide(value).c_str(), 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                   static_cast<DWORD>(bytes.size()));
    RegCloseKey(key);
}

void SetRegistryString(HKEY root, const std::string& subKey, const std::string& value, const std::string& data,
                       DWORD type, REGSAM view)
{
    // As the system stores a text: UTF-16 with its final zero.
    const std::wstring wide = Wide(data);
    SetRegistryRaw(root, subKey, value, type,
                   std::string(reinterpret_cast<const char*>(wide.c_str()), (wide.size() + 1) * sizeof(wchar_t)), view);
}

void SetRegistryDword(HKEY root, const std::string& subKey, const std::string& value, DWORD data, REGSAM view)
{
    SetRegistryRaw(root, subKey, value, REG_DWORD, std::string(reinterpret_cast<const char*>(&data), sizeof data),
                   view);
}

bool GetRegistryRaw(HKEY root, const std::string& subKey, const std::string& value, DWORD* type,
                    std::string* data, REGSAM view)
{
    HKEY key;
    if (RegOpenKeyExW(root, Wide(subKey).c_str(), 0, KEY_READ | view, &key) != ERROR_SUCCESS) return false;
    DWORD size = 0;
    DWORD kind = 0;
    // The first query passes no buffer and returns only the size needed.
    bool found = RegQueryValueExW(key, Wide(value).c_str(), nullptr, &kind, nullptr, &size) == ERROR_SUCCESS;
    if (found) {
        std::string bytes(size, '\0');
        found = RegQueryValueExW(key, Wide(value).c_str(), nullptr, &kind, reinterpret_cast<BYTE*>(&bytes[0]), &size) ==
                ERROR_SUCCESS;
        // Trims the buffer to the size the second query actually wrote.
        bytes.resize(size);
        if (type) *type = kind;
        if (data) *data = bytes;
    }
    RegCloseKey(key);
    return found;
}

int RunToEnd(const std::string& commandLine, DWORD timeoutMs) { return RunToEnd(commandLine, timeoutMs, nullptr); }

int RunToEnd(const std::string& commandLine, DWORD timeoutMs, HANDLE standardError)
{
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    if (standardError) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
        startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
        startup.hStdError = standardError;
    }
    PROCESS_INFORMATION process = {};
    std::wstring wide = Wide(commandLine);
    std::vector<wchar_t> line(wide.begin(), wide.end());
    line.push_back(L'\0');
    // Handles are inherited only when a standard error handle is given, so the child can write to
    // it.
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, standardError != nullptr, 0, nullptr, nullptr, &startup,
                        &process))
        return -1;
    DWORD code = static_cast<DWORD>(-1);
    if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0) {
        GetExitCodeProcess(process.hProcess, &code);
    } else {
        // On timeout the child is killed and the result stays -1; the 5-second wait lets it end
        // before the handles are closed.
        TerminateProcess(process.hProcess, static_cast<UINT>(-1));
        WaitForSingleObject(process.hProcess, 5000);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(code);
}

std::vector<std::string> ListedFolders(const std::string& folder)
{
    std::vector<std::string> names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(Wide(folder + "\\*.*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        // Names starting with a dot are skipped, which drops "." and ".." along with any other
        // folder named that way.
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && found.cFileName[0] != L'.')
            names.push_back(Utf8Of(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

std::string SystemText(DWORD error)
{
    wchar_t* buffer = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS |
                       FORMAT_MESSAGE_MAX_WIDTH_MASK,
                   nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = buffer ? Utf8Of(buffer) : "";
    if (buffer) LocalFree(buffer);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n')) text.pop_back();
    return text;
}
