// The score-expression walker and writer.
#include "recordhelpers.h"
#include "tscoreexpressions.h"

#include <algorithm>
#include <cmath>

#include "commandglobals.h"
#include "detectscoreorpart.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "instinlist.h"
#include "instruments.h"
#include "musicpoints.h"
#include "scoreexprrefpoint.h"
#include "tdata.h"
#include "tmisckernel.h"
#include "ttextexpressions2012.h"

namespace {
constexpr unsigned kDeleteTag = MAKETAG('o', 't', 'D', 'Y');

// Whether the measure holds expressions. The specification of a measure the document has that does
// not load is one the host refused to give: `refused` (when given) is set.
bool MeasureHasExpressions(int measure, bool* refused = nullptr) {
    EDTMeasureSpec2014 spec;
    if (fx_loadmeasurespec(short(measure), spec)) return (spec.flags2 & MS2_HAS_EXPRESSIONS) != 0;
    // A number outside the document's measures also fails to load, but that only means there is
    // nothing to walk.
    if (refused && measure >= 1 && measure <= DocRegion->end.measure) *refused = true;
    return false;
}

// A definition without a record of its own (out of the cache's range) is neither dynamic nor enclosed.
bool DefinitionIsDynamics(int number) {
    const TTxtExprRec2012* def = TextExpressions2012.Get(number - 1);
    return def->Record() != nullptr && def->isDynamics();
}

bool DefinitionIsEnclosed(int number) {
    const TTxtExprRec2012* def = TextExpressions2012.Get(number - 1);
    return def->Record() != nullptr && (def->Word(10) & 0x800) != 0;
}

// Rounds toward zero: 1025 at factor 0.5 is 512.5 and becomes 512. FindPositionPastRange and
// ScaledPosition both go through here, so the check and the later write see the same value.
double Scaled(int edu, double factor) {
    return std::trunc(edu * factor);
}

int16_t ScaledPosition(int edu, double factor) {
    const double scaled = Scaled(edu, factor);
    // A product past the 16-bit field would wrap into a wrong place (callers refuse such a factor
    // first, with FindPositionPastRange): keep it inside the measure's range.
    if (scaled > 32767.0 || scaled < -32768.0) return scaled > 0 ? int16_t(32767) : int16_t(0);
    return static_cast<int16_t>(scaled);
}

// Options are numbered from 1 while the data array starts at 0. Without a kernel every option
// reads as 0, that is, switched off.
int KernelOption(const TMiscKernel* kernel, int k) {
    return kernel ? kernel->data[k - 1].val : 0;
}
} // namespace

// Filters by measure and region but not by staff. The value in `scaled` is overwritten for each
// expression examined, so it means something only together with a true result; `measure` is set
// only then.
bool FindPositionPastRange(int firstMeasure, int lastMeasure, EREGION region, double factor, int& measure,
                           double& scaled) {
    for (int m = firstMeasure; m <= lastMeasure; ++m) {
        if (!MeasureHasExpressions(m)) continue;
        EDTScoreExpressionWrap e;
        for (int inci = 0; e.fxload(m, inci); ++inci) {
            if (!InRegion(m, e.edu, region, 0)) continue;
            scaled = Scaled(e.edu, factor);
            if (scaled > 32767.0 || scaled < -32768.0) {
                measure = m;
                return true;
            }
        }
    }
    return false;
}

TScoreExpression::TScoreExpression(int measure_, int inci, const EDTScoreExpression2009& rec,
                                   int placementNo_, const EDTSeparatePlacement& placement_, int staff_,
                                   const TStaffSystems* systems) {
    // Assigns only the 2009 part of the wrapper; whatever the wrapper adds keeps its default.
    static_cast<EDTScoreExpression2009&>(record) = rec;
    measure = measure_;
    itemNo = inci;
    staff = staff_;
    placementNo = placementNo_;
    placement = placementNo_ < 0 ? EDTSeparatePlacement{} : placement_;
    refY = systems ? GetScoreExpressionVerticalRefPoint(staff_, measure_, rec.edu, rec.dynumber, systems) : 0;
}

// Measure and item number address a document record only for items that Load collected in place.
// Copy-mode items hold a measure relative to the selection and item number -1, and
// TScoreExpressions::Save creates their records instead.
bool TScoreExpression::Save() {
    return fx_savescoreexpression2009(short(measure), short(itemNo), record);
}

void TScoreExpressions::Sort() {
    std::sort(items.begin(), items.end(), [](const TExpression* a, const TExpression* b) {
        return a->measure < b->measure || (a->measure == b->measure && a->eduPos < b->eduPos);
    });
}

// Each assignment that passes the region and staff filters goes to the first mode that takes it:
// copying a single-staff one to the target staff, deleting, scaling, converting or copying,
// copying a shared one to the target staff, and last collecting it as an item. Snapping is the
// exception: it saves the new offset and lets the assignment go on to the others. The order of the
// blocks therefore decides what a combination of arguments does.
void TScoreExpressions::Load(int firstMeasure, int lastMeasure, EREGION region, TData (*options)[30],
                             int staff, bool deleteMode, int targetStaff, int staffCode, bool convert,
                             bool copyMode, TInstruments* staves, bool deleteShared, bool oneStaffOnly,
                             TMiscKernel* kernel, double factor, const TStaffSystems* systems, bool,
                             bool snap, int snapOffset, int snapLimit, bool) {
    refused = false;
    for (int m = firstMeasure; m <= lastMeasure; ++m) {
        if (!MeasureHasExpressions(m, &refused)) continue;
        const int duration = FX_GetMeasureDuration(int16_t(staff), int16_t(m), FX_VERSION);
        // The assignments this pass creates join the end of the measure's list; the scan stops before them.
        int end = 0;
        {
            EDTScoreExpressionWrap probe;
            while (probe.fxload(m, end))
                ++end;
            // An assignment the host gives when asked again is one whose load it refused: the list
            // goes on past it.
            if (probe.fxload(m, end)) refused = true;
        }
        for (int inci = 0; inci < end; ++inci) {
            EDTScoreExpressionWrap e;
            if (!e.fxload(m, inci)) {
                refused = true;
                break;
            }
            if (!InRegion(m, e.edu, region, 0)) continue;
            if (staff != 0 && e.inst != staff) continue;
            // Later assignments move up by one after a deletion, so the index steps back and the
            // end shrinks. Deleting index 2 of 5 sets inci to 1, the loop raises it to 2 again,
            // and end is 4. When the host refuses the deletion, both stay and the walk goes on to
            // the next one.
            auto deleteThis = [&] {
                if (fx_deleteother(kDeleteTag, m, inci)) {
                    --inci;
                    --end;
                }
            };
            // Only dynamics of at most four characters are snapped, and only from within the limit
            // on either side. With offset 0 and limit 12, a horizontal offset of -9 becomes 0
            // while 13 is left alone.
            if (snap && e.dynumber > 0 && DefinitionIsDynamics(e.dynumber) &&
                TextExpressions2012.Get(e.dynumber - 1)->TextNoCarets().size() <= 4 &&
                std::abs(e.horzOffset - snapOffset) <= snapLimit) {
                e.horzOffset = int16_t(snapOffset);
                e.fxsave(m, inci);
            }
            if (targetStaff != 0 && e.isoneinstonly()) {
                EDTScoreExpressionWrap copy = e;
                copy.inst = int16_t(targetStaff);
                // Item number -1 adds the copy to the measure's list instead of replacing a
                // record. It lands past `end`, so this pass does not copy it again.
                copy.fxcreate(m, -1);
                continue;
            }
            if (deleteMode) {
                // Shared assignments get special treatment only when slot 2 resolves to a staff.
                // Otherwise there is nobody to share with and they are deleted like a single
                // staff's own.
                if (!e.isoneinstonly() && FX_SlotToInst(2, 0, FX_VERSION) != 0) {
                    if (e.inst == 0 || staff < 1) {
                        if (deleteShared || staff == 0) deleteThis();
                    } else {
                        DeleteInstFromLists(staff, e.inst);
                    }
                } else {
                    deleteThis();
                }
                continue;
            }
            // A factor of 0 means no scaling was asked for. The record is rewritten under its own
            // item number, so neither the count nor the order of the list changes.
            if (factor != 0.0) {
                e.edu = ScaledPosition(e.edu, factor);
                e.fxsave(m, inci);
                continue;
            }
            // Converting concerns shared assignments only, as a single-staff one already has the
            // wanted form. Copy mode takes both kinds.
            if (convert && (!e.isoneinstonly() || copyMode)) {
                if (!copyMode && kernel) {
                    // Options 9 and 10 admit expressions by side, with a lineAdd of 0 counting as
                    // above. Option 11 passes over enclosed text, and option 2 admits nothing but
                    // dynamics. An assignment turned away here stays shared and unchanged.
                    const bool below = e.lineAdd < 0;
                    if (below ? KernelOption(kernel, 10) == 0 : KernelOption(kernel, 9) == 0) continue;
                    const bool text = (e.flag & SEF_SHAPE) == 0;
                    if (KernelOption(kernel, 11) && text && DefinitionIsEnclosed(e.dynumber)) continue;
                    if (KernelOption(kernel, 2) && (!text || !DefinitionIsDynamics(e.dynumber))) continue;
                }
                // With options 4 and 5 both set no copy is made, `created` stays false and the
                // shared original is kept. Without a kernel copies are made.
                const bool makeCopies = !(KernelOption(kernel, 4) && KernelOption(kernel, 5));
                const int count = oneStaffOnly ? 1 : (staves ? staves->Size() : 0);
                const unsigned short selList = PSelRegion ? PSelRegion->start.staffList : 0;
                bool created = false;
                for (int i = 1; i <= count; ++i) {
                    int to = 0;
                    bool takes = false;
                    if (oneStaffOnly) {
                        to = e.isoneinstonly()
                                 ? e.inst
                                 : FX_SlotToInst(region.start.slot, region.start.staffList, FX_VERSION);
                        takes = true;
                    } else {
                        to = staves->SlotToInst(unsigned(i));
                        // A shared assignment reaches a staff when its inst is 0 or its list holds
                        // that staff. List member -1 is matched against the staff in slot 1 of the
                        // selection's staff list, and -2 against the last entry of `staves`.
                        if (e.isoneinstonly())
                            takes = to == e.inst;
                        else
                            takes = e.inst == 0 || InstInLists(to, e.inst, inscore, inpart) != 0 ||
                                    (to == FX_SlotToInst(1, selList, FX_VERSION) &&
                                     InstInLists(-1, e.inst, inscore, inpart) != 0) ||
                                    (i == count && InstInLists(-2, e.inst, inscore, inpart) != 0);
                    }
                    if (!takes) continue;
                    // Each copy is its staff's own, kept or collected for a paste: without the flag the
                    // staff field would name a staff list, and the expression would stay shared.
                    EDTScoreExpressionWrap copy = e;
                    copy.inst = int16_t(to);
                    copy.flag |= SEF_ONEINSTONLY;
                    if (copyMode) {
                        if (!PSelRegion) continue;
                        const int slot = FX_InstToSlot(int16_t(to), PSelRegion->start.staffList, FX_VERSION);
                        if (slot < PSelRegion->start.slot || slot > PSelRegion->end.slot) continue;
                        // Measure and staff are stored as distances from the selection's start,
                        // and Save adds the target's start back. With a selection from measure 5,
                        // slot 3, an expression in measure 7, slot 4 is kept as 2 and 1; pasted at
                        // measure 20, slot 1, it lands in measure 22, slot 2.
                        auto* item = new TScoreExpression(m - PSelRegion->start.measure, -1, copy, 0,
                                                          EDTSeparatePlacement{},
                                                          slot - PSelRegion->start.slot, systems);
                        // The list keeps the item only when AddItem returns true; a rejected one
                        // is still owned here and has to be deleted.
                        if (!AddItem(item, nullptr, duration, e.edu, 0x7FFFFFFF, 0, nullptr, staffCode, false,
                                     firstMeasure, lastMeasure))
                            delete item;
                    } else if (makeCopies && copy.fxcreate(m, -1)) {
                        created = true;
                    }
                }
                // The shared original goes only after at least one staff has received its copy, so
                // an expression no staff took is not lost. In copy mode `created` stays false and
                // the source is untouched.
                if (created) deleteThis();
                continue;
            }
            if (targetStaff != 0) {
                EDTScoreExpressionWrap copy = e;
                copy.inst = int16_t(targetStaff);
                copy.fxcreate(m, -1);
                continue;
            }
            // Reached when no other mode took the assignment. The item keeps the real measure and
            // item number, so its own Save can write it back in place.
            auto* item = new TScoreExpression(m, inci, e, -1, EDTSeparatePlacement{}, staff, systems);
            if (!AddItem(item, options, duration, e.edu, 0x7FFFFFFF, item->refY, nullptr, staffCode,
                         options != nullptr, firstMeasure, lastMeasure))
                delete item;
        }
    }
}

void TScoreExpressions::Save(EREGION target, TTextExpressions2012& source, TTextExpressions2012& targetCache,
                             TMiscKernel*) {
    bool first = true;
    int previousMeasure = 0;
    for (TExpression* it : items) {
        auto* item = dynamic_cast<TScoreExpression*>(it);
        if (!item) continue;
        EDTScoreExpressionWrap rec = item->record;
        const int measure = item->measure + target.start.measure;
        // In a copied item `staff` holds a slot distance, not a staff number. It becomes a slot of
        // the target first and then that slot's staff.
        rec.inst =
            FX_SlotToInst(int16_t(item->staff + target.start.slot), target.start.staffList, FX_VERSION);
        if (rec.dynumber != 0) {
            const TTxtExprRec2012* def = source.Get(rec.dynumber - 1);
            rec.dynumber = int16_t(targetCache.GetDy(def->text, def->Word(10), def->Word(4), def->Word(6)));
        }
        rec.fxcreate(measure, -1);
        // Load passes over measures without this flag, so a pasted expression needs it to be found
        // again. `first` is needed because previousMeasure starts at 0, which is also the distance
        // of the selection's first measure. Unsorted items would only set the flag more often.
        if (first || item->measure != previousMeasure) {
            SetMeasureFlag2(measure, MS2_HAS_EXPRESSIONS);
        }
        first = false;
        previousMeasure = item->measure;
    }
}

void ClearScoreExpressions(int firstMeasure, int lastMeasure, EREGION region, int staff, bool shared,
                           bool flag) {
    TScoreExpressions list;
    // Delete mode with no target staff, conversion, snapping or factor, so the list itself stays
    // empty and only the document changes.
    list.Load(firstMeasure, lastMeasure, region, nullptr, staff, true, 0, 0, false, false, nullptr, shared,
              false, nullptr, 0.0, nullptr, flag, false, 0, 0, false);
}

void ClearScoreExpressions(EREGION region, bool shared) {
    // Both end slots are included, and slots are turned into staves through the start's staff
    // list. Every staff gets its own walk over the measures.
    for (int slot = region.start.slot; slot <= region.end.slot; ++slot) {
        EREGION copy = region;
        const int staff = FX_SlotToInst(int16_t(slot), region.start.staffList, FX_VERSION);
        ClearScoreExpressions(region.start.measure, region.end.measure, copy, staff, shared, true);
    }
}
