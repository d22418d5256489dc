// The program run in the code page of the test's run (run-in-codepage.sh): the code page checked
// first, in the test and in a program it starts, then a QQ installation, the stand-in archiver
// and the program set up with wide names, and its windows and messages read as UTF-16.
#pragma once
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>
#include "support/test_support.h"
#include "support/wide_tree.h"
#include "wide_driver.h"

using WideEntries = std::vector<std::pair<std::wstring, std::string>>;
using WideTree = std::map<std::wstring, std::string>;

// The main window's controls, by their ids.
enum ControlId {
    FolderLabelId = 101, FolderBoxId, AccountLabelId, AccountBoxId, SkipPicturesId, BackupButtonId,
    RestoreButtonId, HintId, LinksId
};

// A registry value put back as it was (or removed, when it was not there) when the guard ends.
class RegistryValueGuard {
public:
    RegistryValueGuard(HKEY root, const std::wstring& subKey, const std::wstring& value);
    ~RegistryValueGuard();
private:
    HKEY root_;
    std::wstring subKey_, value_, data_;
    DWORD type_ = REG_NONE;
    bool had_ = false;
};

class UnicodeWorld : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The code page this run is for (BV_TEST_CODEPAGE); 0 when the run did not say.
    static UINT RunCodePage();
    std::wstring Root() const { return Wide(root_->path()); }
    std::wstring At(const std::wstring& relative) const { return Root() + L"\\" + relative; }

    // QQ recorded with its install folder; its data folder is install\Users.
    void RecordQq(const std::wstring& install);
    // Only the current client's uninstaller recorded: its data is in Documents\Tencent Files.
    void RecordCurrentClient();
    void RecordWinRar();  // the stand-in, as WinRAR
    // The program copied into a folder (made as needed); its path.
    std::wstring PlaceProgram(const std::wstring& folder);

    // The program started without arguments (or with a backup's path, as the shell opens one).
    void StartWindow(const std::wstring& exe, const std::vector<std::wstring>& environment = {});
    void StartOpening(const std::wstring& exe, const std::wstring& backup,
                      const std::vector<std::wstring>& environment = {});
    HWND Control(int id) const { return GetDlgItem(window_, id); }
    // The program's next message, its title checked, answered with OK; "<no message>" when none came.
    std::wstring NextMessage(DWORD timeoutMs = 60000);
    // The message, then the program's end with 0.
    std::wstring MessageThenExit();
    // Through the window: the button, the file dialog answered (a new file), the message after
    // (or the message that came instead of the dialog).
    std::wstring ThroughFileDialog(int button, const std::wstring& path);
    std::wstring BackupFromWindow(const std::wstring& path) { return ThroughFileDialog(BackupButtonId, path); }
    std::wstring RestoreFromWindow(const std::wstring& path) { return ThroughFileDialog(RestoreButtonId, path); }
    // A backup of the account packed by the stand-in archiver itself, saved at path.
    std::wstring MakeBackup(const std::wstring& account, const std::wstring& path);
    // Waits until a button's handler has returned: its dialog gone and the buttons enabled again.
    void WaitForHandlerEnd();
    void CloseWindowAndWait();

    std::unique_ptr<ScratchDir> root_;
    std::unique_ptr<RegistryKeyGuard> qqKey_, currentClientKey_, winRarKey_;
    Program program_;
    HWND window_ = nullptr;
};

// UTF-8 for readable test output.
inline std::string U8(const std::wstring& text) { return Utf8Of(text); }
