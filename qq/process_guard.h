// Whether QQ runs in this user's session, and the guard both operations pass first: ask, then end
// every such QQ process. A process list that cannot be read lets nothing go on.
#pragma once
#include <cstdint>
#include <vector>
#include "sys/sys_job.h"
#include "sys/sys_status.h"
#include "sys/sys_text.h"

struct ProcessSearch {
    SysStatus listed;           // failed, with the system's reason, when the list could not be read
    std::vector<uint32_t> ids;  // the processes of this session running the image, any letter case
};
ProcessSearch FindOwnProcesses(const Text& imageName);

// True when the caller may go on: QQ was not running, or the user agreed and QQ has ended. The
// question and the news that QQ would not end, or that whether it runs cannot be told, go to the
// user through watch.
bool EndQqIfRunning(const Text& prompt, JobWatch& watch);
