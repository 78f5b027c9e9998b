// The end of a part-distribution job as its dialog shows it.
#include "partdistributionbase.h"

#include "fxcalls.h"
#include "tmisckernel.h"

void TPartDistributionBase::Ended() {
    if (kernel) kernel->TitleMsg("Done.");
    Stopped();
}

void TPartDistributionBase::Stopped() {
    FX_RedrawMusic(&region, FX_VERSION);
    if (kernel) kernel->ShowTitle();
}
