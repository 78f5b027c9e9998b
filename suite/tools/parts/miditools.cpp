// The Midi tool over the MIDI events of the selection: pitch bends folded by a modulo, large bends
// written into the score, events beyond their measure's end deleted. And Distribute Notes, which
// only says that it is not there.
#include <cstdlib>
#include <string>

#include "attachcomment.h"
#include "commandglobals.h"
#include "eu16string.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "midiexpression.h"
#include "mvmsgs.h"
#include "partservices.h"
#include "tmisckernel.h"

namespace {

constexpr uint16_t kNeverTrimmed = 0xC0;

int Option(const TData* o, int k) {
    return o[k - 1].val;
}

} // namespace

int MidiTools(TMiscKernel& kernel) {
    if (!PSelRegion) return 1;
    const EREGION region = *PSelRegion;
    const TData* o = kernel.data;
    const int modulo = Option(o, 3);
    int changed = 0, deleted = 0;
    for (int slot = region.start.slot; slot <= region.end.slot; ++slot) {
        // A cancel rolls the whole run back.
        if (kernel.massEdit && !FX_MassEditProgress(kernel.massEdit, 1, slot, 0, -1, FX_VERSION)) return 0;
        const int staff = FX_SlotToInst(int16_t(slot), region.start.staffList, FX_VERSION);
        for (int m = region.start.measure; m <= region.end.measure; ++m) {
            EDTMeasureSpec2014& spec = kernel.measureSpec;
            if (!fx_loadmeasurespec(short(m), spec)) continue;
            const int64_t end = int64_t(spec.beats) * spec.beatDuration;
            int annotations = 0;
            EDTMidiExpression r;
            for (int inci = 0; fx_loaddetail(TAG_MIDIEXPRESSION, staff, m, &r, sizeof r, inci);) {
                if (r.status == kMidiPitchBend) {
                    int bend = r.data1 + 128 * r.data2 - kBendCentre;
                    if (modulo > 0 && bend % modulo != bend) {
                        bend %= modulo; // keeps the sign of the bend
                        const int value = bend + kBendCentre;
                        r.data1 = int16_t(value % 128);
                        r.data2 = int16_t(value / 128);
                        fx_savedetail(TAG_MIDIEXPRESSION, staff, m, &r, sizeof r, inci);
                        ++changed;
                    }
                    if (Option(o, 1) && std::abs(bend) >= Option(o, 2)) {
                        AttachComment(m, staff, r.edu, -200 - (annotations % 4) * 40,
                                      AnsiString(std::to_string(bend).c_str()), AnsiString("Times"), 9, spec,
                                      0);
                        ++annotations;
                    }
                }
                if (Option(o, 4) && !(spec.flags & kNeverTrimmed) && r.edu >= end &&
                    fx_deletedetail(TAG_MIDIEXPRESSION, staff, m, inci)) {
                    ++deleted; // the next record moved into this increment
                    continue;
                }
                ++inci;
            }
        }
    }
    if (changed)
        _AlertMessage(0, AnsiString("Bends that were changed with modulo: %1"),
                      AnsiString(eu16string(L"Bends, die mit Modulo verändert wurden: %1")), 0, changed);
    if (deleted)
        _AlertMessage(0, AnsiString("Bends that were deleted: %1"),
                      AnsiString(eu16string(L"Bends, die gelöscht wurden: %1")), 0, deleted);
    return 1;
}

int DistributeNotes(TMiscKernel&) {
    _AlertMessage(0, AnsiString("Note distribution not implemented on Mac yet"),
                  AnsiString("Note distribution not implemented on Mac yet"), 0, 0);
    // The tool edits nothing: the run reports that nothing was done rather than pass for a success.
    return 0;
}
