#include "sys/sys_clock.h"
#include <windows.h>

// The performance counter: about 0.1 us a read under Wine, where the tick count costs next to
// nothing but steps in 16-17 ms, too coarse for a bound of 15 ms.
int64_t GetClockMilliseconds()
{
    static int64_t frequency = 0;
    LARGE_INTEGER value;
    if (frequency == 0) {
        QueryPerformanceFrequency(&value);
        frequency = value.QuadPart;
    }
    QueryPerformanceCounter(&value);
    // Whole seconds and the rest apart: the count times 1000 could overflow on a long-running machine.
    return value.QuadPart / frequency * 1000 + value.QuadPart % frequency * 1000 / frequency;
}
