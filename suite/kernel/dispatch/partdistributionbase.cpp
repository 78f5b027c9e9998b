// The end of a part-distribution job as its dialog shows it.
#include "partdistributionbase.h"

#include "fxcalls.h"
#include "tmisckernel.h"

void TPartDistributionBase::Ended() {
    if (kernel) {
        kernel->TitleMsg("Done.");
        // The dialog's list shows the staves and groups the job made.
        if (kernel->window) kernel->UpdateListBox(kernel->window, false);
    }
    Stopped();
}

void TPartDistributionBase::Stopped() {
    FX_RedrawMusic(&region, FX_VERSION);
    if (kernel) kernel->ShowTitle();
}
