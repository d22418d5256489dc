/*
 * Drives the program's real window: setting the box, pressing a button, answering its file dialog
 * and returning the message that follows. Each backup is checked by unpacking it with Python into
 * a fresh folder. RoundTripThroughWindow chains these steps: snapshot, backup, compare, empty,
 * restore, compare, close.
 */
#include "wide_world.h"

void WideWorld::SetTicked(bool ticked)
{
    HWND box = Control("不备份聊天内容中的图片");
    bool now = SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (now != ticked) ClickButton(box);
    // A click may take effect late, so the box is polled up to 50 times at 50 ms (about 2.5 s)
    // before the assertion decides.
    for (int i = 0; i < 50 && (SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED) != ticked; ++i) Sleep(50);
    ASSERT_EQ(SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED, ticked);
}

std::string WideWorld::BackupFromWindow(const std::string& path, bool ticked)
{
    SetTicked(ticked);
    Click("备份数据");
    EXPECT_TRUE(AnswerFileDialog(program_.pid, path, 20000));
    return NextMessage();
}

std::string WideWorld::RestoreFromWindow(const std::string& path)
{
    Click("还原数据");
    EXPECT_TRUE(AnswerFileDialog(program_.pid, path, 20000));
    return NextMessage();
}

WideTree WideWorld::Unpacked(const std::string& backup)
{
    // The counter gives each unpacking its own folder (python-1, python-2), so a second unpacking
    // never lands on the first one's files.
    const std::string out = *root_ / ("python-" + std::to_string(++unpackings_));
    EXPECT_TRUE(ExtractWithPython(backup, out)) << backup;
    return SnapshotWideTree(Wide(out + "\\12345"));
}

WideTree WithoutPictures(const WideTree& account)
{
    WideTree kept;
    for (const auto& entry : account) {
        bool picture = false;
        for (const std::wstring folder : {L"Image", L"nt_qq\\nt_data\\Pic"}) {
            const std::wstring below = folder + L"\\";
            // A name counts as a picture when it is the folder itself or lies below it; the
            // trailing backslash keeps a sibling such as Images out.
            picture = picture || entry.first == folder || entry.first.compare(0, below.size(), below) == 0;
        }
        if (!picture) kept.insert(entry);
    }
    return kept;
}

void WideWorld::RoundTripThroughWindow()
{
    const WideTree account = SnapshotWideTree(WideAccount());
    StartWindow();
    const std::string backup = backups_ + "\\12345.qq";
    ASSERT_EQ(BackupFromWindow(backup, false), kBackupDone);
    EXPECT_EQ(Differences(Unpacked(backup), account), "");
    EmptyAccount();
    EXPECT_EQ(RestoreFromWindow(backup), kRestoreDone);
    EXPECT_EQ(Differences(SnapshotWideTree(WideAccount()), account), "");
    CloseWindowAndWait();
}
