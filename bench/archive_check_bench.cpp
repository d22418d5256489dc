// CheckBackupArchive in-process over one backup file: a warm-up, then ROUNDS timed checks.
// Prints the verdict, the samples, and the median in milliseconds on the RESULT line.
//   bench_archive_check ARCHIVE ROUNDS
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_clock.h"
#include "ops/archive_check.h"

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_archive_check ARCHIVE ROUNDS\n");
        return 2;
    }
    int rounds = std::atoi(argv[2]);
    ArchiveCheck first = CheckBackupArchive(argv[1]);
    std::vector<double> samples;
    for (int i = 0; i < rounds; ++i) {
        double start = NowMs();
        ArchiveCheck check = CheckBackupArchive(argv[1]);
        samples.push_back(NowMs() - start);
        if (check.fault != first.fault) return 1;
    }
    std::printf("archive_check fault=%d account=%s samples=%s\n", static_cast<int>(first.fault),
                first.account.c_str(), JoinSamples(samples).c_str());
    std::printf("RESULT archive_check %.3f\n", Median(samples));
    return 0;
}
