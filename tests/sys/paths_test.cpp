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

TEST(SysPaths, RelativePathSeenFromInsideItsFirstFolder)
{
    struct Case {
        Text path, folder;
        bool below;
        Text rest;
    } cases[] = {
        {"nt_qq\\nt_data\\Pic", "nt_qq", true, "nt_data\\Pic"},
        {"nt_qq\\nt_data\\Pic", "NT_QQ", true, "nt_data\\Pic"},
        {"nt_data\\Pic", "nt_data", true, "Pic"},
        {"Pic", "pic", true, ""},
        {"Image", "Image", true, ""},
        {"Image", "Images", false, ""},
        {"nt_qq\\nt_data\\Pic", "nt_qq2", false, ""},
        {"nt_qq\\nt_data\\Pic", "nt", false, ""},
        {"nt_qq\\nt_data\\Pic", "nt_data", false, ""},
        // B1 5C is one character whose second byte is 0x5C; B1 41 and B1 61 are two characters
        // whose second bytes are "A" and "a", never the same letter in two cases.
        {"\xB1\x5C\\Pic", "\xB1\x5C", true, "Pic"},
        {"\xB1\x5C\\Pic", "\xB1", false, ""},
        {"\xB1\x5C" "A\\Pic", "\xB1\x5C" "a", true, "Pic"},
        {"\xB1" "A\\Pic", "\xB1" "a", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + " from " + c.folder);
        Text rest = "untouched";
        EXPECT_EQ(PathBelowFolder(c.path, c.folder, &rest), c.below);
        if (c.below) {
            EXPECT_EQ(rest, c.rest);
        }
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
