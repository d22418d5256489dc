/*
 * Reads and writes the registry by a root number and a backslash path whose last part names the
 * value. SplitRegistryPath makes the split, RegistryKey opens or creates the key and closes it on
 * return, and QueryValue reads a value's type and bytes in at most two requests. Only
 * ReadRegistryTextInView chooses a view; every other call uses the 32-bit one.
 */
#include "sys/sys_registry.h"
#include <windows.h>
#include <vector>
#include "sys/sys_paths.h"

namespace {

HKEY RootKey(int root)
{
    switch (root) {
    case ClassesRoot: return HKEY_CLASSES_ROOT;
    case CurrentConfig: return HKEY_CURRENT_CONFIG;
    case LocalMachine: return HKEY_LOCAL_MACHINE;
    case Users: return HKEY_USERS;
    default: return HKEY_CURRENT_USER;  // 3, and any number the table does not name
    }
}

// A 32-bit process sees the 32-bit view by default; a 64-bit build has to ask for it.
REGSAM ViewFlag(RegistryView view) { return view == View64 ? KEY_WOW64_64KEY : KEY_WOW64_32KEY; }

// An open key, closed on every path.
class RegistryKey {
public:
    RegistryKey() = default;
    ~RegistryKey()
    {
        if (key_) RegCloseKey(key_);
    }
    RegistryKey(const RegistryKey&) = delete;
    RegistryKey& operator=(const RegistryKey&) = delete;
    bool Open(int root, const Text& path, REGSAM access)
    {
        // After a failure the assignment leaves key_ null and makes the whole expression false, so
        // the destructor never closes a handle that was not opened.
        return RegOpenKeyExW(RootKey(root), path.c_str(), 0, access, &key_) == ERROR_SUCCESS || (key_ = nullptr);
    }
    // Creating also makes every missing key above it.
    bool Create(int root, const Text& path, REGSAM access)
    {
        return RegCreateKeyExW(RootKey(root), path.c_str(), 0, nullptr, 0, access, nullptr, &key_, nullptr) ==
                   ERROR_SUCCESS ||
               (key_ = nullptr);
    }
    HKEY Raw() const { return key_; }

private:
    HKEY key_ = nullptr;
};

bool StoreValue(int root, const Text& path, DWORD type, const BYTE* data, DWORD size)
{
    RegistryPath split = SplitRegistryPath(path);
    RegistryKey key;
    // An existing key is opened; only when that fails is it created.
    if (!key.Open(root, split.key, KEY_WRITE | KEY_WOW64_32KEY) && !key.Create(root, split.key, KEY_WRITE | KEY_WOW64_32KEY))
        return false;
    return RegSetValueExW(key.Raw(), split.value.c_str(), 0, type, data, size) == ERROR_SUCCESS;
}

// Most values fit the first try, read then in one request instead of two.
const DWORD kFirstTryBytes = 512;

// The value's type and bytes, or false when it is not there.
bool QueryValue(const RegistryKey& key, const Text& name, DWORD* type, Bytes* bytes)
{
    // Each try leaves room for a final zero the value may lack.
    bytes->assign(kFirstTryBytes + sizeof(wchar_t), '\0');
    // size says 512 although the buffer holds two bytes more, so those bytes stay zero after the
    // value.
    DWORD size = kFirstTryBytes;
    LONG status =
        RegQueryValueExW(key.Raw(), name.c_str(), nullptr, type, reinterpret_cast<BYTE*>(&(*bytes)[0]), &size);
    // ERROR_MORE_DATA puts the needed size in size. If the value grows between the two calls, the
    // second one fails too and false is returned.
    if (status == ERROR_MORE_DATA) {
        bytes->assign(size + sizeof(wchar_t), '\0');
        status = RegQueryValueExW(key.Raw(), name.c_str(), nullptr, type, reinterpret_cast<BYTE*>(&(*bytes)[0]), &size);
    }
    if (status != ERROR_SUCCESS) return false;
    // This trims to the bytes the value holds; a REG_SZ "ab" written with its terminator comes
    // back as 6 bytes.
    bytes->resize(size);
    return true;
}

}  // namespace

RegistryPath SplitRegistryPath(const Text& path)
{
    int split = FindTextReverse(path, L"\\");
    // With no backslash the whole path names a value of the root key itself. "Software\App\Dir"
    // splits into key "Software\App" and value "Dir".
    if (split < 1) return RegistryPath{Text(), path};
    return RegistryPath{LeftText(path, split - 1), MidText(path, split + 1, TextLength(path))};
}

Text ReadRegistryText(int root, const Text& path, const Text& fallback)
{
    return ReadRegistryTextInView(root, path, fallback, View32);
}

Text ReadRegistryTextInView(int root, const Text& path, const Text& fallback, RegistryView view)
{
    RegistryPath split = SplitRegistryPath(path);
    RegistryKey key;
    if (!key.Open(root, split.key, KEY_READ | ViewFlag(view))) return fallback;
    DWORD type = 0;
    Bytes bytes;
    // Only REG_SZ and REG_EXPAND_SZ read as text; other types and empty values give the fallback.
    if (!QueryValue(key, split.value, &type, &bytes) || (type != REG_SZ && type != REG_EXPAND_SZ) || bytes.empty())
        return fallback;
    Text stored = TextOfChars(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / sizeof(wchar_t));
    return type == REG_EXPAND_SZ ? ExpandEnvironmentText(stored) : stored;
}

std::vector<RegistryValue> ReadRegistryValues(int root, const Text& key, const std::vector<Text>& names)
{
    // values is sized before the key is opened, so a missing key gives one not-found entry per
    // name, in the order of names.
    std::vector<RegistryValue> values(names.size());
    RegistryKey opened;
    if (!opened.Open(root, key, KEY_QUERY_VALUE | KEY_WOW64_32KEY)) return values;
    for (size_t i = 0; i < names.size(); ++i) {
        DWORD type = 0;
        if (!QueryValue(opened, names[i], &type, &values[i].bytes)) continue;
        values[i].found = true;
        values[i].type = type;
    }
    return values;
}

bool RegistryKeyExists(int root, const Text& key)
{
    RegistryKey opened;
    // A key that exists but refuses KEY_QUERY_VALUE counts as missing.
    return opened.Open(root, key, KEY_QUERY_VALUE | KEY_WOW64_32KEY);
}

bool WriteRegistryValue(int root, const Text& path, const Text& value)
{
    // The size counts the final zero, so "abc" stores 8 bytes.
    return StoreValue(root, path, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                      static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

bool WriteRegistryValue(int root, const Text& path, uint32_t value)
{
    DWORD data = value;
    return StoreValue(root, path, REG_DWORD, reinterpret_cast<const BYTE*>(&data), sizeof data);
}
