#include "ops_fixture.h"

#include <shlobj.h>

#include <sstream>

// The documents fallback is shared by every test of the prefix: each test starts without it.
static std::string DocumentsFallback()
{
    // Zero-filled, so a failed shell lookup gives only the suffix and never leftover bytes.
    char documents[MAX_PATH] = {};
    SHGetSpecialFolderPathA(nullptr, documents, CSIDL_PERSONAL, FALSE);
    return std::string(documents) + "\\Tencent Files";
}

void OpsWorld::SetUp()
{
    RemoveTree(DocumentsFallback());
    root_ = std::make_unique<ScratchDir>("ops");
    users_ = *root_ / "QQ\\Users";
    appDir_ = *root_ / "app";
    backups_ = *root_ / "backups";
    log_ = *root_ / "archiver.log";
    MakeFolders(appDir_);
    MakeFolders(backups_);
    // FALSE lets the copy overwrite an existing one; StartWindow also uses appDir_ as the working
    // folder.
    ASSERT_TRUE(CopyFileW(Wide(BinPath("brinkvale.exe")).c_str(), Wide((appDir_ + "\\brinkvale.exe")).c_str(), FALSE));
    // The chat database holds an embedded NUL, so its length of 12 is given; built from the
    // literal alone it would stop at "chat". Names ending in a backslash are folders, and
    // Note\empty makes an empty folder part of every snapshot.
    MakeTree(Account(), {
        {"Msg3.0.db", std::string("chat\0history", 12)},
        {"Info.db", "profile"},
        {"Image\\", ""},
        {"Image\\a.png", "picture-a"},
        {"Image\\Group\\b.gif", "picture-b"},
        {"CustomFace\\", ""},
        {"CustomFace\\盶 face.gif", "face"},
        {"Note\\", ""},
        {"Note\\empty\\", ""},
        {"Note\\收藏 1.txt", "note"},
    });
    // Each guard is created before its value is written.
    qqKey_ = std::make_unique<RegistryKeyGuard>(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tencent\\QQ2009");
    SetRegistryString(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tencent\\QQ2009", "Install", *root_ / "QQ");
    rarKey_ = std::make_unique<RegistryKeyGuard>(HKEY_CURRENT_USER, "Software\\WinRAR SFX");
    SetRegistryString(HKEY_CURRENT_USER, "Software\\WinRAR SFX", "C%%Program Files%WinRAR", BinPath("standin\\winrar"));
}

void OpsWorld::TearDown()
{
    // A test that stopped midway can leave the program running; it is killed here.
    if (program_.process) KillProgram(program_);
    RemoveTree(DocumentsFallback());
}

void OpsWorld::EmptyAccount()
{
    RemoveTree(Account());
    MakeFolders(Account());
}

std::string OpsWorld::MakeBackup(const std::string& path)
{
    // The archiver writes made.zip, which is then moved to path; path must contain a backslash for
    // its parent to be made.
    std::string target = *root_ / "made";
    EXPECT_EQ(RunToEnd("\"" + BinPath("standin\\winrar\\WinRAR.exe") + "\" a -ep1 -r -iext -- \"" + target +
                       ".zip\" \"" + Account() + "\""), 0);
    MakeFolders(path.substr(0, path.rfind('\\')));
    EXPECT_TRUE(MoveFileW(Wide((target + ".zip")).c_str(), Wide(path).c_str()));
    return path;
}

static std::vector<std::string> WithLog(const std::string& log, std::vector<std::string> environment)
{
    // Appended after the caller's own variables, so every start logs the archiver's calls to log_.
    environment.push_back("BRINKVALE_ARCHIVER_LOG=" + log);
    return environment;
}

void OpsWorld::StartWindow(const std::vector<std::string>& extraEnvironment)
{
    program_ = StartProgram("\"" + appDir_ + "\\brinkvale.exe\"", appDir_, WithLog(log_, extraEnvironment));
    ASSERT_NE(program_.process, nullptr);
    window_ = WaitForWindow(program_.pid, nullptr, "Brinkvale", 30000);
    ASSERT_NE(window_, nullptr) << "the main window did not appear";
}

Program OpsWorld::StartRestore(const std::string& quotedPath, const std::vector<std::string>& extraEnvironment)
{
    // quotedPath is passed as it stands, so a caller can pass other arguments; RunToMessage passes
    // "/undo 12345 1" this way.
    return StartProgram("\"" + appDir_ + "\\brinkvale.exe\" " + quotedPath, appDir_, WithLog(log_, extraEnvironment));
}

std::string OpsWorld::RunToMessage(const std::string& arguments)
{
    program_ = StartRestore(arguments);
    return MessageThenExit();
}

std::string OpsWorld::MessageThenExit()
{
    std::string text = NextMessage();
    DWORD code = 1;
    EXPECT_TRUE(WaitForExit(program_, 20000, &code));
    EXPECT_EQ(code, 0u);
    CloseProgram(program_);
    return text;
}

HWND OpsWorld::Control(const std::string& text)
{
    for (const ControlInfo& control : ListControls(window_))
        if (control.text == text) return control.hwnd;
    ADD_FAILURE() << "no control with the text " << text;
    return nullptr;
}

void OpsWorld::Click(const std::string& text)
{
    HWND button = Control(text);
    // A button can stay disabled for a while; up to 60 s is waited before it is clicked.
    ASSERT_TRUE(WaitForEnabled(button, 60000)) << "the button " << text << " stays disabled";
    ClickButton(button);
}

static bool IsReplaceQuestion(const MessageBoxInfo& box)
{
    // find(...) == 0 means the caption starts with that text, so "是(&Y)" and "&Yes" both match.
    for (const std::string& caption : box.buttons)
        if (caption.find("是") == 0 || caption.find("&Yes") == 0 || caption.find("Yes") == 0) return true;
    return false;
}

bool OpsWorld::WaitForProgramMessage(MessageBoxInfo* box, DWORD timeoutMs)
{
    DWORD until = GetTickCount() + timeoutMs;
    while (GetTickCount() < until) {
        // The time left is worked out again on each pass, so repeated boxes share a single
        // deadline.
        if (!WaitForMessageBox(program_.pid, until - GetTickCount(), box)) break;
        if (box->text.empty()) {  // a box still being built or taken down
            Sleep(100);
            continue;
        }
        if (IsReplaceQuestion(*box)) {  // the save dialog's own question before replacing a file
            PressDialogButton(box->hwnd, IDYES);
            // The program's real message follows the replace question, so the wait goes on.
            WaitForWindowGone(box->hwnd, timeoutMs);
            continue;
        }
        // Any other box with text counts as the program's message, and its title is checked.
        EXPECT_EQ(box->title, "信息：");
        return true;
    }
    SaveScreenshot("C:\\bvtest\\no-message.png");  // what the screen showed instead
    return false;
}

std::string OpsWorld::NextMessage(bool pressOk, DWORD timeoutMs)
{
    MessageBoxInfo box;
    // Tests compare the text with the one they expect, so a missing box fails as a mismatch.
    if (!WaitForProgramMessage(&box, timeoutMs)) return "<no message>";
    PressDialogButton(box.hwnd, pressOk ? IDOK : IDCANCEL);
    WaitForWindowGone(box.hwnd, timeoutMs);
    return box.text;
}

bool OpsWorld::NoMessageFor(DWORD ms)
{
    MessageBoxInfo box;
    // True only when no box appears within ms.
    return !WaitForMessageBox(program_.pid, ms, &box);
}

void OpsWorld::CloseWindowAndWait()
{
    // Posted rather than sent, so the test thread is not held while the window handles the close.
    PostMessageA(window_, WM_CLOSE, 0, 0);
    DWORD code = 1;
    EXPECT_TRUE(WaitForExit(program_, 20000, &code));
    EXPECT_EQ(code, 0u);
    CloseProgram(program_);
}

// Names without the UTF-8 flag (0x800) come back from zipfile decoded as cp437, so they are
// re-encoded and then read as GBK. The name list is written under .tmp and then renamed, so the
// list only appears once it is complete.
static const char kExtractScript[] =
    "import sys, zipfile, os\n"
    "z = zipfile.ZipFile(sys.argv[1])\n"
    "out = sys.argv[2]\n"
    "names = []\n"
    "for info in z.infolist():\n"
    "    utf8 = info.flag_bits & 0x800\n"
    "    name = info.filename if utf8 else info.filename.encode('cp437').decode('gbk')\n"
    "    name = name.replace('\\\\', '/')\n"
    "    names.append(name)\n"
    "    target = os.path.join(out, name)\n"
    "    if name.endswith('/'):\n"
    "        os.makedirs(target, exist_ok=True)\n"
    "        continue\n"
    "    os.makedirs(os.path.dirname(target), exist_ok=True)\n"
    "    with open(target, 'wb') as f: f.write(z.read(info))\n"
    "open(sys.argv[3] + '.tmp', 'w', encoding='gbk', errors='replace').write('\\n'.join(names))\n"
    "os.rename(sys.argv[3] + '.tmp', sys.argv[3])\n";

static bool RunPython(const std::string& zipPath, const std::string& outDir, std::string* names)
{
    std::string work = outDir + ".py";
    WriteFileBytes(work, kExtractScript);
    std::string list = outDir + ".names";
    MakeFolders(outDir);
    StartUnixCommand("/usr/bin/python3 \"" + UnixPath(work) + "\" \"" + UnixPath(zipPath) + "\" \"" +
                     UnixPath(outDir) + "\" \"" + UnixPath(list) + "\"");
    // Wine cannot wait for a Unix process: the list, written last, tells that the script is done.
    bool done = WaitForFile(list, 60000);
    Sleep(100);
    *names = ReadFileBytes(list);
    DeleteFileW(Wide(work).c_str());
    DeleteFileW(Wide(list).c_str());
    return done;
}

bool ExtractWithPython(const std::string& zipPath, const std::string& outDir)
{
    std::string names;
    return RunPython(zipPath, outDir, &names);
}

std::vector<std::string> ZipEntryNames(const std::string& zipPath)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    std::string out = std::string(temp) + "bv-zipnames-" + std::to_string(GetCurrentProcessId());
    std::string names;
    std::vector<std::string> result;
    // If the script never finishes, the result is an empty list.
    if (RunPython(zipPath, out, &names)) {
        std::istringstream lines(names);
        for (std::string line; std::getline(lines, line);) result.push_back(line);
    }
    RemoveTree(out);
    return result;
}

std::map<std::string, std::string> Without(std::map<std::string, std::string> tree, const std::string& prefix)
{
    // The match is on the key's start, so "Image" removes "Image\a.png" and "Image\Group\b.gif"
    // but keeps "Info.db".
    for (auto it = tree.begin(); it != tree.end();)
        it = it->first.compare(0, prefix.size(), prefix) == 0 ? tree.erase(it) : std::next(it);
    return tree;
}

std::map<std::string, std::string> Restored(const std::map<std::string, std::string>& backup,
                                            std::map<std::string, std::string> newer)
{
    // Entries from the backup overwrite those in newer, and entries only in newer remain: a file
    // added after the backup still survives the restore.
    for (const auto& entry : backup) newer[entry.first] = entry.second;
    return newer;
}

WideTree Restored(const WideTree& backup, WideTree newer)
{
    // The same rule as above, applied to wide trees.
    for (const auto& entry : backup) newer[entry.first] = entry.second;
    return newer;
}
