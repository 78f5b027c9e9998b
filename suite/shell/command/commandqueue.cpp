// Re-entry counts, the keyboard at the invoke, and the host-command queue.
#include "commandqueue.h"

#include <cstring>

#include "hostedit.h"
#include "hostyear.h"
#include "fxcalls.h"
#include "hvx_keys.h"
#include "mvmsgs.h"
#include "partdistributionjob.h"

int InPlugIns[kInPlugInsSlots] = {};
bool skipoptions = false;
bool macrobuttons = false;

int SimulateMenuNum = 0, SimulateMenuItem = 0;
int NextMenuID = 0, NextMenuItem = 0;
int SecondNextMenuID = 0, SecondNextMenuItem = 0;

OpaqueCocoaWindow* NextOkDialogHandle = nullptr;
void* NextOkDialogData = nullptr;
void (*PressWaitingOK)(OpaqueCocoaWindow* dialog, void* data) = nullptr;

TPartDistributionJob* PartDistribution = nullptr;

namespace {

constexpr uint32_t kCommandBit = 0x8000, kShiftBit = 0x1, kOptionBit = 0x4;
constexpr int kOldMenuTools = 550;
constexpr int kCopyMenu = 602;

} // namespace

TInvokeKeys ReadInvokeKeys() {
    uint8_t map[16] = {};
    MacKeys_GetKeyMap(map, FX_VERSION);
    uint32_t raw = 0;
    std::memcpy(&raw, map + 4, sizeof raw); // word 1, stored most significant byte first
    const uint32_t word = pHVX_KeyMapToHost(raw);
    return {(word & kCommandBit) != 0, (word & kShiftBit) != 0, (word & kOptionBit) != 0};
}

void ExecuteHostCommand(int32_t command) {
    FX_ExecuteMenuItem(command, FX_VERSION);
}

void ExecuteOldMenuItem(int menu, int item) {
    const int64_t word = int64_t(uint32_t(item) & 0xFFFF) | (int64_t(uint32_t(menu) & 0xFFFF) << 16);
    FX_ExecuteMenuItem(int32_t(-word), FX_VERSION);
}

void ShiftSimulationQueue() {
    SimulateMenuNum = NextMenuID;
    SimulateMenuItem = NextMenuItem;
    NextMenuID = SecondNextMenuID;
    NextMenuItem = SecondNextMenuItem;
    SecondNextMenuID = SecondNextMenuItem = 0;
}

void ClearSimulationQueue() {
    SimulateMenuNum = SimulateMenuItem = NextMenuID = NextMenuItem = 0;
    SecondNextMenuID = SecondNextMenuItem = 0;
}

bool JobOrCommandPending() {
    return PartDistribution || SimulateMenuItem != 0 || NextMenuItem != 0 || SecondNextMenuItem != 0;
}

namespace {

// Set while the job's steps run.
bool stepping = false;
// A job ended failed since the run last asked.
bool jobFailed = false;

void RunQueue() {
    // At most two shifts bring a later entry to the head.
    for (int i = 0; i < 2 && SimulateMenuItem == 0 && (NextMenuItem != 0 || SecondNextMenuItem != 0); ++i)
        ShiftSimulationQueue();
    while (SimulateMenuItem != 0) {
        if (HostEditDepth > 0) FX_EndAllHostEdit();
        const int item = SimulateMenuItem;
        if (SimulateMenuNum == kCopyMenu || item == HostCommand('c', 'o', 'p', 'y') ||
            item == HostCommand('p', 'a', 's', 't')) {
            // The music is copied and pasted with the host's selection tool in hand.
            if (HostYear < 2008) {
                ExecuteOldMenuItem(kOldMenuTools, 11);
                ExecuteOldMenuItem(kOldMenuTools, 10);
            } else {
                ExecuteHostCommand(HostCommand('T', 'O', 'M', 's'));
                ExecuteHostCommand(HostYear < 2014 ? HostCommand('T', 'O', 'E', 'd')
                                                        : HostCommand('T', 'O', 'S', 'e'));
            }
        }
        if (item > 100)
            ExecuteHostCommand(item);
        else
            ExecuteOldMenuItem(SimulateMenuNum, item);
        ShiftSimulationQueue();
    }
}

void TakeStep() {
    if (HostEditDepth == 0) FX_StartHostEdit("MV Smart Explosion", FX_VERSION);
    const long refused = pdk::RefusedStores();
    const bool more = PartDistribution->NextStep();
    if (pdk::RefusedStores() != refused) {
        // A step the host refused a store left its music half written (an entry copied to its part
        // and still in its source): the job ends as a failed one, and the run with it.
        ShowStoreRefused();
        pdk::ForgetRefusedStores(refused);
        EndPartDistribution(true);
    } else if (!more) {
        EndPartDistribution();
    }
    FX_EndAllHostEdit();
}

// Leaves the loop, also when a step throws: no edit stays open.
struct SteppingScope {
    SteppingScope() { stepping = true; }
    ~SteppingScope() {
        stepping = false;
        FX_EndAllHostEdit();
    }
};

} // namespace

void EndPartDistribution(bool failed) {
    if (!PartDistribution) return;
    if (failed || PartDistribution->Failed()) {
        // The step's undo edit holds what the failed step changed (and, in the job's first step,
        // the staves it added); what it queued would act on changes that are gone.
        if (HostEditDepth > 0) FX_CancelHostEdit(FX_VERSION);
        ClearSimulationQueue();
        jobFailed = true;
        PartDistribution->Stopped();
    } else {
        PartDistribution->Ended();
    }
    delete PartDistribution;
    PartDistribution = nullptr;
}

bool TakePartDistributionFailure() {
    const bool failed = jobFailed;
    jobFailed = false;
    return failed;
}

bool CheckSimulateMenuNum() {
    RunQueue();
    if (PartDistribution) HandlePartDistributionStep();
    return true;
}

int HandlePartDistributionStep() {
    if (stepping || !PartDistribution) return 0;
    SteppingScope scope;
    while (PartDistribution) {
        TakeStep();
        RunQueue();
    }
    return 0;
}
