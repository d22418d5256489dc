/*
 * Checks how a backup's path becomes the zip it is unpacked through: only the file name's
 * extension is replaced by .zip, one is added where the name has none, and alternatives insert ~n
 * before it in the same folder.
 */
#include <gtest/gtest.h>

#include "ops/unpacking_name.h"

TEST(UnpackingName, LooksForTheExtensionInTheFileNameOnly)
{
    struct Case { const wchar_t* path; const wchar_t* expected; } cases[] = {
        {L"E:\\Backup\\12345.qq", L"E:\\Backup\\12345.zip"},
        {L"E:\\Backup\\12345.old.qq", L"E:\\Backup\\12345.old.zip"},
        {L"E:\\my.backups\\12345", L"E:\\my.backups\\12345.zip"},
        {L"E:\\Backup\\12345", L"E:\\Backup\\12345.zip"},
        {L"12345.qq", L"12345.zip"},
        {L"E:\\Backup\\12345.zip", L"E:\\Backup\\12345.zip"},
        // 盶 (GBK B1 5C) holds the byte 0x5C: it must not be taken for a folder separator.
        {L"E:\\盶.d\\盶", L"E:\\盶.d\\盶.zip"},
        {L"E:\\백업 📦\\Zoë.qq", L"E:\\백업 📦\\Zoë.zip"},
    };
    for (const Case& c : cases) EXPECT_EQ(UnpackingName(c.path), c.expected) << testing::PrintToString(std::wstring(c.path));
}

TEST(UnpackingName, AlternativesStayInTheSameFolderAndEndInZip)
{
    // The number goes after the name without its extension, so 12345.qq with 1 gives 12345~1.zip.
    EXPECT_EQ(AlternativeUnpackingName(L"E:\\Backup\\12345.qq", 1), L"E:\\Backup\\12345~1.zip");
    EXPECT_EQ(AlternativeUnpackingName(L"E:\\my.backups\\12345", 2), L"E:\\my.backups\\12345~2.zip");
}
