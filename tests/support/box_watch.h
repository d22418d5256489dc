// A job watch for tests that call a job directly on their own thread: its questions and news go to
// the program's message box (where a test answers them), its steps are not shown, and nothing
// asks it to stop.
#pragma once
#include "sys/sys_job.h"
#include "sys/sys_messages.h"

class BoxWatch : public JobWatch {
public:
    bool Ask(const Text& question) override { return ShowMessage(question, OkCancel) == Ok; }
    void Tell(const Text& message) override { ShowMessage(message); }
    void EnterStep(JobStep) override {}
    void Progress(uint64_t, uint64_t) override {}
    bool StopWanted() override { return false; }
    void BeyondStopping() override {}
};
