// The part-distribution job's steps: groups, regions, and per part the host's copy and paste and
// the reduction of the target staff; at the end of a group the dynamics are aligned.
#include "partdistribution.h"

#include <algorithm>
#include <cstring>

#include "commandglobals.h"
#include "commandqueue.h"
#include "fxgeneric.h"
#include "copyscoreexpressions.h"
#include "hostedit.h"
#include "hostyear.h"
#include "fxcalls.h"
#include "fxrecords.h"
#include "mvmsgs.h"
#include "optionstring.h"
#include "ddef.h"
#include "repairv2s.h"
#include "selregion.h"
#include "smartshapes.h"
#include "staffpositions.h"
#include "staffstyles.h"
#include "textservices.h"
#include "tmisckernel.h"
#include "tscoreexpressions.h"
#include "verifyentries.h"

extern int language;

namespace {

// Largest int, used in two ways: as an end position that no real position reaches, so the measure
// is open to its end, and as the start value of a running minimum, so that the first std::min
// replaces it.
constexpr int kNone = 0x7FFFFFFF;
constexpr int kAlignTool = 29;
constexpr int kStartMessage = 13;
const EXTAG kExpressionTag = MAKETAG('S', 'O', 'D', 'Y');

// Probes the increments from 0 upwards until a load fails, so the result is also the first free
// increment: with records at 0, 1 and 2 it returns 3. The bound keeps n within the int16_t the
// host call takes.
int ExpressionCount(int measure) {
    int n = 0;
    EDTScoreExpression2009 rec;
    while (n < 0x7FFF && fx_loadscoreexpression2009(int16_t(measure), int16_t(n), rec))
        n++;
    return n;
}

bool SamePoint(const EMUSICPOINT& a, const EMUSICPOINT& b) {
    return a.staffList == b.staffList && a.slot == b.slot && a.measure == b.measure &&
           a.eduPosition == b.eduPosition;
}

// The host commands that take up the selection tool, by host year, at the head of the queue.
void QueueSelectionTool() {
    if (HostYear >= 2014) {
        SimulateMenuNum = 0;
        SimulateMenuItem = HostCommand('T', 'O', 'S', 'e');
        return;
    }
    if (HostYear >= 2008) {
        SimulateMenuNum = 0;
        SimulateMenuItem = HostCommand('T', 'O', 'E', 'd');
        return;
    }
    SimulateMenuNum = 550;
    SimulateMenuItem = HostVersionWord >= 0x05000006 ? 10 : 9;
    // Only hosts before 2006 get a second queued command: 2000 to 2003 take menu 402 with item 5,
    // the others 404 with item 8. For 2006 and 2007 NextMenuID and NextMenuItem keep what they
    // held.
    if (HostYear < 2006) {
        NextMenuID = HostYear >= 2000 && HostYear < 2004 ? 402 : 404;
        NextMenuItem = NextMenuID == 402 ? 5 : 8;
    }
}

// After the host ran the queued commands the road asks for the next step.
void RequestContinuation() {
    NextOkDialogHandle = nullptr;
    NextOkDialogData = nullptr;
}

} // namespace

// Copies the options, the "More ..." set and the chosen rows out of the kernel, because the job
// lives across many host steps. The regions are not computed here; NextGroup has to be called
// before the first NextStep.
TPartDistribution::TPartDistribution(TMiscKernel* k) {
    kernel = k;
    scoreStaves.LoadSystem(0);
    if (kernel) {
        std::copy(std::begin(kernel->data), std::end(kernel->data), options);
        std::copy(std::begin(kernel->subData[0]), std::end(kernel->subData[0]), more);
        chosenRows.assign(kernel->selection.begin(), kernel->selection.end());
        // Decides how NextGroup reads chosenRows: under tool 27 an index means a group of the
        // kernel's list, otherwise a staff of the score.
        groupMode = kernel->tool == 27;
        if (kernel->window) kernel->SetOKButtonLabel(language == 1 ? "Warten" : "Wait", false);
    }
    specs = TPartSpecs(options, more);
    EREGION* selected = PSelRegion;
    if (selected) selectionRegion = *selected;
    const int staves = ScoreStaffCount();
    // Slots are 1-based. With 5 staves slot 0 becomes 1 and slot 9 becomes 5. The inner max keeps
    // the upper bound at 1 for an empty list, since std::clamp is undefined when its bounds are
    // reversed.
    selectionRegion.start.slot = int16_t(std::clamp<int>(selectionRegion.start.slot, 1, std::max(staves, 1)));
    selectionRegion.end.slot = int16_t(std::clamp<int>(selectionRegion.end.slot, 1, std::max(staves, 1)));
    // The align tool's own settings are the base for each alignment; AlignTarget and FinalAlign
    // overwrite only single entries of them before a call.
    LoadOptions(Dialog[kAlignTool], kAlignTool, 1, alignOptions, nullptr, nullptr, nullptr);
    region = selectionRegion;
}

TPartDistribution::~TPartDistribution() {
    if (kernel) {
        kernel->InitButtons();
        if (kernel->window) kernel->SetOKButtonLabel(language == 1 ? "Start" : "Go", true);
    }
}

// Walks groupIndex to the next nonzero row and starts it. False means either that no row is left
// or that something failed; the error flag tells the two apart. RegionGo calls it again after a
// group's last region, so one call can pass through several groups.
bool TPartDistribution::NextGroup() {
    if (kernel) kernel->TitleMsg("Starting region ...");
    while (groupIndex >= 0 && size_t(groupIndex) < chosenRows.size() && chosenRows[size_t(groupIndex)] == 0)
        groupIndex++;
    if (groupIndex < 0 || size_t(groupIndex) >= chosenRows.size()) {
        // Reached only when the rows are used up, so the collected links are checked after the
        // last group has been written.
        for (const TEntryLink& link : EntryLinks)
            VerifyEntryLink(link.first, link.second);
        return false;
    }
    // Measures and positions come from the selection for every row; only the slots are replaced
    // below.
    EREGION g = selectionRegion;
    g.start.staffList = g.end.staffList = 0;
    if (groupMode) {
        TGroups* groups = kernel ? kernel->groups : nullptr;
        if (!groups || size_t(groupIndex) >= groups->groups.size()) {
            groupIndex++;
            return NextGroup();
        }
        const TGroupRec& rec = groups->groups[size_t(groupIndex)];
        // The group record holds staff numbers, while a region needs positions in the score's
        // staff list, hence the conversion.
        g.start.slot = int16_t(scoreStaves.InstToSlot(unsigned(rec.First())));
        g.end.slot = int16_t(scoreStaves.InstToSlot(unsigned(rec.Last())));
    } else {
        // Rows count from 0 and slots from 1: row 0 is slot 1.
        g.start.slot = g.end.slot = int16_t(groupIndex + 1);
    }
    if (g.start.slot < 1 || g.end.slot < g.start.slot || g.end.slot > ScoreStaffCount()) {
        // A row the list no longer has.
        error = true;
        Alert(L"The chosen staff or group is no longer in the document.",
              L"Das gewählte System oder die gewählte Gruppe ist nicht mehr im Dokument.");
        return false;
    }
    return DistributePartsGo(&g);
}

// InitGroup must come first, since it sets staffCount. That number is kept as initialStaffCount
// before CalcRegions runs, because MoreStaves can give the group further staves. The timer starts
// whatever the result.
bool TPartDistribution::DistributePartsGo(EREGION* g) {
    InitGroup(g);
    initialStaffCount = staffCount;
    keptStaffCount = 0;
    bool result = CalcRegions() && RegionGo();
    if (kernel) kernel->StartTimer();
    return result;
}

// Sets all per-group state back, so nothing of the previous group leaks into this one. Step 0
// sends the next NextStep call straight to StepSelectAndReduce.
void TPartDistribution::InitGroup(EREGION* g) {
    groupRegion = *g;
    staffCount = groupRegion.end.slot - groupRegion.start.slot + 1;
    if (staffCount > kMaxGroupStaves) {
        Alert(L"Instrumental group found with more than the maximum supported number of staves (%1).",
              L"Eine Instrumentengruppe hat mehr als die maximal %1 unterstützen Systeme pro Gruppe.",
              kMaxGroupStaves);
        // The per-staff arrays have kMaxGroupStaves entries, so a larger group is cut to its first
        // 40 staves: with 50 staves the last 10 are left out, though groupRegion still spans them.
        staffCount = kMaxGroupStaves;
    }
    firstSlot = groupRegion.start.slot;
    for (int k = 0; k < staffCount; k++) {
        const int staff = scoreStaves.SlotToInst(unsigned(firstSlot + k));
        // Cleared before loading, so that a failed load doesn't leave the specification of the
        // previous group's staff in this place.
        staffSpecs[k] = EDTStaffSpec2014{};
        fx_loadcurrstaffspec(staff, groupRegion.start.measure, 0, staffSpecs[k]);
        Table(k);
    }
    // Runs over all entries and not just staffCount, because staves added later use the entries
    // behind it.
    for (TPartMeasInfo& info : measureInfo) {
        // One code per measure of this group.
        info.firstMeasure = groupRegion.start.measure;
        info.codes.clear();
        info.lowestBefore = info.lowestAfter = kNone;
    }
    workingRegion = groupRegion;
    region = groupRegion;
    needsReduction = firstStepOfPart = false;
    step = 0;
    regionIndex = 0;
}

// Prepares the region at regionIndex and sets partIndex to its highest part that has a target
// staff; StepSelectAndReduce counts down from there. When the regions are used up it finishes the
// group with the final alignment and goes on to the next row.
bool TPartDistribution::RegionGo() {
    if (regionIndex >= 0 && size_t(regionIndex) < regions.size()) {
        TRegionInfo& r = regions[size_t(regionIndex)];
        const int top = Available() - 1;
        partIndex = std::min(r.lastPart, kRegionParts - 1);
        // Parts above top have no staff. Example with 3 staves and sources 1, 0, 3, 4: part index
        // 3 lies above top 2, the empty row 1 is closed up, the sources become 1, 3, 4, 0, and the
        // walk starts at index 2.
        while (partIndex > top) {
            if (r.sourceStaff[partIndex] != 0) {
                // Make room below: the first part without music gives up its place.
                for (int i = 0; i <= std::min(top, kRegionParts - 1); i++) {
                    if (r.sourceStaff[i] != 0) continue;
                    // The five arrays describe the same part by index, so they have to move
                    // together.
                    for (int j = i; j + 1 < kRegionParts; j++) {
                        r.sourceStaff[j] = r.sourceStaff[j + 1];
                        r.sourceRow[j] = r.sourceRow[j + 1];
                        r.mayKeepSingle[j] = r.mayKeepSingle[j + 1];
                        r.inUnison[j] = r.inUnison[j + 1];
                        r.done[j] = r.done[j + 1];
                    }
                    const int last = kRegionParts - 1;
                    r.sourceStaff[last] = r.sourceRow[last] = 0;
                    r.mayKeepSingle[last] = r.inUnison[last] = r.done[last] = false;
                    // The highest part moved down by one row, so lastPart follows it.
                    r.lastPart--;
                    break;
                }
            }
            partIndex--;
        }
        needsReduction = firstStepOfPart = false;
        return true;
    }
    if (Option(5) != 0 && !FinalAlign()) return false;
    groupIndex++;
    return NextGroup();
}

// Reduces one measure for one part. The region's limits count only in its outer measures: for a
// region from measure 3 at 2048 to measure 5 at 1024, measure 3 runs from 2048 to its end, measure
// 4 whole, and measure 5 from 0 to 1024.
void TPartDistribution::CallProcessParts(int r, int measure, int part, int staff, bool clearOnly) {
    if (r < 0 || size_t(r) >= regions.size() || part < 0 || keptStaffCount + part >= kMaxGroupStaves) return;
    const TRegionInfo& reg = regions[size_t(r)];
    TData table[kOptionValues];
    PartChordTable(reg, part, options, clearOnly, table);
    const int from = measure == reg.firstMeasure ? reg.startPosition : 0;
    const int to = measure == reg.lastMeasure ? reg.endPosition : kNone;
    ProcessParts(workingRegion.start.staffList, measure, firstSlot + keptStaffCount + part, from, to, table,
                 more, false, &measureInfo[keptStaffCount + part], staff, &staffSystems, 2);
}

// Realigns the dynamics of the target staff just reduced, by the amount its lowest point moved. It
// relies on StepSelectAndReduce having set both minima to kNone before the reduction.
void TPartDistribution::AlignTarget(int staff) {
    const TRegionInfo& r = regions[size_t(regionIndex)];
    TPartMeasInfo& info = measureInfo[keptStaffCount + partIndex];
    EDTStaffSpec2014& spec = staffSpecs[keptStaffCount + partIndex];
    const int y = 24 * GetStaffCode(staff, r.firstMeasure, &spec, 0) - 96;
    // The staff's own limit y caps both values. With y -48, a lowest point of -60 before and -100
    // after gives -40. If neither was lowered, both become y and the difference is 0, so kNone
    // never enters the subtraction.
    info.lowestBefore = std::min(info.lowestBefore, y);
    info.lowestAfter = std::min(info.lowestAfter, y);
    alignOptions[4].val = info.lowestAfter - info.lowestBefore;
    alignOptions[5].val = 1;
    alignOptions[16].val = 0;
    if (kernel)
        kernel->TitleMsg("Adjusting dynamics ... measures " + AnsiString(r.firstMeasure) + " to " +
                         AnsiString(r.lastMeasure));
    if (HostYear >= 2004) {
        if (HostEditDepth > 0) FX_EndHostEdit(FX_VERSION);
        FX_StartHostEdit("MV Align Dynamics", FX_VERSION);
    }
    EREGION a = groupRegion;
    a.start.slot = a.end.slot = int16_t(firstSlot + keptStaffCount + partIndex);
    a.start.measure = int16_t(r.firstMeasure);
    a.start.eduPosition = 0;
    a.end.measure = int16_t(r.lastMeasure);
    a.end.eduPosition = kNone;
    if (kernel)
        AlignDynamics(*kernel, a, alignOptions, false, &staffSystems, &scoreStaves, nullptr, -1, nullptr);
}

// Each pass first finishes the part whose paste the host has run, then looks for the next part. It
// returns true when a host command is pending and false when the job is over or failed. Parts that
// need no paste are handled within the loop, without returning to the host.
bool TPartDistribution::StepSelectAndReduce() {
    for (;;) {
        // Has to precede CopyScoreExpressions below: the check deletes everything beyond the
        // counts taken before the paste, so it would also remove expressions added after it.
        if (pasteCheck) {
            if (lastRegionIndex >= 0 && size_t(lastRegionIndex) < regions.size())
                CheckPastedScoreExpressions(targetPoint, regions[size_t(lastRegionIndex)].lastMeasure);
            pasteCheck = false;
        }
        if (needsReduction) {
            needsReduction = false;
            if (kernel) kernel->TitleMsg("Selecting notes ...");
            const TRegionInfo& r = regions[size_t(regionIndex)];
            // A paste may span several regions, so its end is the last measure of the last region
            // it covered. The clamp keeps the index inside the list and not before the current
            // region.
            const int last =
                regions[size_t(std::clamp<int>(lastRegionIndex, regionIndex, int(regions.size()) - 1))]
                    .lastMeasure;
            const int target = scoreStaves.SlotToInst(unsigned(firstSlot + keptStaffCount + partIndex));
            TPartMeasInfo& info = measureInfo[keptStaffCount + partIndex];
            info.lowestBefore = info.lowestAfter = kNone;
            SmS.Update(r.firstMeasure, r.lastMeasure);
            const int source = r.sourceStaff[partIndex];
            const int sourceSlot = firstSlot + source - 1;
            // Runs once per paste, and only for a source staff above the target. Sources count
            // from 1 within the group: with firstSlot 5, source 2 is slot 6.
            if (firstStepOfPart && source != 0 && sourceSlot < firstSlot + keptStaffCount + partIndex) {
                const int sourceStaff = scoreStaves.SlotToInst(unsigned(sourceSlot));
                if (!RepairV2s(sourcePoint, last, targetPoint, SmS, target)) {
                    // The mismatch was shown: the job ends as failed.
                    error = true;
                    return false;
                }
                CopyScoreExpressions(r.firstMeasure, last, groupRegion, sourceStaff, target, true);
                if (Option(15) != 0) CopyClefs(sourceStaff, target, r.firstMeasure, last);
                CopyStaffStyles(sourceStaff, target, r.firstMeasure, last);
                SmS.CopyMA(sourceStaff, target, r.firstMeasure, last, true);
            }
            FXMassEditHandle edit =
                FX_StartMassEdit(&groupRegion, r.lastMeasure - r.firstMeasure + 1, FX_VERSION);
            bool cancelled = false;
            for (int m = r.firstMeasure; m <= r.lastMeasure; m++) {
                if (!FX_MassEditProgress(edit, 1, 0, m, 0, FX_VERSION)) {
                    cancelled = true;
                    break;
                }
                // The paste covered whole measures. If this region starts inside a measure, the
                // paste also overwrote the front part of it, which belongs to the previous region
                // and was already reduced, so that region's part is worked out again here.
                if (firstStepOfPart && regionIndex >= 1 && m == r.firstMeasure && r.startPosition != 0) {
                    const TRegionInfo& p = regions[size_t(regionIndex - 1)];
                    const bool clearOnly = p.sourceStaff[partIndex] != 0 && r.sourceStaff[partIndex] != 0 &&
                                           p.sourceStaff[partIndex] != r.sourceStaff[partIndex];
                    CallProcessParts(regionIndex - 1, m, partIndex, target, clearOnly);
                }
                CallProcessParts(regionIndex, m, partIndex, target, false);
                // The walk through the next region starts at its lastPart and would never come to
                // this part. Its stretch of the shared measure is therefore processed now, while
                // this staff is at hand.
                if (size_t(regionIndex) + 1 < regions.size() && m == r.lastMeasure &&
                    r.endPosition != kNone && regions[size_t(regionIndex) + 1].lastPart < partIndex)
                    CallProcessParts(regionIndex + 1, m, partIndex, target, false);
            }
            // The following regions of the same paste are only reduced; repeating the copies above
            // would write them twice.
            firstStepOfPart = false;
            // A cancel gives back this part's staff as pasted; the job goes on with the next part.
            FX_EndMassEdit(edit, int16_t(cancelled ? 1 : 0), FX_VERSION);
            if (Option(5) != 0) AlignTarget(target);
            partIndex--;
        }
        // A region without a target staff to fill is passed over.
        while (partIndex < 0) {
            regionIndex++;
            if (!RegionGo() || size_t(regionIndex) >= regions.size()) return false;
        }
        // Set before the tests below on purpose: a part already covered by an earlier paste, one
        // without a source, or one that stays on its own staff needs no copy, but the next pass
        // still has to reduce it.
        needsReduction = true;
        TRegionInfo& r = regions[size_t(regionIndex)];
        if (r.done[partIndex]) continue;
        const int source = r.sourceStaff[partIndex];
        lastRegionIndex = regionIndex;
        // Extends the paste over following regions that take this part from the same staff, so
        // that the host copies once for all of them. Their done flags stop them from pasting
        // again.
        while (size_t(lastRegionIndex) + 1 < regions.size()) {
            TRegionInfo& next = regions[size_t(lastRegionIndex) + 1];
            if (next.sourceStaff[partIndex] != source) break;
            // Without kept staves the targets are the source staves themselves. If part index 1
            // fills staff 2 and part index 0 of the next region still reads from staff 2, a longer
            // paste would overwrite that source, so it ends before that region.
            if (keptStaffCount <= 0) {
                bool feeds = false;
                for (int i = 0; i <= std::min(next.lastPart, kRegionParts - 1); i++)
                    if (i != partIndex && next.sourceStaff[i] == partIndex + 1) feeds = true;
                if (feeds) break;
            }
            lastRegionIndex++;
            next.done[partIndex] = true;
        }
        r.done[partIndex] = true;
        if (source == 0 || source == keptStaffCount + partIndex + 1) continue;
        const int last = regions[size_t(lastRegionIndex)].lastMeasure;
        // The cleared point leaves eduPosition at 0, so copy and paste start at the beginning of
        // the measure even when the region starts later.
        sourcePoint = EMUSICPOINT{};
        sourcePoint.staffList = workingRegion.start.staffList;
        sourcePoint.slot = int16_t(firstSlot + source - 1);
        sourcePoint.measure = int16_t(r.firstMeasure);
        targetPoint = sourcePoint;
        targetPoint.slot = int16_t(firstSlot + keptStaffCount + partIndex);
        const int target = scoreStaves.SlotToInst(unsigned(targetPoint.slot));
        // Done before the snapshot of step 2, so that the counts describe the target as it stands
        // when the paste begins.
        ClearScoreExpressions(r.firstMeasure, last, groupRegion, target, false, false);
        step = 1;
        // The selection tool is queued once per job. The first time, control must go back to the
        // host so that it can run the command; step is already 1, so the next call copies.
        if (hostToolChosen) return NextStep();
        hostToolChosen = true;
        QueueSelectionTool();
        RequestContinuation();
        return true;
    }
}

// Step 1 copies, step 2 pastes, step 0 reduces and chooses the next part. The host acts only after
// a return, so copy and paste never share one call.
bool TPartDistribution::NextStep() {
    if (step == 1) {
        const int last = regions[size_t(lastRegionIndex)].lastMeasure;
        // The same source and range were copied last, so the copy is left out and control falls
        // through to the paste. Two parts taken from staff 1 over measures 5 to 8 need one copy
        // and two pastes.
        if (SamePoint(sourcePoint, lastCopied) && last == lastCopiedEnd) {
            step = 2;
        } else {
            if (kernel) kernel->TitleMsg("Copying ...");
            if (kernel) kernel->FX_Copy(&sourcePoint, last, &targetPoint, true, -1, Option(14) != 0);
            lastCopied = sourcePoint;
            lastCopiedEnd = last;
            step = 2;
            RequestContinuation();
            return true;
        }
    }
    if (step == 2) {
        const int last = regions[size_t(lastRegionIndex)].lastMeasure;
        if (kernel) kernel->TitleMsg("Pasting ...");
        // Must be taken right before the paste, as CheckPastedScoreExpressions treats everything
        // above these counts as pasted.
        MakeScoreExpressionSnapShot(targetPoint, last);
        pasteCheck = true;
        if (kernel) kernel->FX_Paste(&sourcePoint, last, &targetPoint, true, -1, false, Option(14) != 0);
        step = 0;
        firstStepOfPart = true;
        RequestContinuation();
        return true;
    }
    return StepSelectAndReduce();
}

void TPartDistribution::MakeScoreExpressionSnapShot(const EMUSICPOINT& point, int lastMeasure) {
    snapshotPoint = point;
    snapshotLast = lastMeasure;
    expressionCounts.clear();
    // Entry i belongs to measure point.measure + i; the check finds its measures by the same sum.
    for (int m = point.measure; m <= lastMeasure; m++)
        expressionCounts.push_back(ExpressionCount(m));
}

// Works from the stored snapshot alone; the arguments are not read. With 3 expressions before and
// 5 after the paste, it deletes increment 3 twice, as the later record moves up. A failed delete
// ends the loop, which would otherwise load the same record forever.
void TPartDistribution::CheckPastedScoreExpressions(const EMUSICPOINT&, int) {
    for (size_t i = 0; i < expressionCounts.size(); i++) {
        const int m = snapshotPoint.measure + int(i);
        if (m > snapshotLast) break;
        const int keep = expressionCounts[i];
        EDTScoreExpression2009 rec;
        while (fx_loadscoreexpression2009(int16_t(m), int16_t(keep), rec))
            if (!fx_deleteother(kExpressionTag, m, keep)) break;
    }
}

bool TPartDistribution::FinalAlign() {
    const int first = groupRegion.start.measure, last = groupRegion.end.measure;
    SmS.Update(first, last);
    FXMassEditHandle edit = FX_StartMassEdit(&groupRegion, std::max(1, Available()), FX_VERSION);
    if (kernel) kernel->TitleMsg("Aligning dynamics ...");
    // Kept staves are left out; only the target staves are aligned.
    for (int k = keptStaffCount; k < staffCount; k++) {
        // A cancel stops the alignment; what it aligned so far stays, and the job goes on.
        if (!FX_MassEditProgress(edit, 1, firstSlot + k, first, 0, FX_VERSION)) break;
        const TPartMeasInfo& info = measureInfo[k];
        for (int m = first; m <= last;) {
            const int j = Option(6) == 0 ? last : PhraseEnd(info, m, last);
            // Clears the shift AlignTarget left in the shared options, which would otherwise be
            // applied to this alignment as well.
            alignOptions[4].val = 0;
            alignOptions[5].val = 1;
            alignOptions[16].val = 0;
            alignOptions[17].val = Option(7);
            EREGION a = groupRegion;
            a.start.slot = a.end.slot = int16_t(firstSlot + k);
            a.start.measure = int16_t(m);
            a.start.eduPosition = 0;
            a.end.measure = int16_t(j);
            a.end.eduPosition = kNone;
            if (kernel)
                AlignDynamics(*kernel, a, alignOptions, false, &staffSystems, &scoreStaves, nullptr, -1,
                              nullptr);
            // PhraseEnd never returns less than m, so the loop moves on each time: with measures 1
            // to 8 and a first phrase ending at 3, the next starts at 4.
            m = j + 1;
        }
    }
    FX_EndMassEdit(edit, 0, FX_VERSION);
    return true;
}

int PhraseEnd(const TPartMeasInfo& info, int m, int last) {
    int j = m;
    while (j < last) {
        const int a = info.Code(j), b = info.Code(j + 1);
        // Tested before the comparison of equal codes, so a 7 closes the phrase even when another
        // 7 follows.
        if (a == 7) break;
        const bool goesOn = (a == 0 && (b & 2) == 0) || ((a == 4 || a == 6) && b == 7) || a == 1 || a == 2 ||
                            a == 3 || a == 5;
        // Equal codes go on, and so do the listed pairs. The codes 1, 4, 7 form one phrase that
        // ends at the 7; 0 followed by 2 breaks after the 0, because bit 2 is set; 4 followed by 0
        // breaks after the 4.
        if (a != b && !goesOn) break;
        j++;
    }
    return j;
}

// Called once per step. The global PartDistribution tells a running job from a new start. True
// means that the job goes on or ended without error, so the caller can't tell these two apart by
// the result.
bool DistributePartsJob(TMiscKernel& kernel) {
    if (PartDistribution) {
        if (PartDistribution->NextStep()) return true;
        // Read before EndPartDistribution, after which the job must not be used.
        const bool failed = PartDistribution->Failed();
        EndPartDistribution();
        return !failed;
    }
    if (!IgnoredLayersAccepted(kernel.data[3].str) || !SynonymsAccepted(kernel.subData[0][11].str))
        return false;
    auto* job = new TPartDistribution(&kernel);
    PartDistribution = job;
    bool result = job->NextGroup();
    // With no row chosen, NextGroup returns false without an error. The selection then serves as
    // one group, and as groupIndex is already past the last row, the job ends after it.
    const bool noneChosen =
        std::none_of(job->chosenRows.begin(), job->chosenRows.end(), [](int v) { return v != 0; });
    if (!result && !job->error && noneChosen) {
        // The run's region was fetched (and asked for) when the run began.
        if (EREGION* selected = PSelRegion ? PSelRegion : SelRegion(true, 0)) {
            EREGION g = *selected;
            const int staves = std::max(job->scoreStaves.Size(), 1);
            g.start.slot = int16_t(std::clamp<int>(g.start.slot, 1, staves));
            g.end.slot = int16_t(std::clamp<int>(g.end.slot, 1, staves));
            job->selectionRegion = g;
            result = job->DistributePartsGo(&g);
        } else {
            job->error = true;
        }
    }
    if (result) {
        if (HostYear < 2004) AlertMessage(0, kStartMessage, 0, 0, false);
        // The first step runs at once, without waiting for the host, and normally ends by queuing
        // the selection tool.
        result = job->NextStep();
    }
    if (result) return true;
    // The job ended in its first step: done, or stopped with its message (or cancelled).
    const bool failed = job->error;
    if (PartDistribution == job) EndPartDistribution();
    kernel.ShowTitle();
    return !failed;
}
