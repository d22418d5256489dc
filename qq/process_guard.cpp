// Finding QQ among the running processes and ending it before its data is touched.
#include "qq/process_guard.h"
#include <chrono>
#include <thread>
#include <vector>
#include "sys/sys_process.h"

static const wchar_t* const kQqImageName = L"QQ.exe";
static const wchar_t* const kQqNotEnded = L"无法结束QQ程序，请手动退出QQ后再试。";
static const wchar_t* const kListUnreadable = L"无法读取正在运行的程序列表，不能确定QQ是否正在运行，请手动退出QQ后再试。";
// Long enough for a QQ with several accounts to shut down, short enough for a waiting user.
static const int kQqEndWaitMs = 10000;
static const int kQqRecheckMs = 100;

// Only QQ of this Windows session counts: another signed-in user's QQ cannot be ended from here
// and does not touch this user's data.
static bool IsOwnProcess(const Text& image, uint32_t id, const Text& wantedLower)
{
    if (!TextEquals(LowerText(image), wantedLower)) return false;
    uint32_t session = ProcessSessionId(id);
    return session != kUnknownSession && session == CurrentSessionId();
}

ProcessSearch FindOwnProcesses(const Text& imageName)
{
    const Text wanted = LowerText(imageName);
    ProcessSearch search;
    bool listed = WalkProcesses(SnapshotProcesses, [&](const Text& image, uint32_t id) {
        if (IsOwnProcess(image, id, wanted)) search.ids.push_back(id);
        return false;
    });
    if (!listed) search.listed = LastSystemError();
    return search;
}

static Text WithReason(const wchar_t* message, const SysStatus& status)
{
    return status ? Text(message) : JoinTexts(message, L"\r\n原因：", SystemErrorText(status.error));
}

// Ends every QQ process (one per signed-in account) and waits until all have gone; QQ may be
// restarted by a helper meanwhile, so the list is taken again until it is empty or time is up. A
// list that cannot be read is no proof that QQ has gone: *listed then holds the reason.
static bool EndAllQq(std::vector<uint32_t> ids, SysStatus* listed)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kQqEndWaitMs);
    while (!ids.empty()) {
        if (Clock::now() >= deadline) return false;
        for (uint32_t id : ids) TerminateProcessById(id);
        for (uint32_t id : ids) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            WaitForProcessEnd(id, left.count() > 0 ? static_cast<uint32_t>(left.count()) : 0);
        }
        ProcessSearch again = FindOwnProcesses(kQqImageName);
        if (!again.listed) {
            *listed = again.listed;
            return false;
        }
        ids = again.ids;
        // A QQ that could not be opened is "waited for" at once: pause before every new round.
        if (!ids.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(kQqRecheckMs));
    }
    return true;
}

bool EndQqIfRunning(const Text& prompt, JobWatch& watch)
{
    ProcessSearch qq = FindOwnProcesses(kQqImageName);
    if (!qq.listed) {
        watch.Tell(WithReason(kListUnreadable, qq.listed));
        return false;
    }
    if (qq.ids.empty()) return true;
    if (!watch.Ask(prompt)) return false;
    watch.EnterStep(JobStep::EndingQq);
    SysStatus listed;
    if (EndAllQq(qq.ids, &listed)) return true;
    watch.Tell(WithReason(kQqNotEnded, listed));
    return false;
}
