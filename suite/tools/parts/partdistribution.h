// The part-distribution job of Smart Distribution (tool 27) and Smart Explosion (tool 35): it reads
// the part specifications of a group's staves, cuts the group's measures into regions of constant
// part layout, and then, region by region and part by part, copies the source staff into each
// target staff through the host's copy and paste and reduces the target to its part. It lives on
// the heap between steps, since the host runs its copy and paste only after each step returned.
#pragma once
#include <memory>
#include <vector>

#include "groups.h"
#include "instruments.h"
#include "partdistributionbase.h"
#include "partspecs.h"
#include "pdk_records_specs.h"
#include "processparts.h"
#include "regioninfo.h"
#include "staffsystems.h"
#include "tdata.h"
#include "tninfo.h"

class TMiscKernel;

// Most staves one group holds, added staves included.
constexpr int kMaxGroupStaves = 40;

class TPartDistribution : public TPartDistributionBase {
  public:
    // A job over the run's selection with the kernel's options, chosen rows and "More ..." set.
    explicit TPartDistribution(TMiscKernel* kernel);
    ~TPartDistribution() override;
    TPartDistribution(const TPartDistribution&) = delete;
    TPartDistribution& operator=(const TPartDistribution&) = delete;

    bool NextStep() override;
    bool Failed() const override { return error; }
    // The next chosen row as a group, false when none is left.
    bool NextGroup();
    bool DistributePartsGo(EREGION* group);
    void InitGroup(EREGION* group);
    bool RegionGo();
    // False when cancelled (its edit rolled back, the job failed).
    bool FinalAlign();
    void MakeScoreExpressionSnapShot(const EMUSICPOINT& point, int lastMeasure);
    void CheckPastedScoreExpressions(const EMUSICPOINT& point, int lastMeasure);

    // The regions of the current group; false when the job must end (the user was told why, or
    // cancelled).
    bool CalcRegions();
    // Room for `needed` target staves (the following staves, or new ones), then the regions again.
    bool MoreStaves(int needed, int measure, bool silent);
    // Whether any of the group's initial staves has entries in the measure.
    bool HasEntries(int measure);
    // The mid-measure part-change warning, once for a measure.
    void MidMeasureWarning(int measure);
    // The part specifications of the measure on staff staffIndex of the group written into the rows
    // of its note table between from and to; returns the highest part number (remove: deletes the
    // recognised specifications instead).
    int InterpretAssignments(int measure, int staffIndex, EXTGF2005a* (&layers)[FRAME_LAYERS], bool remove,
                             int from, int to, int& lowest, TGroups* systemGroups);
    // Reduces the target staff of the part in region `region` for one measure.
    void CallProcessParts(int region, int measure, int part, int staff, bool clearOnly);

    // The run's options (item k is options[k - 1]) and its "More ..." set.
    TData options[kOptionValues];
    TData more[kOptionValues];
    TPartSpecs specs;

    bool groupMode = false;
    int staffCount = 0;
    int initialStaffCount = 0;
    int keptStaffCount = 0;
    int firstSlot = 1;
    EREGION workingRegion{};
    std::unique_ptr<TNInfo> noteTables[kMaxGroupStaves];
    TPartMeasInfo measureInfo[kMaxGroupStaves];
    int partIndex = 0;
    int step = 0;
    EMUSICPOINT sourcePoint{}, targetPoint{};
    bool needsReduction = false;
    bool firstStepOfPart = false;
    bool hostToolChosen = false;
    int groupIndex = 0;
    TStaffSystems staffSystems{nullptr};
    EDTStaffSpec2014 staffSpecs[kMaxGroupStaves];
    TData alignOptions[kOptionValues];
    EMUSICPOINT lastCopied{};
    int lastCopiedEnd = 0;
    std::vector<TRegionInfo> regions;
    int regionIndex = 0;
    int lastRegionIndex = 0;
    std::vector<int> chosenRows;
    std::vector<int> expressionCounts;
    EMUSICPOINT snapshotPoint{};
    int snapshotLast = 0;
    bool pasteCheck = false;
    TInstruments scoreStaves;
    EREGION groupRegion{};
    EREGION selectionRegion{};
    bool error = false;
    // The measure of the last mid-measure warning; 0 at the start of each region computation.
    int lastMidMeasureWarning = 0;

  private:
    int Option(int k) const { return options[k - 1].val; }
    int Available() const { return staffCount - keptStaffCount; }
    TNInfo& Table(int k);
    int ScoreStaffCount() const { return scoreStaves.Size(); }
    bool Progress(FXMassEditHandle edit, int measure);
    // Closes the open computation's edit; cancelled rolls it back.
    void CloseEdit(FXMassEditHandle& edit, bool cancelled);
    bool FailRegions(FXMassEditHandle& edit, const wchar_t* english, const wchar_t* german, int number);
    void Alert(const wchar_t* english, const wchar_t* german, int number = 0);
    bool StepSelectAndReduce();
    void AlignTarget(int staff);
};

// The last measure of the musical phrase that starts at measure m (at most last), by the staff's
// measure codes: a measure ending in a long rest before an empty one, or an empty one, closes it.
int PhraseEnd(const TPartMeasInfo& info, int m, int last);

// The kernel's DistributeParts: starts a job, or takes the next step of the running one.
bool DistributePartsJob(TMiscKernel& kernel);
