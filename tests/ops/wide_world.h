// Accounts as today's PCs hold them (names in any script, folders past 260 characters, linked
// folders), backed up and restored through the real window and command line, and each backup read
// back by Python's zipfile.
#pragma once
#include "ops_fixture.h"

// An undo that put back what a restore replaced names that restore's backup next.
inline constexpr char kUndoDonePrefix[] = "已撤销还原，账号数据已恢复到还原 ";

class WideWorld : public OpsWorld {
protected:
    std::wstring WideAccount() const { return Wide(Account()); }
    // The box "不备份聊天内容中的图片" of the open window, ticked or not as asked.
    void SetTicked(bool ticked);
    // Through the open window: the button, the file dialog, and the message that follows.
    std::string BackupFromWindow(const std::string& path, bool ticked);
    std::string RestoreFromWindow(const std::string& path);
    // The program opened with the backup's path, no window: its one message.
    std::string RestoreFromCommandLine(const std::string& path) { return RunToMessage("\"" + path + "\""); }
    // An unticked backup of the account through a new window, the account emptied, and the backup
    // restored through the same window: both come out as the account was; the window closed.
    void RoundTripThroughWindow();
    // What Python's zipfile unpacks from a backup: the account folder's tree.
    WideTree Unpacked(const std::string& backup);

private:
    int unpackings_ = 0;
};

// An account's tree as a backup with the box ticked holds it: its picture folders left out.
WideTree WithoutPictures(const WideTree& account);
