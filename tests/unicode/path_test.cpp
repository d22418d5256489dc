// Folders the code page cannot spell, each in the code page that lacks it: QQ's data folder, the
// Windows user's name (Documents and Temp), the backup folder and the program's own folder.
// Through the real window and as the shell opens a backup: a restore from the window, of a backup
// the stand-in archiver made, and one of the program's own backup as the shell opens it, each give
// the account back byte for byte, nothing is written into a folder the code page would spell the same,
// and a restore refused for its file names that file.
#include "expected_texts.h"
#include "unicode_world.h"

namespace {

const wchar_t kShellFolders[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";

struct PathCase {
    const char* name;  // ends with its code page, which the run's filter picks
    UINT codePage;
    const wchar_t* install;    // QQ's install folder below the root; null: the current client, data in Documents
    const wchar_t* documents;  // the user's Documents below the root, as the shell gives it; null: the prefix's
    const wchar_t* temp;       // TEMP and TMP below the root; null: the test's own
    const wchar_t* backups;    // where the backups are saved
    const wchar_t* program;    // the folder the program is installed in
    const wchar_t* lookAlike;  // a folder the code page spells the same, another user's; null: none can exist
};

const PathCase kCases[] = {
    {"DataFolder_1252", 1252, L"用户数据\\QQ", nullptr, nullptr, L"backups", L"app", nullptr},
    {"UserName_932", 932, nullptr, L"users\\Zoë\\Documents", L"users\\Zoë\\AppData\\Local\\Temp",
     L"users\\Zoë\\Desktop", L"app", L"users\\Zoe"},
    {"BackupFolder_936", 936, L"QQ", nullptr, nullptr, L"백업 📦", L"app", nullptr},
    {"InstallFolder_1252", 1252, L"QQ", nullptr, nullptr, L"backups", L"程序", nullptr},
};

// The account as QQ keeps it, pictures included (a backup made with the box ticked leaves them out).
const WideEntries kAccount = {
    {L"Msg3.0.db", std::string("chat\0history", 12)},
    {L"Info.db", "profile"},
    {L"Image\\a.png", "picture"},
    {L"CustomFace\\表情 ë.gif", "face"},
    {L"Note\\备忘 😀.txt", "note"},
    {L"Note\\empty\\", ""},
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

class OutsideTheCodePage : public UnicodeWorld, public ::testing::WithParamInterface<PathCase> {
protected:
    std::wstring DataFolder() const
    {
        const PathCase& c = GetParam();
        return c.install ? At(c.install) + L"\\Users\\" : At(c.documents) + L"\\Tencent Files\\";
    }
    std::wstring Account() const { return DataFolder() + L"10001"; }
    // The user changes the account after the backup: a file removed, another written again.
    void ChangeAccount()
    {
        DeleteFileW((Account() + L"\\Note\\备忘 😀.txt").c_str());
        WriteWideFile(Account() + L"\\Msg3.0.db", "newer chat");
    }
    std::vector<std::wstring> Environment() const
    {
        if (!GetParam().temp) return {};
        return {L"TEMP=" + At(GetParam().temp), L"TMP=" + At(GetParam().temp)};
    }
};

TEST_P(OutsideTheCodePage, BackupAndRestoresGiveTheAccountBackAndTouchNoLookAlike)
{
    const PathCase& c = GetParam();
    ASSERT_EQ(GetACP(), c.codePage) << "the row runs in the code page that cannot spell its folder";
    if (c.install) {
        RecordQq(At(c.install));
    } else {
        RecordCurrentClient();
    }
    std::unique_ptr<RegistryValueGuard> documents;
    if (c.documents) {
        documents = std::make_unique<RegistryValueGuard>(HKEY_CURRENT_USER, kShellFolders, L"Personal");
        SetRegistryWide(HKEY_CURRENT_USER, kShellFolders, L"Personal", At(c.documents), REG_EXPAND_SZ, 0);
    }
    if (c.temp) MakeWideTree(At(c.temp), {});
    if (c.lookAlike) {
        MakeWideTree(At(c.lookAlike), {{L"Documents\\Tencent Files\\10001\\Msg3.0.db", "another user's chats"},
                                       {L"AppData\\Local\\Temp\\", ""}});
    }
    const WideTree lookAlikeBefore = c.lookAlike ? SnapshotWideTree(At(c.lookAlike)) : WideTree();
    RecordWinRar();
    RegistryKeyGuard fileType(HKEY_CLASSES_ROOT, "qq"), extension(HKEY_CLASSES_ROOT, ".qq");
    RegistryKeyGuard userFileType(HKEY_CURRENT_USER, "Software\\Classes\\qq");
    RegistryKeyGuard userExtension(HKEY_CURRENT_USER, "Software\\Classes\\.qq");
    const std::wstring exe = PlaceProgram(At(c.program));
    MakeWideTree(At(c.backups), {});
    MakeWideTree(Account(), kAccount);
    const WideTree account = SnapshotWideTree(Account());
    // A backup the program did not make: the restore is tried even when the program's backup fails.
    const std::wstring made = MakeBackup(Account(), At(c.backups) + L"\\10001 made.qq");

    StartWindow(exe, Environment());
    EXPECT_EQ(U8(WideText(Control(FolderBoxId))), U8(DataFolder()));
    EXPECT_EQ(WideComboItems(Control(AccountBoxId)), std::vector<std::wstring>{L"10001"});
    // The association names the program where it is, and the skin engine was written beside it.
    DWORD type = 0;
    std::wstring command, description;
    EXPECT_TRUE(GetRegistryWide(HKEY_CLASSES_ROOT, L"qq\\Shell\\Open\\Command", L"", &type, &command));
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(U8(command), U8(L"\"" + exe + L"\" \"%1\""));
    EXPECT_TRUE(GetRegistryWide(HKEY_CLASSES_ROOT, L"qq", L"", &type, &description));
    EXPECT_EQ(U8(description), U8(kFileTypeName));
    const std::wstring engine = At(c.program) + L"\\SkinH_EL.dll";
    EXPECT_EQ(ReadWideFile(engine), ReadFileBytes(BinPath("SkinH_EL.dll"))) << "the skin engine beside the program";
    const std::wstring loaded = LoadedModulePath(program_.pid, L"SkinH_EL.dll");
    EXPECT_EQ(_wcsicmp(loaded.c_str(), engine.c_str()), 0) << "the skin engine loaded: " << U8(loaded);

    const std::wstring backup = At(c.backups) + L"\\10001.qq";
    EXPECT_EQ(U8(BackupFromWindow(backup)), U8(kBackupDone));
    EXPECT_TRUE(WidePathExists(backup)) << U8(backup);
    EXPECT_EQ(Differences(SnapshotWideTree(Account()), account), "") << "a backup changes nothing in the account";
    ChangeAccount();
    EXPECT_EQ(U8(RestoreFromWindow(made)), U8(kRestoreDone));
    EXPECT_EQ(Differences(SnapshotWideTree(Account()), account), "") << "restored through the window";
    CloseWindowAndWait();

    ChangeAccount();
    StartOpening(exe, backup, Environment());
    EXPECT_EQ(U8(MessageThenExit()), U8(kRestoreDone));
    EXPECT_EQ(Differences(SnapshotWideTree(Account()), account), "") << "restored as the shell opens the backup";

    // A backup gone by the time it is opened: the restore is refused, names the file and changes nothing.
    const std::wstring gone = At(c.backups) + L"\\gone ë 📦.qq";
    StartOpening(exe, gone, Environment());
    const std::wstring refused = MessageThenExit();
    EXPECT_EQ(U8(refused.substr(0, std::wstring(kUnreadable).size())), U8(kUnreadable)) << U8(refused);
    EXPECT_NE(refused.find(gone), std::wstring::npos) << "the message does not name the file: " << U8(refused);
    EXPECT_EQ(Differences(SnapshotWideTree(Account()), account), "");

    if (c.lookAlike) {
        EXPECT_EQ(Differences(SnapshotWideTree(At(c.lookAlike)), lookAlikeBefore), "")
            << "written into " << U8(At(c.lookAlike));
    }
}

INSTANTIATE_TEST_SUITE_P(Folders, OutsideTheCodePage, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PathCase>& info) { return std::string(info.param.name); });

}  // namespace
