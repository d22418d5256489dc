// Finding QQ among the running processes and ending it before its data is touched.
#include "qq/process_guard.h"
#include <chrono>
#include <thread>
#include <vector>
#include "sys/sys_process.h"

static const char* const kQqImageName = "QQ.exe";
static const char* const kQqNotEnded = "无法结束QQ程序，请手动退出QQ后再试。";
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

bool IsProcessRunning(const Text& imageName)
{
    const Text wanted = LowerText(imageName);
    bool found = false;
    WalkProcesses(SnapshotAll, [&](const Text& image, uint32_t id) {
        found = IsOwnProcess(image, id, wanted);
        return found;
    });
    return found;
}

uint32_t FindProcessId(const Text& imageName)
{
    const Text wanted = LowerText(imageName);
    uint32_t processId = 0;
    WalkProcesses(SnapshotProcesses, [&](const Text& image, uint32_t id) {
        if (!IsOwnProcess(image, id, wanted)) return false;
        processId = id;
        return true;
    });
    return processId;
}

void KillProcess(uint32_t processId)
{
    if (processId != 0) TerminateProcessById(processId);
}

static std::vector<uint32_t> FindAllProcessIds(const Text& imageName)
{
    const Text wanted = LowerText(imageName);
    std::vector<uint32_t> ids;
    WalkProcesses(SnapshotProcesses, [&](const Text& image, uint32_t id) {
        if (IsOwnProcess(image, id, wanted)) ids.push_back(id);
        return false;
    });
    return ids;
}

// Ends every QQ process (one per signed-in account) and waits until all have gone; QQ may be
// restarted by a helper meanwhile, so the list is taken again until it is empty or time is up.
static bool EndAllQq()
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kQqEndWaitMs);
    std::vector<uint32_t> ids = FindAllProcessIds(kQqImageName);
    while (!ids.empty()) {
        if (Clock::now() >= deadline) return false;
        for (uint32_t id : ids) KillProcess(id);
        for (uint32_t id : ids) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            WaitForProcessEnd(id, left.count() > 0 ? static_cast<uint32_t>(left.count()) : 0);
        }
        ids = FindAllProcessIds(kQqImageName);
        // A QQ that could not be opened is "waited for" at once: pause before every new round.
        if (!ids.empty()) std::this_thread::sleep_for(std::chrono::milliseconds(kQqRecheckMs));
    }
    return true;
}

bool EndQqIfRunning(const Text& prompt, JobWatch& watch)
{
    if (!IsProcessRunning(kQqImageName)) return true;
    if (!watch.Ask(prompt)) return false;
    watch.EnterStep(JobStep::EndingQq);
    if (EndAllQq()) return true;
    watch.Tell(kQqNotEnded);
    return false;
}
