// A steady clock for spacing work out in time, finer than the system's tick count (which moves in
// steps of about 16 ms) and never going back.
#pragma once
#include <cstdint>

// Milliseconds since an arbitrary start: only the difference of two readings means anything.
int64_t GetClockMilliseconds();
