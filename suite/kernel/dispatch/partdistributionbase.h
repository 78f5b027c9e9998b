// The part-distribution job's kernel side: the kernel of the dialog that started it and the region
// of the group it works on. At its end the dialog's title says "Done." and its list is refreshed
// (not after a failure), the region is redrawn and the title is the tool's again. The job itself (its steps)
// derives from this.
#pragma once
#include "partdistributionjob.h"
#include "pdk_types.h"

class TMiscKernel;

class TPartDistributionBase : public TPartDistributionJob {
  public:
    void Ended() override;
    void Stopped() override;

    TMiscKernel* kernel = nullptr;
    EREGION region{};
};
