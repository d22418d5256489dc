/*
 * Timing helpers: a millisecond clock on the performance counter, the host's steal time read from
 * the stat file through Wine's drive, and median and text forms of sample sets.
 */
#include "bench_clock.h"

#include <windows.h>
#include <algorithm>
#include <cstdio>

double NowMs()
{
    // Queried once, on the first call.
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

double StolenMs()
{
    FILE* stat = std::fopen("Z:\\proc\\stat", "r");
    if (!stat) return -1;
    // "cpu  user nice system idle iowait irq softirq steal ...", in ticks of 10 ms.
    unsigned long long field[8] = {};
    int read = std::fscanf(stat, "cpu %llu %llu %llu %llu %llu %llu %llu %llu", &field[0], &field[1], &field[2],
                           &field[3], &field[4], &field[5], &field[6], &field[7]);
    std::fclose(stat);
    // Steal is the eighth number on the aggregate cpu line; 250 ticks give 2500 ms, and a short
    // line gives -1.
    return read == 8 ? double(field[7]) * 10.0 : -1;
}

double Median(std::vector<double> samples)
{
    if (samples.empty()) return 0;
    std::sort(samples.begin(), samples.end());
    size_t n = samples.size();
    // The copy is sorted: {3,1,2} gives 2, and {4,1,3,2} gives (2+3)/2 = 2.5.
    return n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
}

std::string JoinSamples(const std::vector<double>& samples)
{
    std::string joined;
    char one[32];
    for (double sample : samples) {
        // Two decimals, space-separated: {12.3, 11.5} gives "12.30 11.50".
        std::snprintf(one, sizeof one, "%s%.2f", joined.empty() ? "" : " ", sample);
        joined += one;
    }
    return joined;
}
