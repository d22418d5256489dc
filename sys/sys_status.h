// The one way a system operation tells how it went: it worked, or it failed with the system's
// error code, whose text then reaches the message the user reads.
#pragma once
#include <cstdint>
#include "sys/sys_text.h"

struct SysStatus {
    uint32_t error = 0;  // 0: it worked
    explicit operator bool() const { return error == 0; }
};

inline SysStatus Worked() { return SysStatus(); }
inline SysStatus FailedWith(uint32_t error) { return SysStatus{error}; }
SysStatus LastSystemError();        // the thread's last error; never 0, so it always reads as a failure
SysStatus StatusOf(bool worked);    // Worked(), or LastSystemError()

const uint32_t kStoppedOnRequest = 1223;  // ERROR_CANCELLED: the user asked the job to stop

// The system's own words for an error, without the final line break.
Text SystemErrorText(uint32_t error);
