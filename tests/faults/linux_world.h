// The world of the power-cut and full-disk tests: the ops world, plus the Linux side that cuts
// the power of a Wine prefix of its own and gives small drives a letter (power_cut.sh).
#pragma once
#include "ops_fixture.h"

#include <string>
#include <vector>

// A Linux path as a Windows program of either prefix names it: through the Z: drive.
std::string OnZ(const std::string& unixPath);
// The path a program of the other prefix uses for a file of this one.
inline std::string ThroughZ(const std::string& windowsPath) { return OnZ(UnixPath(windowsPath)); }
std::vector<std::string> NamesIn(const std::string& folder);  // the names directly below it

class LinuxWorld : public OpsWorld {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs a command of the Linux side and waits for its answer: "ok", or why not.
    std::string Linux(const std::vector<std::string>& arguments, DWORD timeoutMs = 300000, bool expectOk = true);
    // The other prefix, whose power is cut, with this world's QQ and archiver recorded.
    void PrepareVictim();
    // The program started there with these settings and arguments.
    void StartVictim(const std::vector<std::string>& settings, const std::vector<std::string>& arguments);
    // Cuts its power once the Linux path pattern names something (at once without one).
    void Cut(const std::string& watched = "");
    // Cuts its power in the instant it opens a file the pattern names, on a drive from MountDrive.
    void CutAtOpen(const std::string& pattern);
    // A tmpfs of that size as drive R: of a prefix (this one's, or the other's); its Linux mount
    // point. Unmounted when the test ends, whatever its end.
    std::string MountDrive(int megabytes, const std::string& prefix);

    std::string Area() const { return users_ + "\\.brinkvale"; }
    std::string Drives() const { return prefix_ + "-drives"; }  // where the drives are mounted

    std::string victim_, loader_, prefix_;

private:
    std::vector<std::pair<std::string, std::string>> mounted_;  // mount point, prefix
    int commands_ = 0;
};
