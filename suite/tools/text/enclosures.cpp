// Enclosures: the frames of the text expressions picked in the dialog's list removed, copied into
// the kernel (where the copy stays between Go presses of the open dialog) or given to them.
#include <cstring>

#include "eu16string.h"
#include "fxrecords.h"
#include "mvmsgs.h"
#include "textservices.h"
#include "tmisckernel.h"
#include "ttextexpressions.h"

namespace {

bool Picked(const TMiscKernel& k, int line) {
    return line < int(k.selection.size()) && k.selection[size_t(line)] != 0;
}

} // namespace

bool Enclosures(TMiscKernel& k) {
    const bool remove = k.data[1].val != 0, get = k.data[2].val != 0, put = k.data[3].val != 0;
    if (int(remove) + int(get) + int(put) != 1) {
        _AlertMessage(0, AnsiString("Please select exactly one action"),
                      AnsiString(eu16string(L"Bitte wählen Sie genau eine Aktion aus")), 0, 0);
        return false;
    }
    TE.LazyLoad();
    bool written = false;
    for (int i = 0; i < TE.Count(); ++i) {
        if (!Picked(k, i)) continue;
        TTxtExprRec& rec = *TE.Get(i);
        if (remove) {
            _AlertMessage(0, AnsiString("Deleting enc #") + AnsiString(i) + AnsiString(" = ") + rec.Text(),
                          AnsiString("xx"), 0, 0);
            // The record goes here, not only through the save, which the host may refuse.
            const bool deleted = fx_deleteenclosure(short(rec.number));
            rec.enclosure = EDTEnclosure{};
            rec.SetFlag(uint16_t(rec.FlagWord() & ~kEnclosedFlag));
            written = TE.SaveOne(i + 1, false) || deleted || written;
        } else if (get) {
            if (!(rec.FlagWord() & kEnclosedFlag)) continue;
            k.enclosure = rec.enclosure;
            k.enclosureValid = true;
            break;
        } else if (k.enclosureValid) {
            rec.enclosure = k.enclosure;
            rec.SetFlag(uint16_t(rec.FlagWord() | kEnclosedFlag));
            written = TE.SaveOne(i + 1, false) || written;
        }
    }
    if (get) {
        // The next Go gives what was just taken. Taking the copy is the run's work: it succeeded.
        k.data[2].val = 0;
        k.data[3].val = 1;
        return true;
    }
    return written;
}
