// A long job run on a worker thread while the GUI thread keeps every window answering, the one
// state it is in, and the JobWatch it reports through: questions shown here, the step and progress
// in the progress window, and a fatal error of the worker shown here before the program ends.
#pragma once
#include "sys/sys_job.h"
#include "sys/sys_text.h"

// The progress window's captions for the program's jobs.
extern const wchar_t* const kBackupJobTitle;   // "正在备份数据"
extern const wchar_t* const kRestoreJobTitle;  // "正在还原数据"
extern const wchar_t* const kUndoJobTitle;     // "正在撤销还原"

using JobProcedure = void (*)(JobWatch& watch, void* context);

// No job; a job that a stop may still end; a job past the point from which it runs to its end.
enum class JobState { None, Running, BeyondStopping };

// Runs job(watch, context) on a worker thread and returns once it has ended, with the progress
// window gone. Meanwhile this (the GUI) thread dispatches as the program's loop does; a WM_QUIT
// that arrives is posted again afterwards. False, without running it, while another job runs or
// when no thread could be started.
bool RunJob(const Text& title, JobProcedure job, void* context);
// Housekeeping the user never asked for (taking away old kept copies): closing the window stops it
// without a question, and whatever it left is taken away another time.
bool RunHousekeepingJob(const Text& title, JobProcedure job, void* context);
JobState CurrentJobState();
inline bool IsJobRunning() { return CurrentJobState() != JobState::None; }
bool IsHousekeepingRunning();
// What Cancel does: StopWanted answers true from now on; nothing once the job is beyond stopping.
void AskJobToStop();
// How a job ended, told once it has: a job that stopped as the user asked has no message.
void ShowJobResult(const Text& message);
