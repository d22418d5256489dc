// The guard over a process list of this test's own, which takes the place of the system's (these
// definitions replace the system layer's process functions in this executable): under Wine every
// real process is in one session and ends when asked, and the list can always be read.
#include <gtest/gtest.h>
#include <chrono>
#include <set>
#include "box_answerer.h"
#include "support/message_watch.h"
#include "support/wide_tree.h"
#include "qq/process_guard.h"
#include "sys/sys_process.h"

// The guard asks through the program's own message box, as the window has it do.
static MessageWatch watch;

namespace {

const uint32_t kOwnSession = 1;
const uint32_t kOtherSession = 2;
const char* const kPrompt = "QQ正在运行，是否结束QQ？";

enum Ending { EndsWhenAsked, NeverEnds, CannotBeOpened };

struct FakeProcess {
    const char* image;
    uint32_t id;
    uint32_t session;
    Ending ending;
};

std::vector<FakeProcess> g_Processes;
std::set<uint32_t> g_AskedToEnd;
int g_ListsReadable = -1;  // how many more lists can be read; -1: all of them

const FakeProcess* Find(uint32_t id)
{
    for (const FakeProcess& p : g_Processes)
        if (p.id == id) return &p;
    return nullptr;
}

}  // namespace

bool WalkProcessList(int, bool (*visit)(const Text& image, uint32_t id, void* context), void* context)
{
    if (g_ListsReadable == 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (g_ListsReadable > 0) --g_ListsReadable;
    for (const FakeProcess& p : g_Processes)
        if (visit(Wide(p.image), p.id, context)) break;
    return true;
}

uint32_t ProcessSessionId(uint32_t id)
{
    const FakeProcess* process = Find(id);
    return process ? process->session : kUnknownSession;
}

uint32_t CurrentSessionId() { return kOwnSession; }

void TerminateProcessById(uint32_t id)
{
    g_AskedToEnd.insert(id);
    const FakeProcess* p = Find(id);
    if (p && p->ending == EndsWhenAsked) g_Processes.erase(g_Processes.begin() + (p - g_Processes.data()));
}

// As the system's: a process that cannot be opened cannot be waited for, and is answered at once.
bool WaitForProcessEnd(uint32_t id, uint32_t milliseconds)
{
    const FakeProcess* p = Find(id);
    if (!p || p->ending == CannotBeOpened) return true;
    Sleep(milliseconds);
    return false;
}

namespace {

// Another signed-in user's QQ (its session known, or not even readable) is not this user's to end.
TEST(QqGuardFake, QqOfAnotherSessionIsLeftAlone)
{
    struct Case {
        const char* label;
        std::vector<FakeProcess> processes;
        bool prompt;
        std::set<uint32_t> ended;
    } cases[] = {
        {"only another user's",
         {{"QQ.exe", 100, kOtherSession, CannotBeOpened}, {"qq.exe", 200, kUnknownSession, CannotBeOpened}},
         false, {}},
        {"this user's beside another's",
         {{"QQ.exe", 100, kOtherSession, CannotBeOpened}, {"QQ.exe", 300, kOwnSession, EndsWhenAsked}},
         true, {300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        g_Processes = c.processes;
        g_AskedToEnd.clear();
        EXPECT_EQ(FindOwnProcesses(L"QQ.exe").ids, c.prompt ? std::vector<uint32_t>{300} : std::vector<uint32_t>{});
        BoxAnswerer answerer({IDOK});
        EXPECT_TRUE(EndQqIfRunning(Wide(kPrompt), watch));
        const std::vector<MessageBoxInfo>& boxes = answerer.Finish();
        ASSERT_EQ(boxes.size(), c.prompt ? 1u : 0u);
        if (c.prompt) {
            EXPECT_EQ(boxes[0].text, kPrompt);
        }
        EXPECT_EQ(g_AskedToEnd, c.ended);
    }
}

// This user's QQ that will not end, or that the guard cannot even open: the prompt, the wait, and
// then the message that QQ could not be ended.
TEST(QqGuardFake, OwnQqThatDoesNotEndIsReportedAfterTheWait)
{
    const Ending endings[] = {NeverEnds, CannotBeOpened};
    for (Ending ending : endings) {
        SCOPED_TRACE(ending == NeverEnds ? "never ends" : "cannot be opened");
        g_Processes = {{"explorer.exe", 8, kOwnSession, EndsWhenAsked},
                       {"QQ.exe", 100, kOwnSession, EndsWhenAsked},
                       {"qq.exe", 200, kOwnSession, ending}};
        g_AskedToEnd.clear();
        BoxAnswerer answerer({IDOK, IDOK});

        auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(EndQqIfRunning(Wide(kPrompt), watch));
        auto waited = std::chrono::steady_clock::now() - start;

        const std::vector<MessageBoxInfo>& boxes = answerer.Finish();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[1].text, "无法结束QQ程序，请手动退出QQ后再试。");
        EXPECT_EQ(boxes[1].title, "信息：");
        EXPECT_EQ(boxes[1].buttons.size(), 1u);
        EXPECT_EQ(g_AskedToEnd, (std::set<uint32_t>{100, 200}));
        EXPECT_GE(waited, std::chrono::seconds(9)) << "the guard gives QQ its time to end";
    }
}

// A list that cannot be read is no answer: before the question, or while QQ is being ended, the
// guard lets nothing go on and says why, with the system's reason.
TEST(QqGuardFake, AnUnreadableProcessListLetsNothingGoOn)
{
    const std::string reason = "\r\n原因：" + Utf8Of(SystemErrorText(ERROR_ACCESS_DENIED));
    struct Case {
        const char* label;
        int listsReadable;
        std::vector<int> answers;  // to the boxes in turn
        std::vector<std::string> boxes;
    } cases[] = {
        {"the first list", 0, {IDOK}, {"无法读取正在运行的程序列表，不能确定QQ是否正在运行，请手动退出QQ后再试。" + reason}},
        {"the list after ending QQ", 1, {IDOK, IDOK}, {kPrompt, "无法结束QQ程序，请手动退出QQ后再试。" + reason}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        g_Processes = {{"QQ.exe", 100, kOwnSession, EndsWhenAsked}};
        g_AskedToEnd.clear();
        g_ListsReadable = c.listsReadable;
        BoxAnswerer answerer(c.answers);
        EXPECT_FALSE(EndQqIfRunning(Wide(kPrompt), watch));
        std::vector<std::string> texts;
        for (const MessageBoxInfo& box : answerer.Finish()) texts.push_back(box.text);
        EXPECT_EQ(texts, c.boxes);
        g_ListsReadable = -1;
    }
}

}  // namespace
