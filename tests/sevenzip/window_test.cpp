// The real 7-Zip as the only archiver, through the real window and a double-click on the backup:
// both backups and the restores give the account back byte for byte (names outside GBK, paths past
// 260 characters), a file held open and a cancelled backup leave everything as it was, 7-Zip
// recorded only in the 64-bit view is found, and WinRAR still packs when both are recorded.
#include "sevenzip_fixture.h"
#include "wide_world.h"

#include <shellapi.h>
#include <tlhelp32.h>

namespace {

inline constexpr char kCannotRead[] = "数据备份失败！无法读取账号中的文件。";

std::wstring Repeated(const std::wstring& unit, int count)
{
    std::wstring path;
    for (int i = 0; i < count; ++i) path += unit + L"\\";
    return path;
}

const std::wstring kDeep = L"Msg\\" + Repeated(L"folder-0123456789", 16);

const std::vector<std::pair<std::wstring, std::string>> kWideEntries = {
    {L"表情 😀.txt", "emoji"},
    {L"한국어 메모.txt", "hangul"},
    {L"Straße ő.txt", "latin"},
    {L"乗俓\\乗.txt", "gbk name ending in 0x5C"},
    {kDeep + L"deep 😀.txt", "deep file"},
    {kDeep + L"empty\\", ""},
    {L"Image\\" + Repeated(L"picture-folder-01", 16) + L"deep.png", "deep picture"},
    {L"nt_qq\\nt_data\\Pic\\2024-05\\한.jpg", "current client's picture"},
    {L"nt_qq\\nt_data\\Msg\\乗 ő.db", "messages"},
    {L"FileRecv\\Image\\kept.png", "a received folder named Image stays in a ticked backup"},
};

int RunningSevenZips()
{
    int count = 0;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (lstrcmpiA(entry.szExeFile, "7z.exe") == 0) ++count;
    CloseHandle(snapshot);
    return count;
}

class SevenZipWorld : public WideWorld {
protected:
    void SetUp() override
    {
        WideWorld::SetUp();
        DeleteRegistryTree(HKEY_CURRENT_USER, "Software\\WinRAR SFX");
        SevenZipKeys::Install(SevenZipFolder());
        MakeWideTree(WideAccount(), kWideEntries);
    }
    std::string SevenZipFolder() const { return *root_ / "Program Files\\7-Zip"; }

    // As a double-click in the shell opens it: through the ".qq" type the program's window registered.
    std::string RestoreByDoubleClick(const std::string& backup)
    {
        SHELLEXECUTEINFOW info = {};
        info.cbSize = sizeof info;
        info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
        info.lpVerb = L"open";
        const std::wstring file = Wide(backup);
        info.lpFile = file.c_str();
        info.nShow = SW_SHOWNORMAL;
        EXPECT_TRUE(ShellExecuteExW(&info)) << GetLastError();
        if (!info.hProcess) return "<not started>";
        program_.process = info.hProcess;
        program_.pid = GetProcessId(info.hProcess);
        return MessageThenExit();
    }
    HWND WaitForStep(const std::string& step, DWORD timeoutMs = 60000)
    {
        for (DWORD start = GetTickCount(); GetTickCount() - start < timeoutMs; Sleep(20)) {
            HWND progress = FindProcessWindow(program_.pid, "BrinkvaleProgress", nullptr);
            if (!progress) continue;
            for (const ControlInfo& control : ListControls(progress))
                if (control.className == "Static" && control.text == step) return progress;
        }
        return nullptr;
    }

    SevenZipKeys keys_;
};

class SevenZipRoundTrip : public SevenZipWorld, public ::testing::WithParamInterface<bool> {};

TEST_P(SevenZipRoundTrip, BackupAndRestoresGiveTheAccountBackByteForByte)
{
    const bool ticked = GetParam();
    keys_.Record(SevenZipRecord::UserPath, SevenZipFolder() + "\\");
    const WideTree atBackup = SnapshotWideTree(WideAccount());
    ASSERT_EQ(atBackup.count(kDeep + L"deep \U0001F600.txt"), 1u);

    StartWindow();
    const std::string backup = backups_ + "\\12345.qq";
    ASSERT_EQ(BackupFromWindow(backup, ticked), kBackupDone);
    const WideTree packed = ticked ? WithoutPictures(atBackup) : atBackup;
    EXPECT_EQ(Differences(Unpacked(backup), packed), "");
    EXPECT_EQ(Differences(SnapshotWideTree(WideAccount()), atBackup), "") << "a backup changes nothing in the account";

    // Restored from the window over changed data, then by a double-click over newer data.
    DeleteFileW(LongForm(WideAccount() + L"\\表情 😀.txt").c_str());
    WriteWideFile(WideAccount() + L"\\" + kDeep + L"deep 😀.txt", "changed since");
    EXPECT_EQ(RestoreFromWindow(backup), kRestoreDone);
    EXPECT_EQ(Differences(SnapshotWideTree(WideAccount()), atBackup), "");
    CloseWindowAndWait();

    MakeWideTree(WideAccount(), {{L"新 😀 ß.txt", "newer"}, {kDeep + L"newer 한.txt", "newer, deep"}});
    WriteWideFile(WideAccount() + L"\\한국어 메모.txt", "changed since");
    const WideTree newer = SnapshotWideTree(WideAccount());
    EXPECT_EQ(RestoreByDoubleClick(backup), kRestoreDone);
    EXPECT_EQ(Differences(SnapshotWideTree(WideAccount()), Restored(packed, newer)), "");
    EXPECT_EQ(ArchiverLog(), "") << "no stand-in did any of it";
}

INSTANTIATE_TEST_SUITE_P(Box, SevenZipRoundTrip, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Ticked" : "Unticked");
                         });

// Held with no sharing, as a program that has a database open holds it: 7-Zip packs the rest and
// warns; the backup fails and names the file with the system's reason.
TEST_F(SevenZipWorld, AFileHeldOpenFailsTheBackupAndNamesIt)
{
    keys_.Record(SevenZipRecord::UserPath, SevenZipFolder());
    HANDLE held = CreateFileW(LongForm(WideAccount() + L"\\nt_qq\\nt_data\\Msg\\乗 ő.db").c_str(),
                              GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const std::string backup = backups_ + "\\12345.qq";
    StartWindow();
    const std::string message = BackupFromWindow(backup, true);
    CloseHandle(held);
    EXPECT_EQ(message, std::string(kCannotRead) + "\r\n文件：12345\\nt_qq\\nt_data\\Msg\\乗 ő.db\r\n原因：" +
                           SystemText(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(PathExists(backup));
    CloseWindowAndWait();
}

TEST_F(SevenZipWorld, ACancelledBackupEnds7ZipAndLeavesNothing)
{
    keys_.Record(SevenZipRecord::UserPath, SevenZipFolder());
    // Bytes that do not compress, enough to keep 7-Zip busy until Cancel is pressed.
    std::string noise(160 << 20, '\0');
    uint32_t state = 2463534242u;
    for (char& byte : noise) {
        state ^= state << 13, state ^= state >> 17, state ^= state << 5;
        byte = char(state);
    }
    WriteFileBytes(Account() + "\\noise.bin", noise);
    noise.clear();
    const WideTree account = SnapshotWideTree(WideAccount());
    const std::string earlier = backups_ + "\\12345.qq";
    WriteFileBytes(earlier, "an earlier backup");

    StartWindow();
    SetTicked(false);
    Click("备份数据");
    ASSERT_TRUE(AnswerFileDialog(program_.pid, earlier, 20000));
    MessageBoxInfo replace;  // the save dialog asks before an existing file is replaced
    if (WaitForMessageBox(program_.pid, 5000, &replace)) PressDialogButton(replace.hwnd, IDYES);
    HWND progress = WaitForStep("正在压缩……");
    ASSERT_NE(progress, nullptr) << "the packing was never shown";
    for (const ControlInfo& control : ListControls(progress))
        if (control.className == "Button") ClickButton(control.hwnd);
    EXPECT_TRUE(NoMessageFor(3000)) << "a stopped job says nothing";
    EXPECT_EQ(RunningSevenZips(), 0);
    EXPECT_EQ(ReadFileBytes(earlier), "an earlier backup");
    EXPECT_EQ(SnapshotTree(backups_).size(), 1u);
    EXPECT_EQ(Differences(SnapshotWideTree(WideAccount()), account), "");
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    for (const auto& entry : SnapshotTree(std::string(temp) + "Brinkvale"))
        EXPECT_EQ(entry.second, "<dir>") << "left in the program's own folder: " << entry.first;
    CloseWindowAndWait();
}

// A 64-bit 7-Zip records itself where a 32-bit program looks only when it asks for that view.
TEST_F(SevenZipWorld, SevenZipRecordedOnlyInThe64BitViewDoesTheJobs)
{
    keys_.Record(SevenZipRecord::MachinePath64Only, SevenZipFolder() + "\\");
    ASSERT_NO_FATAL_FAILURE(RoundTripThroughWindow());
}

TEST_F(SevenZipWorld, WinRarStillPacksWhenBothAreRecorded)
{
    keys_.Record(SevenZipRecord::MachinePath64Only, SevenZipFolder());
    SetRegistryString(HKEY_CURRENT_USER, "Software\\WinRAR SFX", "C%%Program Files%WinRAR", BinPath("standin\\winrar"));
    StartWindow();
    const std::string backup = backups_ + "\\12345.qq";
    ASSERT_EQ(BackupFromWindow(backup, true), kBackupDone);
    EXPECT_EQ(RestoreFromWindow(backup), kRestoreDone);
    CloseWindowAndWait();
    const std::string log = ArchiverLog(), program = "\"" + BinPath("standin\\winrar\\WinRAR.exe") + "\"";
    EXPECT_EQ(log.rfind(program + " a -ep1 ", 0), 0u) << log;
    EXPECT_NE(log.find(program + " x -iext "), std::string::npos) << log;
}

}  // namespace
