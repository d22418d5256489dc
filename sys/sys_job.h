// What a long job (a backup, a restore, an undo) tells whoever shows it, and what it asks of them:
// the step and how far it has come, whether the user wants it stopped, and the questions only the
// user can answer. app/ implements it; the jobs below app/ call it and show nothing themselves.
#pragma once
#include <cstdint>
#include "sys/sys_text.h"

enum class JobStep {
    EndingQq,     // the QQ guard
    TakingAside,  // the account copied aside without its pictures
    Packing,      // the archiver packs
    Verifying,    // the new backup's directory compared with the account
    Saving,       // the backup moved to the user's file
    Checking,     // the backup's directory read before anything is unpacked
    Unpacking,    // the archiver unpacks aside
    Comparing,    // the unpacked folder compared with the backup's directory
    Carrying,     // files only the current account has given to the restored one
    Swapping,     // the restored folder put in place of the account
    Tidying,      // the program's own folders taken away
};

// Called from the thread that runs the job; an implementation hands the questions to the thread
// that owns the windows.
class JobWatch {
public:
    // An OK/Cancel question; true when the user chose OK.
    virtual bool Ask(const Text& question) = 0;
    // A message the user acknowledges before the job goes on (or ends).
    virtual void Tell(const Text& message) = 0;
    virtual void EnterStep(JobStep step) = 0;
    // How far the step is: done of total, in the step's own unit; total 0 when it cannot be told.
    virtual void Progress(uint64_t done, uint64_t total) = 0;
    // True once the user asked for the job to stop (Cancel, or closing the window).
    virtual bool StopWanted() = 0;
    // From here the job runs to its end: a stop can no longer be asked for.
    virtual void BeyondStopping() = 0;

protected:
    ~JobWatch() = default;
};
