// A held file: readable by others (the archiver), but nobody writes, renames or deletes it until
// it is released; reads at any position, past 4 GiB too.
#include <gtest/gtest.h>
#include "support/test_support.h"
#include "sys/sys_held_file.h"

namespace {

TEST(HeldFile, OthersMayReadButNotWriteRenameOrDelete)
{
    ScratchDir dir("held");
    const std::string path = dir / "12345.qq";
    WriteFileBytes(path, "backup bytes");
    HeldFile held;
    ASSERT_TRUE(HoldFile(path, &held));
    EXPECT_EQ(held.size, 12u);

    HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
    EXPECT_FALSE(DeleteFileA(path.c_str()));
    EXPECT_FALSE(MoveFileA(path.c_str(), (dir / "other.qq").c_str()));
    // The archiver opens it for reading, sharing reading only: that must go through.
    HANDLE reader = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    if (reader != INVALID_HANDLE_VALUE) CloseHandle(reader);
    // The restore gives the archiver a second name of the file: it can be made, but not removed
    // before the file is released.
    const std::string link = dir / "12345.zip";
    EXPECT_TRUE(CreateHardLinkA(link.c_str(), path.c_str(), nullptr));
    EXPECT_EQ(ReadFileBytes(link), "backup bytes");
    EXPECT_FALSE(DeleteFileA(link.c_str()));

    ReleaseHeldFile(held);
    EXPECT_EQ(held.handle, nullptr);
    EXPECT_TRUE(DeleteFileA(link.c_str()));
    EXPECT_TRUE(DeleteFileA(path.c_str()));
    ReleaseHeldFile(held);  // a second release does nothing
}

TEST(HeldFile, RefusesWhatCannotBeHeld)
{
    ScratchDir dir("held");
    HeldFile held;
    EXPECT_FALSE(HoldFile(dir / "missing.qq", &held));
    EXPECT_FALSE(HoldFile(dir.path(), &held));
    const std::string path = dir / "being-written.qq";
    HANDLE writer = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, CREATE_ALWAYS,
                                0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(HoldFile(path, &held));
    CloseHandle(writer);
    EXPECT_EQ(held.handle, nullptr);
}

TEST(HeldFile, ReadsExactlyWhatWasAskedAnywhereInTheFile)
{
    ScratchDir dir("held");
    const std::string path = dir / "sparse.qq";
    // A sparse file of a little over 4 GiB: bytes near the start and past the 4 GiB mark.
    HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "near", 4, &written, nullptr);
    LARGE_INTEGER farAway;
    farAway.QuadPart = 0x100000000ll + 7;
    SetFilePointerEx(file, farAway, nullptr, FILE_BEGIN);
    WriteFile(file, "far", 3, &written, nullptr);
    CloseHandle(file);

    HeldFile held;
    ASSERT_TRUE(HoldFile(path, &held));
    EXPECT_EQ(held.size, 0x100000000ull + 10);
    unsigned char bytes[4] = {};
    ASSERT_TRUE(ReadHeldBytes(held, 0x100000000ull + 7, 3, bytes));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 3), "far");
    ASSERT_TRUE(ReadHeldBytes(held, 0, 4, bytes));
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 4), "near");
    EXPECT_FALSE(ReadHeldBytes(held, held.size - 2, 3, bytes));
    EXPECT_FALSE(ReadHeldBytes(held, held.size + 1, 0, bytes));
    ReleaseHeldFile(held);
    EXPECT_FALSE(ReadHeldBytes(held, 0, 1, bytes));
}

}  // namespace
