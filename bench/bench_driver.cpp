// Times brinkvale.exe through its real window against the bare programs and the stand-in archiver.
//   bench_driver startup ROOT TAG ROUNDS [before=ENGINE] QQROOT:ACCOUNTS...
//                                       (TAG "-" for none, else e.g. "menus"; ENGINE another SkinH_EL.dll)
//   bench_driver backup ROOT ACCOUNT ROUNDS                   (backup unticked and ticked, then restore)
//   bench_driver peak ROOT ACCOUNT ROUNDS                     (the backups alone, for the peak working set)
//   bench_driver sevenzip ROOT ACCOUNT ROUNDS SEVENZA         (the same with the real 7-Zip, SEVENZA its 7za.exe)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench_benches.h"

int main(int argc, char** argv)
{
    std::string mode = argc > 1 ? argv[1] : "";
    if (argc >= 6 && mode == "startup") {
        std::string tag = argv[3];
        std::vector<StartupSide> sides;
        std::string beforeEngine;
        for (int i = 5; i < argc; ++i) {
            std::string side = argv[i];
            if (side.rfind("before=", 0) == 0) {
                beforeEngine = side.substr(7);
                continue;
            }
            size_t colon = side.rfind(':');
            if (colon == std::string::npos || colon < 2) return 2;
            sides.push_back(StartupSide{side.substr(0, colon), std::atoi(side.c_str() + colon + 1)});
        }
        return RunStartupBench(argv[2], tag == "-" ? "" : "_" + tag, sides, std::atoi(argv[4]), beforeEngine);
    }
    if (argc == 5 && mode == "backup") return RunBackupBench(argv[2], argv[3], std::atoi(argv[4]));
    if (argc == 5 && mode == "peak") return RunPeakBench(argv[2], argv[3], std::atoi(argv[4]));
    if (argc == 6 && mode == "sevenzip") return RunSevenZipBench(argv[2], argv[3], argv[5], std::atoi(argv[4]));
    std::fprintf(stderr, "usage: bench_driver startup ROOT TAG ROUNDS [before=ENGINE] QQROOT:ACCOUNTS... | "
                         "backup ROOT ACCOUNT ROUNDS | peak ROOT ACCOUNT ROUNDS | sevenzip ROOT ACCOUNT ROUNDS SEVENZA\n");
    return 2;
}
