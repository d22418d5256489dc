// The driven benchmarks, one procedure each; each prints its RESULT lines and returns 0, or
// explains on stderr why it could not measure and returns 1.
#pragma once
#include <string>
#include <vector>

struct StartupSide {
    std::string qqRoot;  // a QQ installation folder whose Users holds `accounts` account folders
    int accounts;
};
// Start-up of the program at each side's account count against the bare window with controls,
// interleaved; tag ("" or "_menus") names the rows of a run under other conditions. With a
// beforeEngine (a SkinH_EL.dll path), each side also runs with that engine beside the program.
int RunStartupBench(const std::string& root, const std::string& tag, const std::vector<StartupSide>& sides,
                    int rounds, const std::string& beforeEngine);
// root holds QQ\Users\<account> (with an Image folder) and noimage\<account>, the same account
// without Image, made of hard links: what the archiver alone packs for the ticked box.
int RunBackupBench(const std::string& root, const std::string& account, int rounds);
struct BenchWorld;
// The peak working set of the bare window once it has opened the Save dialog a backup opens (and
// saved into root): what the system's dialog alone costs.
double BareDialogPeakMb(const BenchWorld& world, const std::string& root);
