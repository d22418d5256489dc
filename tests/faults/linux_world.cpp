/*
 * Runs the Linux side of the fault tests from inside Wine. Each request becomes a bash line that
 * runs power_cut.sh with a verb and a fresh answer file, and the caller waits for that file to
 * read "ok". SetUp finds this world's Wine prefix, names the victim prefix and its loader, and
 * sweeps away drives a killed run left mounted. MountDrive records every mount it asks for, so
 * that TearDown can cut the victim and unmount them all before OpsWorld tears down.
 */
#include "linux_world.h"

static std::string Env(const char* name)
{
    // The value comes back empty both when the variable is unset and when it needs 4096 bytes or
    // more, because GetEnvironmentVariableA then returns the size it would need rather than a
    // length.
    char value[4096] = {};
    DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
    return length > 0 && length < sizeof value ? value : "";
}

std::string OnZ(const std::string& unixPath)
{
    std::string path = "Z:";
    // Only the separators change, so "/tmp/a b" becomes "Z:\tmp\a b".
    for (char c : unixPath) path += c == '/' ? '\\' : c;
    return path;
}

std::vector<std::string> NamesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : SnapshotTree(folder))
        if (entry.first.find('\\') == std::string::npos) names.push_back(entry.first);
    return names;
}

void LinuxWorld::SetUp()
{
    OpsWorld::SetUp();
    prefix_ = Env("WINEPREFIX");
    ASSERT_FALSE(prefix_.empty()) << "these tests run under Wine";
    victim_ = prefix_ + "-victim";
    // The loader matches this build's pointer size: wine for a 32-bit build, wine64 otherwise.
    loader_ = sizeof(void*) == 4 ? "/usr/lib/wine/wine" : "/usr/lib/wine/wine64";
    // Drives an earlier run could not unmount (it was killed itself) go first.
    Linux({"sweep", Drives(), prefix_, victim_});
}

void LinuxWorld::TearDown()
{
    // Whatever a failed case left running in the other prefix goes, and every drive it mounted.
    Linux({"cut", victim_}, 30000, false);
    // "r" is the drive letter MountDrive gave every drive, in whichever prefix it went to.
    for (const auto& drive : mounted_) Linux({"unmount", drive.first, drive.second, "r"});
    mounted_.clear();
    OpsWorld::TearDown();
}

std::string LinuxWorld::Linux(const std::vector<std::string>& arguments, DWORD timeoutMs, bool expectOk)
{
    // Each command gets a numbered answer file, so an answer an earlier command left is never read
    // as this one's.
    const std::string done = *root_ / ("linux-" + std::to_string(++commands_));
    std::string line = "/usr/bin/env PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin DISPLAY=" +
                       Env("DISPLAY") + " /bin/bash \"" + UnixPath(BinPath("power_cut.sh")) + "\" " + arguments[0] +
                       " \"" + UnixPath(done) + "\"";
    for (size_t i = 1; i < arguments.size(); ++i) line += " \"" + arguments[i] + "\"";
    std::string answer = StartUnixCommand(line) ? (WaitForFile(done, timeoutMs) ? ReadFileBytes(done) : "no answer")
                                                : "not started";
    while (!answer.empty() && (answer.back() == '\n' || answer.back() == '\r')) answer.pop_back();
    if (expectOk) {
        // The script's log is printed only when the answer is not "ok".
        EXPECT_EQ(answer, "ok") << ReadFileBytes(done + ".log");
    }
    return answer;
}

void LinuxWorld::PrepareVictim()
{
    ASSERT_EQ(Linux({"prepare", victim_, loader_, ThroughZ(*root_ / "QQ"), ThroughZ(BinPath("standin\\winrar"))}, 600000),
              "ok");
}

void LinuxWorld::StartVictim(const std::vector<std::string>& settings, const std::vector<std::string>& arguments)
{
    std::vector<std::string> line = {"start", victim_, loader_};
    line.insert(line.end(), settings.begin(), settings.end());
    line.push_back("--");
    line.push_back(ThroughZ(appDir_ + "\\brinkvale.exe"));
    line.insert(line.end(), arguments.begin(), arguments.end());
    ASSERT_EQ(Linux(line), "ok");
}

void LinuxWorld::Cut(const std::string& watched) { ASSERT_EQ(Linux({"cut", victim_, watched}, 400000), "ok"); }

void LinuxWorld::CutAtOpen(const std::string& pattern)
{
    ASSERT_EQ(Linux({"cut-at-open", victim_, pattern}, 400000), "ok");
}

std::string LinuxWorld::MountDrive(int megabytes, const std::string& prefix)
{
    // The process id and the count of drives already mounted keep mount points apart across runs
    // and within one test.
    const std::string point = Drives() + "/" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(mounted_.size());
    // The drive is recorded before the mount is asked for, so TearDown unmounts it even when the
    // mount command fails or times out.
    mounted_.emplace_back(point, prefix);
    EXPECT_EQ(Linux({"mount", point, std::to_string(megabytes), prefix, "r"}), "ok");
    return point;
}
