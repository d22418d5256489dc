// The archiver bridge against a real registry and the stand-in archivers: which archiver runs,
// the exact command lines they receive, and what the caller learns about the job.
#include <gtest/gtest.h>
#include <windows.h>
#include "archiver/archiver.h"
#include "archiver_fixture.h"
#include "support/test_support.h"
#include "support/wide_tree.h"

namespace {

const char* const kRarKey = "Software\\WinRAR SFX";
// The value name under kRarKey that holds the archiver's folder, used as it stands.
const char* const kRarValue = "C%%Program Files%WinRAR";
// The default value of this key holds the icon location, a program path with an optional ",index".
const char* const kZipKey = "360zip\\DefaultIcon";
// The default value of this key holds the archiver's full program path; it is written in both the
// 32-bit and 64-bit registry views.
const char* const kAppPathKey = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\App Paths\\WinRAR.exe";

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains `from` is not
    // replaced again and the loop ends. Example: "{d}\\a{d}" with {d}→"C:\\s" gives
    // "C:\\s\\aC:\\s".
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

class ArchiverBridge : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Entries ending in a backslash are empty folders; the empty Image folder checks that
        // empty folders survive packing, and Temp is where the archive goes.
        MakeTree(dir_.path(), {{"QQ\\Users\\12345\\Msg.db", "chat history"},
                               {"QQ\\Users\\12345\\Image\\", ""},
                               {"Temp\\", ""}});
    }
    void SetWinRar(const std::string& folder) { SetRegistryString(HKEY_CURRENT_USER, kRarKey, kRarValue, folder); }
    void Set360Zip(const std::string& icon) { SetRegistryString(HKEY_CLASSES_ROOT, kZipKey, "", icon); }
    std::string Log() { return ReadFileBytes(dir_ / "log.txt"); }
    std::string Source() { return dir_ / "QQ\\Users\\12345"; }
    std::string Target() { return dir_ / "Temp\\12345"; }

    // dir_ comes first because log_ is built from its path. The guards restore the registry keys
    // after each test, and both App Paths views are guarded because tests write to each.
    ScratchDir dir_{"arc"};
    RegistryKeyGuard rarKey_{HKEY_CURRENT_USER, kRarKey};
    RegistryKeyGuard zipKey_{HKEY_CLASSES_ROOT, "360zip"};
    RegistryKeyGuard appPath32_{HKEY_LOCAL_MACHINE, kAppPathKey};
    RegistryKeyGuard appPath64_{HKEY_LOCAL_MACHINE, kAppPathKey, KEY_WOW64_64KEY};
    // Log() reads what the archivers wrote there: as the expected strings show, one line per
    // command received, each ended by CRLF.
    EnvironmentGuard log_{"BRINKVALE_ARCHIVER_LOG", dir_ / "log.txt"};
};

struct LineCase {
    const char* label;
    bool winRar;
    const char* value;      // the registry value; {d} is the scratch folder
    const char* standIn;    // where the stand-in is put
    const char* program;    // the program part as it must appear in the command lines
};

// Packs, then unpacks to a destination without and with a final "\"; each line as received.
TEST_F(ArchiverBridge, StandInsReceiveTheExactCommandLines)
{
    // The second case shows a folder value ending in "\\" joined to "\\WinRAR.exe" untrimmed,
    // giving a doubled backslash. The icon cases show quotes and a ",0" index removed from the
    // program path, and every program part is quoted in the line even when the value was not.
    const LineCase cases[] = {
        {"worked example", true, "{d}\\Program Files\\WinRAR", "{d}\\Program Files\\WinRAR\\WinRAR.exe",
         "\"{d}\\Program Files\\WinRAR\\WinRAR.exe\""},
        {"WinRAR value ending in \\", true, "{d}\\WinRAR\\", "{d}\\WinRAR\\WinRAR.exe",
         "\"{d}\\WinRAR\\\\WinRAR.exe\""},
        {"360zip icon location", false, "{d}\\Program Files\\360\\360zip\\360zip.exe,0",
         "{d}\\Program Files\\360\\360zip\\360zip.exe", "\"{d}\\Program Files\\360\\360zip\\360zip.exe\""},
        {"360zip quoted, with index", false, "\"{d}\\Program Files\\360\\360zip\\360zip.exe\",0",
         "{d}\\Program Files\\360\\360zip\\360zip.exe", "\"{d}\\Program Files\\360\\360zip\\360zip.exe\""},
        {"360zip quoted, no index", false, "\"{d}\\Program Files\\360\\360zip\\360zip.exe\"",
         "{d}\\Program Files\\360\\360zip\\360zip.exe", "\"{d}\\Program Files\\360\\360zip\\360zip.exe\""},
        {"360zip bare program", false, "{d}\\360 zip\\360zip.exe", "{d}\\360 zip\\360zip.exe",
         "\"{d}\\360 zip\\360zip.exe\""},
    };
    const std::string d = dir_.path();
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Both keys are cleared in each round because when both are present SetWinRar's archiver
        // does every job, so a leftover would override this case.
        DeleteRegistryTree(HKEY_CURRENT_USER, kRarKey);
        DeleteRegistryTree(HKEY_CLASSES_ROOT, "360zip");
        InstallStandIn(c.winRar ? "standin\\winrar\\WinRAR.exe" : "standin\\360zip\\360zip.exe",
                       Replace(c.standIn, "{d}", d));
        if (c.winRar)
            SetWinRar(Replace(c.value, "{d}", d));
        else
            Set360Zip(Replace(c.value, "{d}", d));
        // Removing the log and Out means this case's log holds only its own three lines and
        // extraction starts from nothing.
        RemoveTree(dir_ / "log.txt");
        RemoveTree(dir_ / "Out");

        // Target() has no extension; the lines show CompressFolder packing into Target() plus
        // ".zip".
        ArchiverResult packed = CompressFolder(Wide(Source()), Wide(Target()));
        // The WinRAR line gains the final "\" a bare destination lacks; 360zip's takes it as given.
        ArchiverResult unpackedBare = ExtractArchive(ArchiveOf(Wide(Target())), Wide(dir_ / "Out"));
        ArchiverResult unpackedSlashed = ExtractArchive(ArchiveOf(Wide(Target())), Wide(dir_ / "Out\\"));

        std::string program = Replace(c.program, "{d}", d);
        std::string expected;
        if (c.winRar) {
            expected = program + " a -ep1 -r -iext -- \"" + d + "\\Temp\\12345.zip\" \"" + d + "\\QQ\\Users\\12345\"\r\n" +
                       program + " x -iext -ow -ver -- \"" + d + "\\Temp\\12345.zip\" \"" + d + "\\Out\\\"\r\n" +
                       program + " x -iext -ow -ver -- \"" + d + "\\Temp\\12345.zip\" \"" + d + "\\Out\\\"\r\n";
        } else {
            expected = program + " -ar \"" + d + "\\QQ\\Users\\12345\" \"" + d + "\\Temp\\12345.zip\"\r\n" +
                       program + " -x \"" + d + "\\Temp\\12345.zip\" \"" + d + "\\Out\"\r\n" +
                       program + " -x \"" + d + "\\Temp\\12345.zip\" \"" + d + "\\Out\\\"\r\n";
        }
        EXPECT_EQ(Log(), expected);
        EXPECT_TRUE(packed.Succeeded());
        EXPECT_TRUE(unpackedBare.Succeeded());
        EXPECT_TRUE(unpackedSlashed.Succeeded());
        // The account folder itself, not only its contents, lands in Out, and the empty Image
        // folder comes back.
        EXPECT_EQ(ReadFileBytes(dir_ / "Out\\12345\\Msg.db"), "chat history");
        EXPECT_TRUE(IsFolder(dir_ / "Out\\12345\\Image"));
    }
}

// "\WinRAR.exe" names the program in the root of the current drive.
TEST_F(ArchiverBridge, EmptyWinRarValueRunsTheProgramInTheDriveRoot)
{
    // This test writes to the real drive root and removes the file again before its checks, so a
    // failed check does not leave it there.
    InstallStandIn("standin\\winrar\\WinRAR.exe", "C:\\WinRAR.exe");
    wchar_t previous[MAX_PATH];
    GetCurrentDirectoryW(MAX_PATH, previous);
    // The current folder moves to the scratch folder, on the drive whose root then holds the
    // program.
    SetCurrentDirectoryW(Wide(dir_.path()).c_str());
    // An empty folder value joined to "\\WinRAR.exe" gives a path rooted in the current drive, as
    // the expected log shows.
    SetWinRar("");

    EXPECT_TRUE(IsWinRarInstalled());
    ArchiverResult packed = CompressFolder(Wide(Source()), Wide(Target()));

    // The folder and file are put back before the remaining checks; the one check above is an
    // EXPECT, which does not end the test, so this always runs.
    SetCurrentDirectoryW(previous);
    DeleteFileW(L"C:\\WinRAR.exe");
    EXPECT_TRUE(packed.Succeeded());
    EXPECT_EQ(Log(), "\"\\WinRAR.exe\" a -ep1 -r -iext -- \"" + Target() + ".zip\" \"" + Source() + "\"\r\n");
}

TEST_F(ArchiverBridge, DetectionReadsTheRegistryOnEveryCall)
{
    EXPECT_FALSE(IsWinRarInstalled());
    EXPECT_FALSE(Is360ZipInstalled());
    // DWORD values under the right names are not taken as archivers, so detection needs string
    // values.
    SetRegistryDword(HKEY_CURRENT_USER, kRarKey, kRarValue, 1);
    SetRegistryDword(HKEY_CLASSES_ROOT, kZipKey, "", 1);
    EXPECT_FALSE(IsWinRarInstalled());
    EXPECT_FALSE(Is360ZipInstalled());
    // A value whose program is not there (an uninstalled archiver's leftover) is no archiver.
    SetWinRar(dir_ / "uninstalled");
    Set360Zip(dir_ / "uninstalled\\360zip.exe,0");
    // Each step changes the registry or files between calls with no restart, so any cached answer
    // would fail here.
    EXPECT_FALSE(IsWinRarInstalled());
    EXPECT_FALSE(Is360ZipInstalled());
    InstallStandIn("standin\\winrar\\WinRAR.exe", dir_ / "uninstalled\\WinRAR.exe");
    InstallStandIn("standin\\360zip\\360zip.exe", dir_ / "uninstalled\\360zip.exe");
    EXPECT_TRUE(IsWinRarInstalled());
    EXPECT_TRUE(Is360ZipInstalled());
    // WinRAR installed without the value that names its folder counts as absent.
    DeleteRegistryTree(HKEY_CURRENT_USER, kRarKey);
    // A string under another value name in the same key does not count.
    SetRegistryString(HKEY_CURRENT_USER, kRarKey, "Other", "C:\\WinRAR");
    EXPECT_FALSE(IsWinRarInstalled());
}

// A user who never ran WinRAR has no folder value of its own: WinRAR is found through the machine's
// App Paths entry, in the registry view of its own bitness; this user's folder value still comes first.
TEST_F(ArchiverBridge, WinRarOfTheMachineIsFoundThroughAppPaths)
{
    // view is the registry view the App Paths entry is written to, and folderValue adds this
    // user's own folder value.
    struct Case {
        const char* label;
        REGSAM view;
        bool folderValue;
        std::string program;
    } cases[] = {
        {"64-bit WinRAR", KEY_WOW64_64KEY, false, dir_ / "Program Files\\WinRAR\\WinRAR.exe"},
        {"32-bit WinRAR", KEY_WOW64_32KEY, false, dir_ / "Program Files (x86)\\WinRAR\\WinRAR.exe"},
        {"this user's folder value", KEY_WOW64_64KEY, true, dir_ / "mine\\WinRAR.exe"},
    };
    InstallStandIn("standin\\winrar\\WinRAR.exe", dir_ / "Program Files\\WinRAR\\WinRAR.exe");
    InstallStandIn("standin\\winrar\\WinRAR.exe", dir_ / "Program Files (x86)\\WinRAR\\WinRAR.exe");
    InstallStandIn("standin\\winrar\\WinRAR.exe", dir_ / "mine\\WinRAR.exe");
    // This value points to a program that is never installed here, so Set360Zip's archiver is
    // never found and cannot be the one logged.
    Set360Zip(dir_ / "360\\360zip.exe,0");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        DeleteRegistryTree(HKEY_CURRENT_USER, kRarKey);
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kAppPathKey);
        // Both views are cleared in each round, so only this case's view holds the entry.
        DeleteRegistryTree(HKEY_LOCAL_MACHINE, kAppPathKey, KEY_WOW64_64KEY);
        std::string other = dir_ / "Program Files\\WinRAR\\WinRAR.exe";
        // In the folderValue case, App Paths names a different program that exists, so a log
        // showing mine\\WinRAR.exe proves the user's value wins.
        SetRegistryString(HKEY_LOCAL_MACHINE, kAppPathKey, "", c.folderValue ? other : c.program, REG_SZ, c.view);
        if (c.folderValue) SetWinRar(dir_ / "mine");
        RemoveTree(dir_ / "log.txt");

        EXPECT_TRUE(IsWinRarInstalled());
        EXPECT_TRUE(CompressFolder(Wide(Source()), Wide(Target())).Succeeded());
        EXPECT_EQ(Log(), "\"" + c.program + "\" a -ep1 -r -iext -- \"" + Target() + ".zip\" \"" + Source() + "\"\r\n");
    }
}

TEST_F(ArchiverBridge, WinRarDoesEveryJobWhenBothArePresent)
{
    InstallStandIn("standin\\winrar\\WinRAR.exe", dir_ / "rar\\WinRAR.exe");
    InstallStandIn("standin\\360zip\\360zip.exe", dir_ / "360\\360zip.exe");
    SetWinRar(dir_ / "rar");
    Set360Zip(dir_ / "360\\360zip.exe,0");

    EXPECT_TRUE(CompressFolder(Wide(Source()), Wide(Target())).Succeeded());
    std::string destination = dir_ / "Out";
    // The archive path is given directly as Target() plus ".zip" rather than through ArchiveOf.
    EXPECT_TRUE(ExtractArchive(Wide(Target() + ".zip"), Wide(destination)).Succeeded());
    std::string log = Log();
    // "360zip" may appear nowhere in the log, and both of the other archiver's switch sets must be
    // there.
    EXPECT_EQ(log.find("360zip"), std::string::npos) << log;
    EXPECT_NE(log.find(" a -ep1 "), std::string::npos) << log;
    EXPECT_NE(log.find(" x -iext "), std::string::npos) << log;
}

TEST_F(ArchiverBridge, NoArchiverMeansNothingRunsAndNothingIsDeleted)
{
    // No registry value is set, so no archiver is found; the stale archive must survive, and the
    // missing log proves nothing ran.
    WriteFileBytes(Target() + ".zip", "stale");
    ArchiverResult packed = CompressFolder(Wide(Source()), Wide(Target()));
    ArchiverResult unpacked = ExtractArchive(Wide(Target() + ".zip"), Wide(dir_ / "Out"));

    EXPECT_FALSE(packed.archiverFound);
    EXPECT_FALSE(unpacked.archiverFound);
    EXPECT_FALSE(packed.Succeeded());
    EXPECT_EQ(ReadFileBytes(Target() + ".zip"), "stale");
    EXPECT_FALSE(PathExists(dir_ / "log.txt"));
}

TEST_F(ArchiverBridge, FailingArchiverIsReportedAndTheStaleArchiveIsGone)
{
    const bool winRarCases[] = {true, false};
    for (bool winRar : winRarCases) {
        SCOPED_TRACE(winRar ? "WinRAR" : "360zip");
        DeleteRegistryTree(HKEY_CURRENT_USER, kRarKey);
        DeleteRegistryTree(HKEY_CLASSES_ROOT, "360zip");
        if (winRar) {
            InstallStandIn("standin\\winrar\\WinRAR.exe", dir_ / "rar\\WinRAR.exe");
            SetWinRar(dir_ / "rar");
        } else {
            InstallStandIn("standin\\360zip\\360zip.exe", dir_ / "360\\360zip.exe");
            Set360Zip(dir_ / "360\\360zip.exe,0");
        }
        WriteFileBytes(Target() + ".zip", "stale");
        // The guard lives for one round only, and the archiver started in that round inherits the
        // variable; the exit-code check below shows it making the archiver exit with 1.
        EnvironmentGuard fail("BRINKVALE_ARCHIVER_FAIL", "1");

        ArchiverResult packed = CompressFolder(Wide(Source()), Wide(Target()));
        EXPECT_TRUE(packed.archiverFound);
        EXPECT_TRUE(packed.started);
        EXPECT_EQ(packed.exitCode, 1u);
        EXPECT_FALSE(packed.Succeeded());
        // A failed pack leaves no archive behind, not even the stale one written before the run.
        EXPECT_FALSE(PathExists(Target() + ".zip"));
    }
}

// A program file that is there but is no program (a damaged install) is found and fails to start.
TEST_F(ArchiverBridge, ArchiverThatCannotBeStartedIsReported)
{
    MakeFolders(dir_ / "nowhere");
    // archiverFound with started false shows that detection only needs the program file to exist;
    // starting it is where this fails.
    WriteFileBytes(dir_ / "nowhere\\WinRAR.exe", "not a program");
    WriteFileBytes(dir_ / "nowhere\\360zip.exe", "not a program");
    SetWinRar(dir_ / "nowhere");
    ArchiverResult packed = CompressFolder(Wide(Source()), Wide(Target()));
    EXPECT_TRUE(packed.archiverFound);
    EXPECT_FALSE(packed.started);
    EXPECT_FALSE(packed.Succeeded());

    // SetWinRar's key is removed so that Set360Zip's archiver is the one picked for extraction.
    DeleteRegistryTree(HKEY_CURRENT_USER, kRarKey);
    Set360Zip(dir_ / "nowhere\\360zip.exe,0");
    std::string destination = dir_ / "Out";
    ArchiverResult unpacked = ExtractArchive(Wide(Target() + ".zip"), Wide(destination));
    EXPECT_TRUE(unpacked.archiverFound);
    EXPECT_FALSE(unpacked.started);
}

}  // namespace
