// Whether QQ runs in this user's session, and the guard both operations pass first: ask, then end
// every such QQ process.
#pragma once
#include <cstdint>
#include "sys/sys_job.h"
#include "sys/sys_text.h"

bool IsProcessRunning(const Text& imageName);
uint32_t FindProcessId(const Text& imageName);
void KillProcess(uint32_t processId);
// True when the caller may go on: QQ was not running, or the user agreed and QQ has ended. The
// question and the news that QQ would not end go to the user through watch.
bool EndQqIfRunning(const Text& prompt, JobWatch& watch);
