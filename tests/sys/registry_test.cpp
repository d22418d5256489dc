/*
 * Tests the registry helpers on real keys under a test path. It covers splitting a path into key
 * and value name, and reading stored text of each type with a fallback. It also covers writing
 * texts and numbers with exact stored bytes, mapping root numbers to root keys, and the 32-bit
 * view used under the local machine root. The fixture's guards cover the test key in the current
 * user root and in both views of the local machine root. The support helpers' raw reads and writes
 * show what the helpers under test actually stored or would find.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include "sys/sys_registry.h"
#include "support/test_support.h"
#include "support/wide_tree.h"

namespace {

const char* const kKey = "Software\\BrinkvaleTest\\SysRegistry";
// Every read is given this fallback, so a returned fallback can be told apart from an empty text
// read back.
const Text kFallback = L"无";

class SysRegistry : public ::testing::Test {
protected:
    RegistryKeyGuard userKey_{HKEY_CURRENT_USER, kKey};
    RegistryKeyGuard machineKey_{HKEY_LOCAL_MACHINE, kKey};
    // A third guard for the 64-bit view, which UsesThe32BitView writes to directly.
    RegistryKeyGuard machineKey64_{HKEY_LOCAL_MACHINE, kKey, KEY_WOW64_64KEY};
    // Builds a path below kKey: for rest "a\b" it gives kKey + "\a\b", whose last part is the
    // value name.
    Text Path(const Text& rest) const { return JoinTexts(Wide(kKey), L"\\", rest); }
};

TEST(SysRegistryPath, SplitsAtTheLastBackslash)
{
    // Paths split at the last backslash only. A trailing backslash gives an empty value name, no
    // backslash gives an empty key, and a leading backslash stays with the key.
    struct Case {
        const char* name;
        Text path;
        Text key;
        Text value;
    } cases[] = {
        {"key and value", L"SOFTWARE\\Tencent\\QQ2009\\Install", L"SOFTWARE\\Tencent\\QQ2009", L"Install"},
        {"value with percent signs", L"Software\\WinRAR SFX\\C%%Program Files%WinRAR", L"Software\\WinRAR SFX",
         L"C%%Program Files%WinRAR"},
        {"ends with backslash", L"360zip\\DefaultIcon\\", L"360zip\\DefaultIcon", L""},
        {"no backslash", L"Name", L"", L"Name"},
        {"leading backslash kept", L"\\Key\\Name", L"\\Key", L"Name"},
        {"a character holding the byte 0x5C does not split", L"Key\\Va\u5C5C", L"Key", L"Va\u5C5C"},
    };
    for (const Case& c : cases) {
        RegistryPath split = SplitRegistryPath(c.path);
        EXPECT_EQ(split.key, c.key) << c.name;
        EXPECT_EQ(split.value, c.value) << c.name;
    }
}

// The bytes of a text as the system stores it: UTF-16, without a terminator unless given one.
std::string Utf16Bytes(const std::wstring& text) { return std::string(reinterpret_cast<const char*>(text.data()), text.size() * 2); }

TEST_F(SysRegistry, ReadsTextTypesAndFallsBackForTheRest)
{
    wchar_t systemRoot[MAX_PATH] = {};
    GetEnvironmentVariableW(L"SystemRoot", systemRoot, MAX_PATH);
    // The REG_EXPAND_SZ row's expected text is built from this variable, so the test stops if it
    // cannot be read.
    ASSERT_NE(systemRoot[0], L'\0');
    // Longer than a first read takes: over a thousand bytes.
    const std::wstring longPath = L"C:\\" + std::wstring(597, L'数') + L"\\QQ";
    // Each row is stored raw under its own value name. Only REG_SZ and REG_EXPAND_SZ yield text,
    // cut at the first zero unit. Stored data with no bytes at all gives the fallback, while a
    // lone terminator gives empty text.
    struct Case {
        const char* name;
        DWORD type;
        std::string bytes;  // stored exactly
        Text expected;
    } cases[] = {
        {"REG_SZ", REG_SZ, Utf16Bytes(std::wstring(L"C:\\QQ\0", 6)), L"C:\\QQ"},
        {"REG_SZ in any script", REG_SZ, Utf16Bytes(std::wstring(L"C:\\用户数据\\Zoë\0", 13)), L"C:\\用户数据\\Zoë"},
        {"REG_SZ empty text", REG_SZ, Utf16Bytes(std::wstring(L"\0", 1)), L""},
        {"REG_SZ without data", REG_SZ, "", kFallback},
        {"REG_SZ without terminator", REG_SZ, Utf16Bytes(L"abc"), L"abc"},
        {"REG_SZ longer than a first read", REG_SZ, Utf16Bytes(longPath + L'\0'), longPath},
        {"REG_SZ up to the first zero", REG_SZ, Utf16Bytes(std::wstring(L"ab\0cd\0", 6)), L"ab"},
        {"REG_EXPAND_SZ expanded", REG_EXPAND_SZ, Utf16Bytes(std::wstring(L"%SystemRoot%\\x\0", 15)),
         JoinTexts(Text(systemRoot), L"\\x")},
        {"REG_DWORD", REG_DWORD, std::string("\x02\0\0\0", 4), kFallback},
        {"REG_BINARY", REG_BINARY, "abc", kFallback},
        {"REG_MULTI_SZ", REG_MULTI_SZ, std::string("a\0b\0\0", 5), kFallback},
    };
    // The long row is 3 + 597 + 3 = 603 units plus a terminator: 604 UTF-16 units, 1208 bytes. It
    // comes back whole only if the read is not limited to its first take.
    for (const Case& c : cases) {
        SetRegistryRaw(HKEY_CURRENT_USER, kKey, c.name, c.type, c.bytes);
        EXPECT_EQ(ReadRegistryText(CurrentUser, Path(Wide(c.name)), kFallback), c.expected) << c.name;
    }
    // A missing value and a missing key both give the fallback; with no fallback passed, the
    // result is empty text.
    EXPECT_EQ(ReadRegistryText(CurrentUser, Path(L"missing"), kFallback), kFallback);
    EXPECT_EQ(ReadRegistryText(CurrentUser, Path(L"NoSuchKey\\name"), kFallback), kFallback);
    EXPECT_EQ(ReadRegistryText(CurrentUser, Path(L"missing")), L"");
}

// What a write stores, read back raw: a text in UTF-16 with one terminating zero, a number as four bytes.
TEST_F(SysRegistry, WritesStoreTheExactTypeAndBytes)
{
    // A path ending in a backslash writes the key's unnamed default value, and missing keys on the
    // way are created. A number lands as REG_DWORD, so 2 becomes the four bytes 02 00 00 00.
    struct Case {
        const char* name;
        Text path;       // below kKey
        bool isNumber;
        Text text;       // the text written, when not a number
        std::string key, value; // where it must land
        DWORD type;
        std::string bytes;
    } cases[] = {
        {"path ending in a backslash is the default value", L"Icon\\", false, L"C:\\a.exe,0", "\\Icon", "", REG_SZ,
         Utf16Bytes(std::wstring(L"C:\\a.exe,0\0", 11))},
        {"a write creates the whole key chain", L"a\\b\\c\\name", false, L"值 📦", "\\a\\b\\c", "name", REG_SZ,
         Utf16Bytes(std::wstring(L"值 📦\0", 5))},
        {"an integer is stored as dword bytes", L"number", true, L"", "", "number", REG_DWORD,
         std::string("\x02\0\0\0", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each write must report success before its raw bytes are read back.
        EXPECT_TRUE(c.isNumber ? WriteRegistryValue(CurrentUser, Path(c.path), 2u)
                               : WriteRegistryValue(CurrentUser, Path(c.path), c.text));
        DWORD type = 0;
        std::string data;
        ASSERT_TRUE(GetRegistryRaw(HKEY_CURRENT_USER, kKey + c.key, c.value, &type, &data));
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(data, c.bytes);
        // Text rows are also read back through the helper; the number row is skipped because a
        // REG_DWORD reads as the fallback.
        if (!c.isNumber) {
            EXPECT_EQ(ReadRegistryText(CurrentUser, Path(c.path), kFallback), c.text);
        }
    }
}

TEST_F(SysRegistry, ValueNameInAnyScript)
{
    // U+5C5C has the backslash byte in its UTF-16 form, so this name checks that the split happens
    // only at a real backslash. The Hangul part checks that the name survives beyond one codepage.
    const Text name = L"v\u5C5C 값";
    EXPECT_TRUE(WriteRegistryValue(CurrentUser, Path(name), L"x"));
    std::string data;
    // The raw helper takes UTF-8 names, so the name is converted for it.
    EXPECT_TRUE(GetRegistryRaw(HKEY_CURRENT_USER, kKey, Utf8Of(name), nullptr, &data));
    EXPECT_EQ(ReadRegistryText(CurrentUser, Path(name), kFallback), L"x");
}

TEST_F(SysRegistry, RootNumbersNameTheirRoots)
{
    struct Case {
        int root;
        HKEY key;
    } cases[] = {
        {ClassesRoot, HKEY_CLASSES_ROOT}, {CurrentConfig, HKEY_CURRENT_CONFIG}, {CurrentUser, HKEY_CURRENT_USER},
        {LocalMachine, HKEY_LOCAL_MACHINE}, {Users, HKEY_USERS},           {0, HKEY_CURRENT_USER},
        {6, HKEY_CURRENT_USER},           {-1, HKEY_CURRENT_USER},
    };
    const std::string subKey = "BrinkvaleTestRoots";
    for (const Case& c : cases) {
        // Every root's test key is deleted first, so a value left from another row cannot show
        // through the wrong root.
        for (const Case& other : cases) DeleteRegistryTree(other.key, subKey);
        SetRegistryString(c.key, subKey, "v", "root");
        EXPECT_EQ(ReadRegistryText(c.root, Wide(subKey + "\\v"), kFallback), L"root") << c.root;
        for (const Case& other : cases) {
            // Skips roots mapping to the same key as this row, as 0, 6 and -1 do with CurrentUser.
            if (other.key == c.key) continue;
            EXPECT_EQ(ReadRegistryText(other.root, Wide(subKey + "\\v"), kFallback), kFallback)
                << c.root << " seen through " << other.root;
        }
        DeleteRegistryTree(c.key, subKey);
    }
}

TEST_F(SysRegistry, ValueInTheRootKeyItself)
{
    const std::string name = "BrinkvaleTestRootValue";
    // A name with no backslash has an empty key part, so the value goes into the root key itself.
    EXPECT_TRUE(WriteRegistryValue(CurrentUser, Wide(name), L"top"));
    std::string data;
    EXPECT_TRUE(GetRegistryRaw(HKEY_CURRENT_USER, "", name, nullptr, &data));
    EXPECT_EQ(ReadRegistryText(CurrentUser, Wide(name), kFallback), L"top");
    // Deleted directly, since none of the fixture's guards covers the root key.
    RegDeleteKeyValueW(HKEY_CURRENT_USER, nullptr, Wide(name).c_str());
}

TEST_F(SysRegistry, UsesThe32BitView)
{
    // A write under the local machine root lands in the 32-bit view: the value is found there and
    // not in the 64-bit view.
    EXPECT_TRUE(WriteRegistryValue(LocalMachine, Path(L"Install"), L"thirty-two"));
    EXPECT_TRUE(GetRegistryRaw(HKEY_LOCAL_MACHINE, kKey, "Install", nullptr, nullptr, KEY_WOW64_32KEY));
    EXPECT_FALSE(GetRegistryRaw(HKEY_LOCAL_MACHINE, kKey, "Install", nullptr, nullptr, KEY_WOW64_64KEY));

    SetRegistryString(HKEY_LOCAL_MACHINE, kKey, "Only64", "sixty-four", REG_SZ, KEY_WOW64_64KEY);
    // A value written only to the 64-bit view is not found by the plain read, and is found when
    // View64 is asked for.
    EXPECT_EQ(ReadRegistryText(LocalMachine, Path(L"Only64"), kFallback), kFallback);
    EXPECT_EQ(ReadRegistryTextInView(LocalMachine, Path(L"Only64"), kFallback, View64), L"sixty-four");
    EXPECT_EQ(ReadRegistryTextInView(LocalMachine, Path(L"Install"), kFallback, View32), L"thirty-two");
}

}  // namespace
