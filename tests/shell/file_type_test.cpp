/*
 * Tests how the shell association for backup files is built and written. FileTypeValues is checked
 * as a table of expected key paths and values. RegisterFileType is then run against the real
 * registry: the five raw values and their types are read back, repeat runs must change nothing,
 * foreign values beside the association must survive, and denied classes-root keys must send
 * everything to the user's classes. Key write times and a shell-notice counter show whether a
 * second run wrote or announced anything. A run that has to write returns true, and a run that
 * finds everything already in place returns false.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <sddl.h>
#include <shlobj.h>
#include <map>
#include <string>
#include "shell/file_type.h"
#include "support/test_support.h"
#include "support/wide_tree.h"

namespace {

// One row of the expected output, compared in order with FileTypeValues' result. A trailing
// backslash in path stands for a key's default value.
struct ExpectedValue {
    std::string path;
    std::string text;  // for a number: its decimal digits
    bool isNumber;
};

// Empty icon and class key strings ask for the defaults. With an empty icon the executable itself
// is used with index 0, and with an empty class key the extension list as given is used.
struct ValuesCase {
    const char* name;
    const char* executable;
    const char* extensions;
    const char* icon;
    const char* classKey;
    std::vector<ExpectedValue> expected;
};

TEST(ShellFileTypeValues, TableOfRegistrations)
{
    const std::string description = "QQ数据备份文件";
    // In the last case the class key defaults to the whole text "qq|bak". Each extension still
    // gets its own ".qq" and ".bak" key whose default value names that class.
    const ValuesCase cases[] = {
        {"path with blanks", "C:\\Program Files\\Tools\\backup.exe", "qq", "", "",
         {{"qq\\", description, false},
          {"qq\\EditFlags", "2", true},
          {"qq\\Shell\\Open\\Command\\", "\"C:\\Program Files\\Tools\\backup.exe\" \"%1\"", false},
          {"qq\\DefaultIcon\\", "C:\\Program Files\\Tools\\backup.exe,0", false},
          {".qq\\", "qq", false}}},
        {"drive root", "C:\\backup.exe", "qq", "", "",
         {{"qq\\", description, false},
          {"qq\\EditFlags", "2", true},
          {"qq\\Shell\\Open\\Command\\", "\"C:\\backup.exe\" \"%1\"", false},
          {"qq\\DefaultIcon\\", "C:\\backup.exe,0", false},
          {".qq\\", "qq", false}}},
        {"own icon, class key and two extensions", "D:\\b.exe", "qq|bak", "D:\\icons.dll", "QQBackup",
         {{"QQBackup\\", description, false},
          {"QQBackup\\EditFlags", "2", true},
          {"QQBackup\\Shell\\Open\\Command\\", "\"D:\\b.exe\" \"%1\"", false},
          {"QQBackup\\DefaultIcon\\", "D:\\icons.dll,0", false},
          {".qq\\", "QQBackup", false},
          {".bak\\", "QQBackup", false}}},
        {"class key defaults to the whole list", "D:\\b.exe", "qq|bak", "", "",
         {{"qq|bak\\", description, false},
          {"qq|bak\\EditFlags", "2", true},
          {"qq|bak\\Shell\\Open\\Command\\", "\"D:\\b.exe\" \"%1\"", false},
          {"qq|bak\\DefaultIcon\\", "D:\\b.exe,0", false},
          {".qq\\", "qq|bak", false},
          {".bak\\", "qq|bak", false}}},
    };
    for (const ValuesCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<FileTypeValue> values =
            FileTypeValues(Wide(c.executable), Wide(c.extensions), Wide(c.icon), Wide(description), Wide(c.classKey));
        // The sizes must match before the indexed loop below, which reads c.expected[i] for every
        // returned value.
        ASSERT_EQ(values.size(), c.expected.size());
        for (size_t i = 0; i < values.size(); ++i) {
            EXPECT_EQ(Utf8Of(values[i].path), c.expected[i].path);
            EXPECT_EQ(values[i].isNumber, c.expected[i].isNumber);
            if (values[i].isNumber)
                EXPECT_EQ(std::to_string(values[i].number), c.expected[i].text);
            else
                EXPECT_EQ(Utf8Of(values[i].text), c.expected[i].text);
        }
    }
}

// Every value below a key, by "sub\key|value", as type and raw bytes.
void CollectValues(HKEY root, const std::string& key, std::map<std::string, std::string>& into)
{
    HKEY opened;
    // KEY_WOW64_32KEY pins the read to the 32-bit view, the same view KeyWriteTimes and DenyWrites
    // use. A key that cannot be opened adds nothing to the map.
    if (RegOpenKeyExA(root, key.c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &opened) != ERROR_SUCCESS) return;
    char name[256];
    BYTE data[2048];
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = sizeof name, size = sizeof data, type = 0;
        if (RegEnumValueA(opened, i, name, &nameLength, nullptr, &type, data, &size) != ERROR_SUCCESS) break;
        // Each value is recorded as its numeric type, a colon, then its exact bytes. Two snapshots
        // are therefore equal only if type and data both match.
        into[key + "|" + name] = std::to_string(type) + ":" + std::string(reinterpret_cast<char*>(data), size);
    }
    // Child names are gathered before the handle is closed, and recursion happens only after
    // RegCloseKey, so one handle is open at a time.
    std::vector<std::string> children;
    for (DWORD i = 0;; ++i) {
        DWORD nameLength = sizeof name;
        if (RegEnumKeyExA(opened, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
        children.push_back(name);
    }
    RegCloseKey(opened);
    for (const std::string& child : children) {
        // An entry for the key itself means an empty child key still shows up when two snapshots
        // are compared.
        into[key + "\\" + child] = "<key>";
        CollectValues(root, key + "\\" + child, into);
    }
}

// A text as the registry stores a REG_SZ written through the wide functions: UTF-16 and its zero.
std::string Sz(const std::string& text)
{
    const std::wstring wide = Wide(text);
    // The stored size counts the terminating zero: "qq" becomes two UTF-16 units plus the zero, 3
    // × 2 = 6 bytes.
    return std::string(reinterpret_cast<const char*>(wide.c_str()), (wide.size() + 1) * sizeof(wchar_t));
}

class ShellFileTypeRegistry : public ::testing::Test {
protected:
    // The path contains blanks, so the expected command must quote it.
    std::string exe = "C:\\Program Files\\Brink Tools\\brinkvale.exe";
    RegistryKeyGuard classKey{HKEY_CLASSES_ROOT, "qq"};
    RegistryKeyGuard extensionKey{HKEY_CLASSES_ROOT, ".qq"};
    RegistryKeyGuard userClassKey{HKEY_CURRENT_USER, "Software\\Classes\\qq"};
    RegistryKeyGuard userExtensionKey{HKEY_CURRENT_USER, "Software\\Classes\\.qq"};

    // Empty icon and class key select the defaults, so the class key is "qq" and the icon is the
    // executable with index 0.
    bool Register() { return RegisterFileType(Wide(exe), L"qq", L"", L"QQ数据备份文件", L""); }

    // The five values, read raw under a root and key prefix.
    void ExpectFiveValues(HKEY root, const std::string& prefix)
    {
        struct Read { std::string key, value; DWORD type; std::string data; };
        // EditFlags is expected as a REG_DWORD, so its four bytes are compared raw, in the
        // machine's byte order.
        DWORD two = 2;
        const Read expected[] = {
            {"qq", "", REG_SZ, Sz("QQ数据备份文件")},
            {"qq", "EditFlags", REG_DWORD, std::string(reinterpret_cast<char*>(&two), 4)},
            {"qq\\Shell\\Open\\Command", "", REG_SZ, Sz("\"" + exe + "\" \"%1\"")},
            {"qq\\DefaultIcon", "", REG_SZ, Sz(exe + ",0")},
            {".qq", "", REG_SZ, Sz("qq")},
        };
        for (const Read& r : expected) {
            SCOPED_TRACE(prefix + r.key + "|" + r.value);
            DWORD type = 0;
            std::string data;
            // A missing value is a fatal failure here. Because it sits inside a helper, it returns
            // only from ExpectFiveValues.
            ASSERT_TRUE(GetRegistryRaw(root, prefix + r.key, r.value, &type, &data));
            EXPECT_EQ(type, r.type);
            EXPECT_EQ(data, r.data);
        }
    }
};

TEST_F(ShellFileTypeRegistry, WritesTheFiveValuesForAPathWithBlanks)
{
    Register();
    ExpectFiveValues(HKEY_CLASSES_ROOT, "");
    // The classes root took them, so nothing went to the user's classes.
    DWORD type;
    std::string data;
    // HKEY_CLASSES_ROOT accepted the writes, so the per-user copy under HKEY_CURRENT_USER must not
    // exist.
    EXPECT_FALSE(GetRegistryRaw(HKEY_CURRENT_USER, "Software\\Classes\\qq", "", &type, &data));
}

// A program in a folder no code page but the Chinese one holds (C:\程序 on an English system): the
// command names it exactly, as UTF-16.
TEST_F(ShellFileTypeRegistry, WritesAProgramPathInAnyScriptExactly)
{
    // The folder mixes CJK, a Latin letter with a diaeresis and an emoji, which no single ANSI
    // code page holds. The command and icon values are compared as UTF-16 bytes.
    exe = "C:\\程序\\Zoë 📦\\brinkvale.exe";
    Register();
    ExpectFiveValues(HKEY_CLASSES_ROOT, "");
    // The path has just been written, so a correct read-back must find every value equal and
    // report that nothing was written.
    EXPECT_FALSE(Register()) << "read back, the association is whole";
}

TEST_F(ShellFileTypeRegistry, SecondRunLeavesTheRegistryAsAfterTheFirst)
{
    Register();
    std::map<std::string, std::string> first;
    CollectValues(HKEY_CLASSES_ROOT, "qq", first);
    CollectValues(HKEY_CLASSES_ROOT, ".qq", first);
    Register();
    std::map<std::string, std::string> second;
    CollectValues(HKEY_CLASSES_ROOT, "qq", second);
    CollectValues(HKEY_CLASSES_ROOT, ".qq", second);
    // The whole trees under qq and .qq are compared, including types and raw bytes, so even an
    // unchanged value rewritten with another type shows up.
    EXPECT_EQ(first, second);
}

TEST_F(ShellFileTypeRegistry, RepointsAnExistingExtensionAndKeepsItsOtherValues)
{
    // A foreign class, content type, OpenWithProgids entry and extra Edit verb are planted first.
    // Only the .qq default value is expected to change.
    SetRegistryString(HKEY_CLASSES_ROOT, ".qq", "", "OtherApp.Document");
    SetRegistryString(HKEY_CLASSES_ROOT, ".qq", "Content Type", "application/x-other");
    SetRegistryString(HKEY_CLASSES_ROOT, ".qq\\OpenWithProgids", "OtherApp.Document", "");
    SetRegistryString(HKEY_CLASSES_ROOT, "qq\\Shell\\Edit\\Command", "", "notepad.exe \"%1\"");
    Register();
    ExpectFiveValues(HKEY_CLASSES_ROOT, "");
    DWORD type;
    std::string data;
    ASSERT_TRUE(GetRegistryRaw(HKEY_CLASSES_ROOT, ".qq", "Content Type", &type, &data));
    EXPECT_EQ(data, Sz("application/x-other"));
    EXPECT_TRUE(GetRegistryRaw(HKEY_CLASSES_ROOT, ".qq\\OpenWithProgids", "OtherApp.Document", &type, &data));
    ASSERT_TRUE(GetRegistryRaw(HKEY_CLASSES_ROOT, "qq\\Shell\\Edit\\Command", "", &type, &data));
    EXPECT_EQ(data, Sz("notepad.exe \"%1\""));
}

// The last-write times of every key the association has, under a root and key prefix.
std::map<std::string, std::string> KeyWriteTimes(HKEY root, const std::string& prefix)
{
    std::map<std::string, std::string> times;
    // Only these four keys are looked at. A key that cannot be opened is left out, so the map's
    // size tells how many exist.
    for (const char* key : {"qq", "qq\\Shell\\Open\\Command", "qq\\DefaultIcon", ".qq"}) {
        HKEY opened;
        if (RegOpenKeyExA(root, (prefix + key).c_str(), 0, KEY_READ | KEY_WOW64_32KEY, &opened) != ERROR_SUCCESS)
            continue;
        FILETIME written = {};
        RegQueryInfoKeyA(opened, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, &written);
        RegCloseKey(opened);
        // The FILETIME is stored as "high:low" text so two snapshots can be compared as maps.
        times[key] = std::to_string(written.dwHighDateTime) + ":" + std::to_string(written.dwLowDateTime);
    }
    return times;
}

// Keys under the classes root that nobody may write to or create keys below, as for a
// standard user on the machine's classes.
void DenyWrites(const std::string& key, bool deny)
{
    HKEY created;
    // The key is created if missing and opened with WRITE_DAC only, which is all RegSetKeySecurity
    // needs.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, WRITE_DAC | KEY_WOW64_32KEY, nullptr,
                              &created, nullptr),
              ERROR_SUCCESS);
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // In SDDL, the deny entry takes 0x6 (KEY_SET_VALUE with KEY_CREATE_SUB_KEY) from Everyone,
    // ahead of the entry allowing full access. With deny false, only the allow entry remains.
    const char* sddl = deny ? "D:(D;;0x6;;;WD)(A;;KA;;;WD)" : "D:(A;;KA;;;WD)";
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor, nullptr));
    EXPECT_EQ(RegSetKeySecurity(created, DACL_SECURITY_INFORMATION, descriptor), ERROR_SUCCESS);
    LocalFree(descriptor);
    RegCloseKey(created);
}

TEST_F(ShellFileTypeRegistry, UnwritableClassesRootSendsTheValuesToTheUsersClasses)
{
    DenyWrites("qq", true);
    DenyWrites(".qq", true);
    HKEY probe;
    // Opening the key for writing checks that the access list is really enforced by the registry
    // in use.
    bool denied = RegOpenKeyExA(HKEY_CLASSES_ROOT, "qq", 0, KEY_WRITE | KEY_WOW64_32KEY, &probe) != ERROR_SUCCESS;
    if (!denied) RegCloseKey(probe);
    Register();
    // Access is restored before the ASSERT below. A failing ASSERT returns at once, and the keys
    // must already be writable again for the guards' cleanup.
    DenyWrites("qq", false);
    DenyWrites(".qq", false);
    ASSERT_TRUE(denied) << "the key's access list was not enforced";

    ExpectFiveValues(HKEY_CURRENT_USER, "Software\\Classes\\");
    DWORD type;
    std::string data;
    EXPECT_FALSE(GetRegistryRaw(HKEY_CLASSES_ROOT, "qq", "", &type, &data));
    EXPECT_FALSE(GetRegistryRaw(HKEY_CLASSES_ROOT, "qq\\Shell\\Open\\Command", "", &type, &data));

    // The next start finds the association whole where it went and writes nothing.
    const auto written = KeyWriteTimes(HKEY_CURRENT_USER, "Software\\Classes\\");
    // The pause lets any rewrite stamp a different last-write time, so an unchanged map shows
    // nothing was written.
    Sleep(50);
    EXPECT_FALSE(Register());
    EXPECT_EQ(KeyWriteTimes(HKEY_CURRENT_USER, "Software\\Classes\\"), written);
}

// Counts the association-changed notices the shell delivers to this process.
class ShellNoticeCounter {
public:
    // A message-only window (HWND_MESSAGE) receives the notices. The registration asks for
    // SHCNE_ASSOCCHANGED events on every item, delivered as kNotice messages.
    ShellNoticeCounter()
    {
        WNDCLASSA windowClass = {};
        windowClass.lpfnWndProc = Proc;
        windowClass.hInstance = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = "BvNoticeCounter";
        RegisterClassA(&windowClass);
        window_ = CreateWindowExA(0, "BvNoticeCounter", "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        SHChangeNotifyEntry everything = {nullptr, TRUE};
        id_ = SHChangeNotifyRegister(window_, SHCNRF_ShellLevel | SHCNRF_InterruptLevel | SHCNRF_NewDelivery,
                                     SHCNE_ASSOCCHANGED, kNotice, 1, &everything);
    }
    ~ShellNoticeCounter()
    {
        // id_ stays 0 when SHChangeNotifyRegister fails, so deregistration is skipped and
        // Registered reports false.
        if (id_) SHChangeNotifyDeregister(id_);
        DestroyWindow(window_);
    }
    bool Registered() const { return id_ != 0; }
    // Pending messages for the window are dispatched first so delivered notices reach Proc. The
    // count is then returned and reset, so each Take covers only the time since the last one.
    int Take()
    {
        MSG message;
        while (PeekMessageA(&message, window_, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        int taken = count_;
        count_ = 0;
        return taken;
    }

private:
    static const UINT kNotice = WM_APP + 7;
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == kNotice) {
            ++count_;
            return 0;
        }
        return DefWindowProcA(window, message, wParam, lParam);
    }
    // The counter is static because Proc is a static window procedure with no object to reach.
    // Every instance in the process shares it.
    static int count_;
    HWND window_ = nullptr;
    ULONG id_ = 0;
};
int ShellNoticeCounter::count_ = 0;

TEST_F(ShellFileTypeRegistry, AWholeAssociationIsNeitherWrittenNorAnnouncedAgain)
{
    ShellNoticeCounter notices;
    EXPECT_TRUE(Register());
    const auto written = KeyWriteTimes(HKEY_CLASSES_ROOT, "");
    // All four association keys must exist after a successful registration.
    ASSERT_EQ(written.size(), 4u);
    const int firstNotices = notices.Take();
    // A rewrite moves the keys' write times on under Windows; Wine leaves them for an unchanged
    // value, and there the shell's notices tell.
    Sleep(50);

    EXPECT_FALSE(Register());
    EXPECT_EQ(KeyWriteTimes(HKEY_CLASSES_ROOT, ""), written);
    // No new notice may arrive after a run that wrote nothing.
    EXPECT_EQ(notices.Take(), 0);
    // The exact count of the first announcement is checked only when registration for notices
    // succeeded. Otherwise firstNotices would be 0 without meaning anything.
    if (notices.Registered()) {
        EXPECT_EQ(firstNotices, 1) << "the first registration is announced once";
    }
}

TEST_F(ShellFileTypeRegistry, AValueThatDiffersOrIsMissingIsWrittenAgain)
{
    struct Case {
        const char* name;
        void (*spoil)();
    } cases[] = {
        {"command of a moved program",
         [] { SetRegistryString(HKEY_CLASSES_ROOT, "qq\\Shell\\Open\\Command", "", "\"D:\\old\\brinkvale.exe\" \"%1\""); }},
        {"icon missing", [] { DeleteRegistryTree(HKEY_CLASSES_ROOT, "qq\\DefaultIcon"); }},
        {"extension taken by another class", [] { SetRegistryString(HKEY_CLASSES_ROOT, ".qq", "", "OtherApp.Document"); }},
        {"description as an expandable text",
         [] { SetRegistryString(HKEY_CLASSES_ROOT, "qq", "", "QQ数据备份文件", REG_EXPAND_SZ); }},
        {"edit flags as a text", [] { SetRegistryString(HKEY_CLASSES_ROOT, "qq", "EditFlags", "2"); }},
    };
    // Each case starts from a whole association, spoils one value, and expects a write that
    // restores all five values. It then expects the following run to write nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Register();
        c.spoil();
        EXPECT_TRUE(Register());
        ExpectFiveValues(HKEY_CLASSES_ROOT, "");
        EXPECT_FALSE(Register());
    }
}

}  // namespace
