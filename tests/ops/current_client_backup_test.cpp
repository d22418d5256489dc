// Backups of the current QQ client's accounts through the real window and Save dialog: only the
// current client recorded, its data in the documents folder's "Tencent Files" as it lays it out,
// the backups read by an independent zip reader.
#include "ops_fixture.h"
#include "support/message_watch.h"

#include <algorithm>

#include "ops/backup.h"
#include "qq/data_root.h"
#include "sys/sys_files.h"

namespace {

const char* const kClientKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\QQ";
const char* const kPictures = "nt_qq\\nt_data\\Pic";

// The tree without one folder and everything below it.
std::map<std::string, std::string> WithoutFolder(std::map<std::string, std::string> tree, const std::string& folder)
{
    tree.erase(folder);
    return Without(tree, folder + "\\");
}

// An account folder of the current client: message databases, pictures by month (originals and
// thumbnails), faces, videos and received files.
const std::vector<std::pair<std::string, std::string>> kAccountTree = {
    {"nt_qq\\nt_db\\nt_msg.db", std::string("messages\0db", 11)},
    {"nt_qq\\nt_data\\Pic\\2024-05\\Ori\\3f2a.jpg", "original picture"},
    {"nt_qq\\nt_data\\Pic\\2024-05\\Thumb\\3f2a_0.jpg", "thumbnail"},
    {"nt_qq\\nt_data\\Emoji\\emoji-recv\\2024-05\\Ori\\9c.gif", "face"},
    {"nt_qq\\nt_data\\Video\\2024-05\\Ori\\v1.mp4", "video"},
    {"FileRecv\\报告 1.docx", "received file"},
};

class CurrentClientBackup : public OpsWorld {
protected:
    void SetUp() override
    {
        OpsWorld::SetUp();
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tencent\\QQ2009");  // the old client is not installed
        SetRegistryString(HKEY_LOCAL_MACHINE, kClientKey, "UninstallString", *root_ / "QQNT\\Uninstall.exe");
        folder_ = Utf8Of(GetSpecialFolder(DocumentsFolder)) + "Tencent Files";
        MakeTree(folder_, {{"All Users\\QQ\\Registry.db", "shared"}, {"nt_qq\\global\\nt_data\\Emoji\\e.png", "global"}});
        MakeTree(folder_ + "\\10001", kAccountTree);
        MakeTree(folder_ + "\\20002", kAccountTree);
    }
    // Backup through the window: click, answer the Save dialog, read the message.
    std::string Backup(const std::string& path)
    {
        Click("备份数据");
        EXPECT_TRUE(AnswerFileDialog(program_.pid, path, 20000));
        return NextMessage();
    }
    // The account folder as unpacked from a backup; every entry must lie below it.
    std::map<std::string, std::string> Unpacked(const std::string& backup, const std::string& account)
    {
        for (const std::string& name : ZipEntryNames(backup)) EXPECT_EQ(name.rfind(account + "/", 0), 0u) << name;
        std::string out = *root_ / ("unpacked-" + std::to_string(++unpacked_));
        EXPECT_TRUE(ExtractWithPython(backup, out));
        return SnapshotTree(out + "\\" + account);
    }

    std::string folder_;
    int unpacked_ = 0;
    RegistryKeyGuard client_{HKEY_LOCAL_MACHINE, kClientKey};
};

// A new user's first backups: the box lists the two accounts and nothing the client keeps beside
// them; a ticked box leaves the month folders of pictures out and nothing else, an unticked one
// packs everything; both to names that did not exist.
TEST_F(CurrentClientBackup, AccountsListedAndPicturesLeftOutOnlyWhenTicked)
{
    StartWindow();
    HWND combo = nullptr;
    for (const ControlInfo& control : ListControls(window_))
        if (control.className == "ComboBox") combo = control.hwnd;
    ASSERT_NE(combo, nullptr);
    std::vector<std::string> listed;
    for (int i = 0; i < int(SendMessageA(combo, CB_GETCOUNT, 0, 0)); ++i) {
        SendMessageA(combo, CB_SETCURSEL, i, 0);
        listed.push_back(WindowText(combo));
    }
    std::sort(listed.begin(), listed.end());
    ASSERT_EQ(listed, (std::vector<std::string>{"10001", "20002"}));
    SendMessageA(combo, CB_SETCURSEL, 1, 0);
    const std::string account = WindowText(combo);
    const auto before = SnapshotTree(folder_ + "\\" + account);

    const std::string ticked = backups_ + "\\新的 备份.qq", whole = backups_ + "\\whole.qq";
    EXPECT_EQ(Backup(backups_ + "\\新的 备份"), kBackupDone);
    Click("不备份聊天内容中的图片");
    EXPECT_EQ(Backup(whole), kBackupDone);
    CloseWindowAndWait();

    for (const std::string& name : ZipEntryNames(ticked))
        EXPECT_NE(name.rfind(account + "/nt_qq/nt_data/Pic", 0), 0u) << name;
    EXPECT_EQ(Unpacked(ticked, account), WithoutFolder(before, kPictures));
    EXPECT_EQ(Unpacked(whole, account), before);
    EXPECT_EQ(SnapshotTree(folder_ + "\\" + account), before);
}

// An account that has the old client's pictures too: both folders are left out.
TEST_F(CurrentClientBackup, BothPictureFoldersAreLeftOut)
{
    MakeTree(folder_ + "\\10001", {{"Image\\Group\\b.gif", "old picture"}, {"Images\\kept.png", "not pictures"}});
    const auto before = SnapshotTree(folder_ + "\\10001");
    DataFolder data = LocateDataRoot();
    ScanAccounts(&data);
    const std::string backup = backups_ + "\\10001.qq";
    MessageWatch watch;
    ASSERT_EQ(BackupAccount(data, L"10001", true, Wide(backup), watch).result, BackupResult::Done);
    EXPECT_EQ(Unpacked(backup, "10001"), WithoutFolder(WithoutFolder(before, kPictures), "Image"));
    EXPECT_EQ(SnapshotTree(folder_ + "\\10001"), before);
}

}  // namespace
