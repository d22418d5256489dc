/*
 * Starts the real program in window mode and, once it has closed, reads back the five raw registry
 * values that associate ".qq" files with it. The command and icon must name the executable the
 * program folder started. The two guards cover the class and extension keys under the classes
 * root.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include "skin/program_start.h"
#include "support/wide_tree.h"

namespace {

// A text as the program stores it: UTF-16 with its final zero.
std::string Sz(const std::string& text)
{
    // The size counts the terminating zero, two bytes per UTF-16 unit, matching what
    // RegGetValue-style raw reads return for a REG_SZ.
    const std::wstring wide = Wide(text);
    return std::string(reinterpret_cast<const char*>(wide.c_str()), (wide.size() + 1) * sizeof(wchar_t));
}

TEST(ShellWindowStart, AWindowModeStartRegistersTheProgramForQqFiles)
{
    RegistryKeyGuard classKey{HKEY_CLASSES_ROOT, "qq"};
    RegistryKeyGuard extensionKey{HKEY_CLASSES_ROOT, ".qq"};
    ProgramFolder program;
    ASSERT_NE(program.Start(), nullptr);
    // The values are read only after Close succeeds, so the registration done at start must
    // already be in place by then.
    ASSERT_TRUE(program.Close());
    DWORD two = 2;
    // EditFlags is compared as the four raw bytes of the DWORD 2.
    struct Read { std::string key, value; DWORD type; std::string data; } expected[] = {
        {"qq", "", REG_SZ, Sz("QQ数据备份文件")},
        {"qq", "EditFlags", REG_DWORD, std::string(reinterpret_cast<char*>(&two), 4)},
        {"qq\\Shell\\Open\\Command", "", REG_SZ, Sz("\"" + program.exe() + "\" \"%1\"")},
        {"qq\\DefaultIcon", "", REG_SZ, Sz(program.exe() + ",0")},
        {".qq", "", REG_SZ, Sz("qq")},
    };
    for (const Read& r : expected) {
        SCOPED_TRACE(r.key + "|" + r.value);
        DWORD type = 0;
        std::string data;
        ASSERT_TRUE(GetRegistryRaw(HKEY_CLASSES_ROOT, r.key, r.value, &type, &data));
        EXPECT_EQ(type, r.type);
        EXPECT_EQ(data, r.data);
    }
}

}  // namespace
