// The system's process list (the Toolhelp snapshot, reached late-bound), a process's session, and
// ending a process.
#pragma once
#include <cstdint>
#include "sys/sys_text.h"

enum SnapshotKind { SnapshotAll = 15, SnapshotProcesses = 2 };

// The session of a process this caller may not even query (another user's): none of ours.
const uint32_t kUnknownSession = 0xFFFFFFFF;

// Calls visit(image name, process id) for each process in snapshot order until it returns true.
// Returns false when the snapshot could not be taken, the system's reason left as the thread's last error.
template <class Visit>
bool WalkProcesses(int snapshotKind, Visit visit);

bool WalkProcessList(int snapshotKind, bool (*visit)(const Text& image, uint32_t id, void* context),
                     void* context);

void TerminateProcessById(uint32_t id);             // exit code 0; returns at once
bool WaitForProcessEnd(uint32_t id, uint32_t milliseconds);  // true when it has gone
bool IsProcessAlive(uint32_t id);
uint32_t CurrentProcessId();
// The Windows session (a signed-in user's desktop) a process runs in; kUnknownSession when this
// caller may not ask. Asked only of the processes that matter: each answer is a call to the system.
uint32_t ProcessSessionId(uint32_t id);
uint32_t CurrentSessionId();

template <class Visit>
bool WalkProcesses(int snapshotKind, Visit visit)
{
    return WalkProcessList(
        snapshotKind,
        [](const Text& image, uint32_t id, void* context) { return (*static_cast<Visit*>(context))(image, id); },
        &visit);
}
