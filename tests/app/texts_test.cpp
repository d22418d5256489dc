// The texts the window builds for the system: the dialog's filter, the browser command, the
// steps a running job shows, and failures told with the archiver's own words.
#include <gtest/gtest.h>
#include "app/file_dialog.h"
#include "app/links_box.h"
#include "app/outcome_texts.h"
#include "app/progress_window.h"
#include "sys/sys_status.h"

#include <windows.h>

namespace {

// Each case pairs the '|'-separated text given to BuildFileFilter with the exact wide string it
// must return, embedded NULs included.
struct FilterCase {
    const wchar_t* filterText;
    Text expected;
};

// From the cases: each '|' becomes a NUL, the list ends in two NULs, and empty fields and trailing
// whitespace add nothing. Empty or blank input yields an empty string, not a lone pair of NULs.
// Trace: "A|*.a||" splits into "A", "*.a" and two empty fields; only the first two are kept, so
// the result is A\0*.a\0\0.
TEST(BuildFileFilter, PairsBecomeNulSeparatedAndDoublyEnded)
{
    using namespace std::string_literals;
    // The s suffix matters because a plain wide literal converted to Text would stop at its first
    // embedded NUL, and the expected value would lose every field after the first.
    const FilterCase cases[] = {
        {L"QQ数据备份文件（*.qq）|*.qq", L"QQ数据备份文件（*.qq）\0*.qq\0\0"s},
        {L"A|*.a|B|*.b", L"A\0*.a\0B\0*.b\0\0"s},
        {L"A|*.a||", L"A\0*.a\0\0"s},
        {L"A|*.a  \t\r\n", L"A\0*.a\0\0"s},
        {L"A|*.a|| ", L"A\0*.a\0\0"s},
        {L"", L""},
        {L"   ", L""},
    };
    for (const FilterCase& c : cases) {
        // Printing the input through gtest names the failing case in the report, the non-ASCII one
        // included.
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.filterText)));
        EXPECT_EQ(BuildFileFilter(c.filterText), c.expected);
    }
}

// The text holds one description and one pattern, so BuildFileFilter makes exactly one dialog
// entry from it, as the first case of the previous test shows.
TEST(BuildFileFilter, TheBackupFilterShowsOneEntry)
{
    EXPECT_STREQ(kBackupFilterText, L"QQ数据备份文件（*.qq）|*.qq");
}

struct CommandCase {
    const wchar_t* openCommand;
    const wchar_t* expected;
};

// Traced from the cases: the command is cut at a quoted "%1" when there is one; otherwise it is
// cut at a bare %1, so in the fourth case the bare %1 survives. Everything from the cut on is
// dropped, which is why "-new" is gone. The space kept before the cut plus one added space give
// two spaces before the target. With no %1 at all, the target follows after a single space.
TEST(BrowserCommandLine, CutsAtTheArgumentAndAppendsTheTarget)
{
    const CommandCase cases[] = {
        {L"\"C:\\Browser\\b.exe\" \"%1\"", L"\"C:\\Browser\\b.exe\"  https://x.example/"},
        {L"C:\\Browser\\b.exe -nohome \"%1\" -new", L"C:\\Browser\\b.exe -nohome  https://x.example/"},
        {L"C:\\Browser\\b.exe %1", L"C:\\Browser\\b.exe  https://x.example/"},
        {L"C:\\Browser\\b.exe -url %1 \"%1\"", L"C:\\Browser\\b.exe -url %1  https://x.example/"},
        {L"C:\\Browser\\b.exe", L"C:\\Browser\\b.exe https://x.example/"},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.openCommand)));
        EXPECT_EQ(BrowserCommandLine(c.openCommand, L"https://x.example/"), c.expected);
    }
}

TEST(LinksBox, LinksLeadToTheProjectsOwnPages)
{
    // rfind with position 0 can only match at the start, so a result of 0 means the link begins
    // with the project's own site prefix.
    EXPECT_EQ(Text(kHomePageLink).rfind(L"https://brinkvale.example/", 0), 0u);
    EXPECT_EQ(Text(kPersonalPageLink).rfind(L"https://brinkvale.example/", 0), 0u);
    // The two links must differ, so neither can be a copy of the other.
    EXPECT_STRNE(kHomePageLink, kPersonalPageLink);
}

struct StepCase {
    JobStep step;
    const wchar_t* text;
};

// Each expected text ends in the window's doubled ellipsis character; every listed step must map
// to its exact wording.
TEST(JobStepText, EachStepInWordsWithTheEllipsisOfTheWindow)
{
    const StepCase cases[] = {
        {JobStep::EndingQq, L"正在退出QQ……"},
        {JobStep::TakingAside, L"正在准备要备份的文件……"},
        {JobStep::Packing, L"正在压缩……"},
        {JobStep::Verifying, L"正在校验备份文件……"},
        {JobStep::Saving, L"正在保存备份文件……"},
        {JobStep::Checking, L"正在检查备份文件……"},
        {JobStep::Unpacking, L"正在解压……"},
        {JobStep::Comparing, L"正在校验解压出的文件……"},
        {JobStep::Carrying, L"正在保留账号中新增的文件……"},
        {JobStep::Swapping, L"正在替换账号文件夹……"},
        {JobStep::Tidying, L"正在清理临时文件……"},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        EXPECT_EQ(JobStepText(c.step), c.text);
    }
}

// The system's reason comes first; the archiver's words stand in only where the system gave none.
TEST(OutcomeTexts, TheArchiversOwnWordsComeWithItsFailures)
{
    // Only archiverSays is set, so the message is the fixed pack-failure sentence plus a reason
    // line carrying the archiver's words.
    BackupOutcome packFailed;
    packFailed.result = BackupResult::PackFailed;
    packFailed.archiverSays = L"ERROR: There is not enough space on the disk.";
    BackupOutcome unread;
    unread.result = BackupResult::TakeAsideFailed;
    unread.file = L"12345\\Msg3.0.db";
    unread.archiverSays = L"WARNING: reason";
    // This copy differs from unread only in error, so comparing the two cases shows
    // SystemErrorText taking the reason line in place of the archiver's words.
    BackupOutcome unreadWithError = unread;
    unreadWithError.error = ERROR_SHARING_VIOLATION;
    RestoreOutcome unpackFailed;
    unpackFailed.result = RestoreResult::UnpackFailed;
    unpackFailed.archiverSays = L"ERRORS:\r\nHeaders Error";
    // Nothing is set beyond the result, and the last case shows that the reason line is then
    // dropped entirely rather than left empty.
    RestoreOutcome unpackFailedSilently;
    unpackFailedSilently.result = RestoreResult::UnpackFailed;

    struct Case {
        const char* label;
        Text message, expected;
    } cases[] = {
        {"nothing packed", BackupMessage(packFailed),
         L"数据备份失败！压缩软件未能生成备份文件。\r\n原因：ERROR: There is not enough space on the disk."},
        {"a file it could not read, readable again", BackupMessage(unread),
         L"数据备份失败！无法读取账号中的文件。\r\n文件：12345\\Msg3.0.db\r\n原因：WARNING: reason"},
        {"a file still held", BackupMessage(unreadWithError),
         JoinTexts(L"数据备份失败！无法读取账号中的文件。\r\n文件：12345\\Msg3.0.db\r\n原因：",
                   SystemErrorText(ERROR_SHARING_VIOLATION))},
        {"nothing unpacked", RestoreMessage(unpackFailed), L"数据还原失败！压缩软件未能完成解压。\r\n原因：ERRORS:\r\nHeaders Error"},
        {"an archiver that said nothing", RestoreMessage(unpackFailedSilently), L"数据还原失败！压缩软件未能完成解压。"},
    };
    // Streaming the label into the failure names the case that broke.
    for (const Case& c : cases) EXPECT_EQ(c.message, c.expected) << c.label;
}

}  // namespace
