// A file held for reading: readable by others (the archiver), but nobody writes, renames or deletes
// it until the handle closes; reads at any position, past 4 GiB too.
#include <gtest/gtest.h>
#include "support/test_support.h"
#include "support/wide_tree.h"
#include "sys/sys_file_io.h"

namespace {

TEST(HeldFile, OthersMayReadButNotWriteRenameOrDelete)
{
    ScratchDir dir("held 保存");
    const std::string path = dir / "12345.qq";
    const std::wstring wide = Wide(path);
    WriteFileBytes(path, "backup bytes");
    FileHandle held;
    uint64_t size = 0;
    ASSERT_TRUE(HoldForReading(FullPathOf(wide), &held, &size));
    EXPECT_EQ(size, 12u);

    HANDLE writer = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    EXPECT_FALSE(DeleteFileW(wide.c_str()));
    EXPECT_FALSE(MoveFileW(wide.c_str(), Wide(dir / "other.qq").c_str()));
    // The archiver opens it for reading, sharing reading only: that must go through.
    HANDLE reader = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
    // The restore gives the archiver a second name of the file: it can be made, but not removed
    // before the file is released.
    const std::wstring link = Wide(dir / "12345.zip");
    EXPECT_TRUE(CreateHardLinkW(link.c_str(), wide.c_str(), nullptr));
    EXPECT_EQ(ReadFileBytes(dir / "12345.zip"), "backup bytes");
    EXPECT_FALSE(DeleteFileW(link.c_str()));

    held.Close();
    EXPECT_FALSE(held.IsOpen());
    EXPECT_TRUE(DeleteFileW(link.c_str()));
    EXPECT_TRUE(DeleteFileW(wide.c_str()));
    held.Close();  // a second close does nothing
}

TEST(HeldFile, RefusesWhatCannotBeHeld)
{
    ScratchDir dir("held");
    FileHandle held;
    uint64_t size = 0;
    EXPECT_FALSE(HoldForReading(FullPathOf(Wide(dir / "missing.qq")), &held, &size));
    EXPECT_FALSE(HoldForReading(FullPathOf(Wide(dir.path())), &held, &size));
    const std::string path = dir / "being-written.qq";
    HANDLE writer = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    SysStatus held2 = HoldForReading(FullPathOf(Wide(path)), &held, &size);
    EXPECT_FALSE(held2);
    EXPECT_NE(held2.error, 0u);
    CloseHandle(writer);
    EXPECT_FALSE(held.IsOpen());
}

TEST(HeldFile, ReadsExactlyWhatWasAskedAnywhereInTheFile)
{
    ScratchDir dir("held");
    const std::string path = dir / "sparse.qq";
    // A sparse file of a little over 4 GiB: bytes near the start and past the 4 GiB mark.
    HANDLE file = CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "near", 4, &written, nullptr);
    LARGE_INTEGER farAway;
    farAway.QuadPart = 0x100000000ll + 7;
    SetFilePointerEx(file, farAway, nullptr, FILE_BEGIN);
    WriteFile(file, "far", 3, &written, nullptr);
    CloseHandle(file);

    FileHandle held;
    uint64_t size = 0;
    ASSERT_TRUE(HoldForReading(FullPathOf(Wide(path)), &held, &size));
    EXPECT_EQ(size, 0x100000000ull + 10);
    unsigned char bytes[4] = {};
    ASSERT_TRUE(ReadBytesAt(held, 0x100000000ull + 7, 3, bytes));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 3), "far");
    ASSERT_TRUE(ReadBytesAt(held, 0, 4, bytes));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 4), "near");
    EXPECT_FALSE(ReadBytesAt(held, size - 2, 3, bytes));
    held.Close();
    EXPECT_FALSE(ReadBytesAt(held, 0, 1, bytes));
}

}  // namespace
