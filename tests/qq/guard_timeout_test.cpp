// The guard over a process list of this test's own, which takes the place of the system's (these
// definitions replace the system layer's process functions in this executable): under Wine every
// real process is in one session and ends when asked.
#include <gtest/gtest.h>
#include <chrono>
#include <set>
#include "box_answerer.h"
#include "app/message_watch.h"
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

const FakeProcess* Find(uint32_t id)
{
    for (const FakeProcess& p : g_Processes)
        if (p.id == id) return &p;
    return nullptr;
}

}  // namespace

bool WalkProcessList(int, bool (*visit)(const Text& image, uint32_t id, void* context), void* context)
{
    for (const FakeProcess& p : g_Processes)
        if (visit(p.image, p.id, context)) break;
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
        EXPECT_EQ(IsProcessRunning("QQ.exe"), c.prompt);
        EXPECT_EQ(FindProcessId("QQ.exe"), c.prompt ? 300u : 0u);
        BoxAnswerer answerer({IDOK});
        EXPECT_TRUE(EndQqIfRunning(kPrompt, watch));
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
        EXPECT_FALSE(EndQqIfRunning(kPrompt, watch));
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

}  // namespace
