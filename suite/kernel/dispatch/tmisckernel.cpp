// The tool kernel's construction, destruction and score lists.
#include "tmisckernel.h"

#include "partdistributionbase.h"

// A full chart's cumulative positions run from cum[0] to cum[N + 1].
static_assert(sizeof(TMiscKernel::effPos) / sizeof(int32_t) == BEATCHART_MAX_ELEMENTS + 2);

TMiscKernel::TMiscKernel() = default;

TMiscKernel::~TMiscKernel() {
    // A part-distribution job steps through the kernel that started it (its copy and paste, its
    // dialog's title and list); one still running when the kernel goes (a step that threw, say)
    // would reach freed memory at its next step, so it ends with its kernel.
    if (auto* job = dynamic_cast<TPartDistributionBase*>(PartDistribution); job && job->kernel == this) {
        job->kernel = nullptr;
        delete PartDistribution;
        PartDistribution = nullptr;
    }
    DisposeOfLists();
}

void TMiscKernel::MacListAdd(eu16string) {}
void TMiscKernel::MacClearList() {}
void TMiscKernel::InitButtons() {}
void TMiscKernel::StartTimer() {}
void TMiscKernel::UpdateListBox(OpaqueCocoaWindow*, bool) {}

void TMiscKernel::LoadLists() {
    DisposeOfLists();
    systems = new TStaffSystems(nullptr);
    instruments = new TInstruments(0);
    groups = new TGroups(0, true, false);
}

void TMiscKernel::DisposeOfLists() {
    delete instruments;
    instruments = nullptr;
    delete groups;
    groups = nullptr;
    delete systems;
    systems = nullptr;
}
