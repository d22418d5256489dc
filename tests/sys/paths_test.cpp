/*
 * Checks the path helpers against a table of paths. Folder, file name and extension-free form all
 * come from cutting at the last backslash. Environment-variable expansion keeps unknown names as
 * written.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include "sys/sys_paths.h"

namespace {

TEST(SysPaths, CutsAtTheLastBackslash)
{
    // Each row gives a path and its three expected parts. A dot inside a folder name is not an
    // extension. A name that is only a dot and letters, such as ".qq", keeps them in full.
    struct Case {
        Text path, folder, fileName, withoutExtension;
    } cases[] = {
        {L"E:\\Backup\\12345.qq", L"E:\\Backup", L"12345.qq", L"E:\\Backup\\12345"},
        {L"E:\\Backup\\12345.old.qq", L"E:\\Backup", L"12345.old.qq", L"E:\\Backup\\12345.old"},
        {L"E:\\my.backups\\12345", L"E:\\my.backups", L"12345", L"E:\\my.backups\\12345"},
        {L"C:\\brinkvale.exe", L"C:", L"brinkvale.exe", L"C:\\brinkvale"},
        {L"12345.qq", L"", L"12345.qq", L"12345"},
        {L"E:\\Backup\\.qq", L"E:\\Backup", L".qq", L"E:\\Backup\\.qq"},
        {L".qq", L"", L".qq", L".qq"},
        {L"", L"", L"", L""},
        // 匿 (U+533F) and 屜 (U+5C5C) hold the byte 0x5C in their code units: never a separator.
        {L"E:\\屜.d\\匿屜", L"E:\\屜.d", L"匿屜", L"E:\\屜.d\\匿屜"},
        {L"E:\\백업 📦\\12345.qq", L"E:\\백업 📦", L"12345.qq", L"E:\\백업 📦\\12345"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.path));
        EXPECT_EQ(FolderPart(c.path), c.folder);
        EXPECT_EQ(FileNamePart(c.path), c.fileName);
        EXPECT_EQ(WithoutExtension(c.path), c.withoutExtension);
    }
}

TEST(SysPaths, ExpandsEnvironmentVariables)
{
    SetEnvironmentVariableW(L"BV_PATHS_TEST", L"C:\\收藏 Zoë");
    EXPECT_EQ(ExpandEnvironmentText(L"%BV_PATHS_TEST%\\a"), L"C:\\收藏 Zoë\\a");
    EXPECT_EQ(ExpandEnvironmentText(L"no variables"), L"no variables");
    // A variable that is not set keeps its percent signs rather than turning into empty text.
    EXPECT_EQ(ExpandEnvironmentText(L"%BV_NOT_SET_ANYWHERE%"), L"%BV_NOT_SET_ANYWHERE%");
}

}  // namespace
