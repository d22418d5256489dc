// The stamps behind app/phase_marks.h, linked only into the benchmark build of the program: each
// mark is a performance-counter reading; at the end they are written as milliseconds since the
// process was created, with the creation time taken from the system.
#include <windows.h>
#include <cstdio>
#include <cstdlib>

#include "app/phase_marks.h"

namespace {

const int kMaxMarks = 32;

const char* names[kMaxMarks];
LARGE_INTEGER stamps[kMaxMarks];
int markCount;

double FileTimeMs(const FILETIME& time)
{
    ULARGE_INTEGER value;
    value.LowPart = time.dwLowDateTime;
    value.HighPart = time.dwHighDateTime;
    return double(value.QuadPart) / 10000.0;
}

}  // namespace

void MarkPhase(const char* name)
{
    if (markCount == kMaxMarks) return;
    QueryPerformanceCounter(&stamps[markCount]);
    names[markCount++] = name;
}

void WritePhases()
{
    const char* path = std::getenv("BV_PHASE_FILE");
    if (path == nullptr || *path == 0) return;
    // Now, on both clocks: the counter readings become times since the process's creation.
    LARGE_INTEGER frequency, counterNow;
    FILETIME created, exited, kernel, user, systemNow;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&counterNow);
    GetSystemTimePreciseAsFileTime(&systemNow);
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return;
    double sinceCreation = FileTimeMs(systemNow) - FileTimeMs(created);
    FILE* file = std::fopen(path, "w");
    if (file == nullptr) return;
    for (int i = 0; i < markCount; ++i) {
        double before = double(counterNow.QuadPart - stamps[i].QuadPart) * 1000.0 / double(frequency.QuadPart);
        std::fprintf(file, "%s %.3f\n", names[i], sinceCreation - before);
    }
    std::fclose(file);
}
