// The steady clock counts milliseconds as the system's tick count does, only finer.
#include <gtest/gtest.h>
#include <windows.h>
#include "sys/sys_clock.h"

TEST(SysClock, CountsMillisecondsAsTheTickCountDoes)
{
    const ULONGLONG tickBefore = GetTickCount64();
    const int64_t before = GetClockMilliseconds();
    Sleep(200);
    const int64_t after = GetClockMilliseconds();
    const ULONGLONG tickAfter = GetTickCount64();
    // The tick count moves in steps of up to about 16 ms at each end of the span.
    EXPECT_NEAR(double(after - before), double(tickAfter - tickBefore), 40.0);
}
