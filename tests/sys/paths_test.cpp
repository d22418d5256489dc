#include <gtest/gtest.h>
#include <windows.h>
#include "sys/sys_paths.h"

namespace {

TEST(SysPaths, CutsAtTheLastBackslashOfItsOwn)
{
    struct Case {
        Text path, folder, fileName, withoutExtension;
    } cases[] = {
        {"E:\\Backup\\12345.qq", "E:\\Backup", "12345.qq", "E:\\Backup\\12345"},
        {"E:\\Backup\\12345.old.qq", "E:\\Backup", "12345.old.qq", "E:\\Backup\\12345.old"},
        {"E:\\my.backups\\12345", "E:\\my.backups", "12345", "E:\\my.backups\\12345"},
        {"C:\\brinkvale.exe", "C:", "brinkvale.exe", "C:\\brinkvale"},
        {"12345.qq", "", "12345.qq", "12345"},
        {"E:\\Backup\\.qq", "E:\\Backup", ".qq", "E:\\Backup\\.qq"},
        {".qq", "", ".qq", ".qq"},
        {"", "", "", ""},
        // B1 5C is one character whose second byte is 0x5C: never a separator.
        {"E:\\\xB1\x5C.d\\\xB1\x5C", "E:\\\xB1\x5C.d", "\xB1\x5C", "E:\\\xB1\x5C.d\\\xB1\x5C"},
        {"\xB1\x5C" "a.qq", "", "\xB1\x5C" "a.qq", "\xB1\x5C" "a"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FolderPart(c.path), c.folder);
        EXPECT_EQ(FileNamePart(c.path), c.fileName);
        EXPECT_EQ(WithoutExtension(c.path), c.withoutExtension);
    }
}

TEST(SysPaths, ExpandsEnvironmentVariables)
{
    SetEnvironmentVariableA("BV_PATHS_TEST", "C:\\\xCA\xD5\xB2\xD8");
    EXPECT_EQ(ExpandEnvironmentText("%BV_PATHS_TEST%\\a"), "C:\\\xCA\xD5\xB2\xD8\\a");
    EXPECT_EQ(ExpandEnvironmentText("no variables"), "no variables");
    EXPECT_EQ(ExpandEnvironmentText("%BV_NOT_SET_ANYWHERE%"), "%BV_NOT_SET_ANYWHERE%");
}

}  // namespace
