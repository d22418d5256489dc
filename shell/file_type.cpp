#include "shell/file_type.h"
#include "sys/sys_external.h"
#include "sys/sys_registry.h"

namespace {

const uint32_t kAssociationsChanged = 0x08000000;  // SHCNE_ASSOCCHANGED
const uint32_t kItemIdLists = 0;                    // SHCNF_IDLIST
const uint32_t kTextType = 1;                       // REG_SZ
const uint32_t kNumberType = 4;                     // REG_DWORD

ExternalEntry ShChangeNotify = {"shell32", "SHChangeNotify"};

FileTypeValue TextValue(const Text& path, const Text& text)
{
    FileTypeValue value;
    value.path = path;
    value.text = text;
    return value;
}

bool WriteValue(int root, const Text& path, const FileTypeValue& value)
{
    return value.isNumber ? WriteRegistryValue(root, path, value.number) : WriteRegistryValue(root, path, value.text);
}

// The value as the registry holds it once written: its type and exact bytes.
RegistryValue StoredForm(const FileTypeValue& value)
{
    RegistryValue stored;
    stored.found = true;
    if (value.isNumber) {
        stored.type = kNumberType;
        for (int shift = 0; shift < 32; shift += 8) stored.bytes += static_cast<char>((value.number >> shift) & 0xFF);
    } else {
        stored.type = kTextType;
        // UTF-16, with its final zero.
        const Text& text = value.text;
        stored.bytes.assign(reinterpret_cast<const char*>(text.c_str()), (text.size() + 1) * sizeof(wchar_t));
    }
    return stored;
}

// Where a value lives in the root that is written: the classes root itself, or the user's classes.
Text PathIn(int root, const Text& path) { return root == ClassesRoot ? path : UserClassesPath(path); }

bool IsWholeIn(int root, const std::vector<FileTypeValue>& values)
{
    // The values of one key follow each other: each key is opened once.
    for (size_t first = 0; first < values.size();) {
        const Text key = SplitRegistryPath(values[first].path).key;
        std::vector<Text> names;
        size_t end = first;
        for (; end < values.size(); ++end) {
            RegistryPath split = SplitRegistryPath(values[end].path);
            if (split.key != key) break;
            names.push_back(split.value);
        }
        std::vector<RegistryValue> stored = ReadRegistryValues(root, PathIn(root, key), names);
        for (size_t i = first; i < end; ++i) {
            RegistryValue expected = StoredForm(values[i]);
            const RegistryValue& found = stored[i - first];
            if (!found.found || found.type != expected.type || found.bytes != expected.bytes) return false;
        }
        first = end;
    }
    return true;
}

// True when every value was stored.
bool WriteAll(int root, const std::vector<FileTypeValue>& values)
{
    bool all = true;
    for (const FileTypeValue& value : values) all = WriteValue(root, PathIn(root, value.path), value) && all;
    return all;
}

// Once a start has fallen back to the user's classes, they are where the association lives: the
// classes root shows the user's keys before the machine's.
bool UserClassesHoldIt(const std::vector<FileTypeValue>& values)
{
    for (const FileTypeValue& value : values)
        if (RegistryKeyExists(CurrentUser, UserClassesPath(SplitRegistryPath(value.path).key))) return true;
    return false;
}

}  // namespace

std::vector<FileTypeValue> FileTypeValues(const Text& executablePath, const Text& extensionList,
                                          const Text& iconPath, const Text& description, const Text& classKey)
{
    TextList extensions = SplitText(extensionList, L"|");
    Text icon = iconPath.empty() ? executablePath : iconPath;
    Text key = classKey.empty() ? extensionList : classKey;

    std::vector<FileTypeValue> values;
    values.push_back(TextValue(JoinTexts(key, L"\\"), description));
    FileTypeValue editFlags;
    editFlags.path = JoinTexts(key, L"\\EditFlags");
    editFlags.isNumber = true;
    editFlags.number = 2;
    values.push_back(editFlags);
    values.push_back(TextValue(JoinTexts(key, L"\\Shell\\Open\\Command\\"),
                               JoinTexts(L"\"", executablePath, L"\" \"%1\"")));
    values.push_back(TextValue(JoinTexts(key, L"\\DefaultIcon\\"), JoinTexts(icon, L",0")));
    for (int position = 1; position <= ListCount(extensions); ++position)
        values.push_back(TextValue(JoinTexts(L".", ListAt(extensions, position), L"\\"), key));
    return values;
}

Text UserClassesPath(const Text& path) { return JoinTexts(L"Software\\Classes\\", path); }

bool RegisterFileType(const Text& executablePath, const Text& extensionList, const Text& iconPath,
                      const Text& description, const Text& classKey)
{
    std::vector<FileTypeValue> values = FileTypeValues(executablePath, extensionList, iconPath, description, classKey);
    // Nothing written and nothing announced when the association is already as it should be:
    // the shell rebuilds its caches on every announcement.
    int root = UserClassesHoldIt(values) ? CurrentUser : ClassesRoot;
    if (IsWholeIn(root, values)) return false;
    // A standard user cannot write the machine's classes; the user's own classes then get every
    // value, so the association the user sees is whole whichever machine values got through.
    if (!WriteAll(root, values) && root != CurrentUser) WriteAll(CurrentUser, values);
    ExternalCall<void(__stdcall*)(long, unsigned, const void*, const void*)>(ShChangeNotify, kAssociationsChanged,
                                                                              kItemIdLists, nullptr, nullptr);
    return true;
}
