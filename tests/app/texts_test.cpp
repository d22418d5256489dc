// The texts the window builds for the system: the dialog's filter, the browser command and the
// steps a running job shows.
#include <gtest/gtest.h>
#include "app/file_dialog.h"
#include "app/links_box.h"
#include "app/progress_window.h"

namespace {

struct FilterCase {
    const char* filterText;
    Text expected;
};

TEST(BuildFileFilter, PairsBecomeNulSeparatedAndDoublyEnded)
{
    using namespace std::string_literals;
    const FilterCase cases[] = {
        {"QQ数据备份文件（*.qq）|*.qq", "QQ数据备份文件（*.qq）\0*.qq\0\0"s},
        {"A|*.a|B|*.b", "A\0*.a\0B\0*.b\0\0"s},
        {"A|*.a||", "A\0*.a\0\0"s},
        {"A|*.a  \t\r\n", "A\0*.a\0\0"s},
        {"A|*.a|| ", "A\0*.a\0\0"s},
        {"", ""},
        {"   ", ""},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.filterText);
        EXPECT_EQ(BuildFileFilter(c.filterText), c.expected);
    }
}

TEST(BuildFileFilter, TheBackupFilterShowsOneEntry)
{
    EXPECT_STREQ(kBackupFilterText, "QQ数据备份文件（*.qq）|*.qq");
}

struct CommandCase {
    const char* openCommand;
    const char* expected;
};

TEST(BrowserCommandLine, CutsAtTheArgumentAndAppendsTheTarget)
{
    const CommandCase cases[] = {
        {"\"C:\\Browser\\b.exe\" \"%1\"", "\"C:\\Browser\\b.exe\"  https://x.example/"},
        {"C:\\Browser\\b.exe -nohome \"%1\" -new", "C:\\Browser\\b.exe -nohome  https://x.example/"},
        {"C:\\Browser\\b.exe %1", "C:\\Browser\\b.exe  https://x.example/"},
        {"C:\\Browser\\b.exe -url %1 \"%1\"", "C:\\Browser\\b.exe -url %1  https://x.example/"},
        {"C:\\Browser\\b.exe", "C:\\Browser\\b.exe https://x.example/"},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.openCommand);
        EXPECT_EQ(BrowserCommandLine(c.openCommand, "https://x.example/"), c.expected);
    }
}

TEST(LinksBox, LinksLeadToTheProjectsOwnPages)
{
    EXPECT_EQ(Text(kHomePageLink).rfind("https://brinkvale.example/", 0), 0u);
    EXPECT_EQ(Text(kPersonalPageLink).rfind("https://brinkvale.example/", 0), 0u);
    EXPECT_STRNE(kHomePageLink, kPersonalPageLink);
}

struct StepCase {
    JobStep step;
    const char* text;
};

TEST(JobStepText, EachStepInWordsWithTheEllipsisOfTheWindow)
{
    const StepCase cases[] = {
        {JobStep::EndingQq, "正在退出QQ……"},
        {JobStep::TakingAside, "正在准备要备份的文件……"},
        {JobStep::Packing, "正在压缩……"},
        {JobStep::Verifying, "正在校验备份文件……"},
        {JobStep::Saving, "正在保存备份文件……"},
        {JobStep::Checking, "正在检查备份文件……"},
        {JobStep::Unpacking, "正在解压……"},
        {JobStep::Comparing, "正在校验解压出的文件……"},
        {JobStep::Carrying, "正在保留账号中新增的文件……"},
        {JobStep::Swapping, "正在替换账号文件夹……"},
        {JobStep::Tidying, "正在清理临时文件……"},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(JobStepText(c.step), c.text);
    }
}

}  // namespace
