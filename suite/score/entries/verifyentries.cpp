// Entry-chain repairs through the entry records.
#include "verifyentries.h"

#include "fxrecords.h"

// Repairs work on the next-links alone; previous-links are read but not written. A record is saved
// only when its link differs from the wanted one. VerifyEntries passes each entry its successor in
// the frame, and the 0 given for the last leaves that link as it is.
bool VerifyEntry(int entryNumber, int nextNumber) {
    EDTEntry rec;
    if (!fx_loadentry(entryNumber, rec)) return false;
    if (nextNumber == 0 || rec.next == uint32_t(nextNumber)) return true;
    rec.next = uint32_t(nextNumber);
    return fx_saveentry(entryNumber, rec);
}

bool VerifyEntryLink(int previousNumber, int entryNumber) {
    EDTEntry rec;
    if (!fx_loadentry(entryNumber, rec)) return false;
    if (rec.prev != uint32_t(previousNumber)) return true;
    return VerifyEntry(previousNumber, entryNumber);
}

void VerifyEntries(EXTGF2005a& frame, int extraNumber) {
    const int count = frame.entries && frame.count > 0 ? frame.count : 0;
    bool extraInFrame = false;
    for (int i = 0; i < count; ++i) {
        const uint32_t number = frame.entries[i].entryNumber;
        extraInFrame = extraInFrame || number == uint32_t(extraNumber);
        VerifyEntry(int(number), i + 1 < count ? int(frame.entries[i + 1].entryNumber) : 0);
    }
    if (extraNumber == 0 || extraInFrame || count == 0) return;
    VerifyEntry(int(frame.entries[count - 1].entryNumber), extraNumber);
    // With 0 this only loads the extra entry; its own next-link stays.
    VerifyEntry(extraNumber, 0);
}
