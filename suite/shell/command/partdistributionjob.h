// The running part-distribution job (tools 27 and 35) as the command road sees it: a heap object
// held by `PartDistribution` from its first step until a step reports its end. The road asks it for
// one step at a time, after the host has run the commands the last step queued.
#pragma once

class TPartDistributionJob {
  public:
    virtual ~TPartDistributionJob() = default;
    // The next step; false when the job has ended.
    virtual bool NextStep() = 0;
    // After the last step: the job's dialog and region show that it is done.
    virtual void Ended() = 0;
    // After the last step: whether the job stopped on a cancel or a failure (told with its message).
    virtual bool Failed() const { return false; }
    // After a last step that failed: the dialog and region show the document again, without
    // saying that the job is done.
    virtual void Stopped() {}
};

// The running job, or null; owned here.
extern TPartDistributionJob* PartDistribution;
