// A job watch for tests that run a job on the thread that owns the windows: its questions and news
// go to the program's message box at once, its steps are not shown, and nothing asks it to stop.
#pragma once
#include "sys/sys_job.h"
#include "sys/sys_messages.h"

class MessageWatch final : public JobWatch {
public:
    bool Ask(const Text& question) override { return ShowMessage(question, OkCancel) == Ok; }
    void Tell(const Text& message) override { ShowMessage(message); }
    void EnterStep(JobStep) override {}
    void Progress(uint64_t, uint64_t) override {}
    bool StopWanted() override { return false; }
    void BeyondStopping() override {}
};
