// Fill with patterns (Fill, pages 2 and 3): the single entry of the first selected measure copied
// to the rhythm of a run of permutations of numbered patterns, measure after measure, with labels,
// rotated variations between repeat signs and slurs standing in for the ties at the repeat signs.
#include <algorithm>
#include <string>
#include <vector>

#include "attachcomment.h"
#include "cleantgf.h"
#include "commandglobals.h"
#include "entryframes.h"
#include "fillpatterns.h"
#include "fxcalls.h"
#include "fxrecords.h"
#include "mvmsgs.h"
#include "noteservices.h"
#include "notetokey.h"
#include "rhythmwrite.h"
#include "tieslurs.h"
#include "tmisckernel.h"

namespace {

struct Fill {
    explicit Fill(TMiscKernel& kernel) : k(kernel) {}
    TMiscKernel& k;
    EXENTRY model{};
    int staff = 0, modelKey = 0; // the staff filled, the key its measure stores the model against
    FXMassEditHandle edit = nullptr;
    int count = 0;

    int O(int item) const { return k.data[item - 1].val; }
    std::string Text(int item) const { return k.data[item - 1].str.std_str(); }
    int Slur(int item) const { return k.subData[0][item - 1].val; }

    static bool Alert(const std::string& english, const std::string& german) {
        _AlertMessage(0, AnsiString(english), AnsiString(german), 0, 0);
        return false;
    }
    // A cancel in the progress display ends the edit as cancelled.
    bool Cancelled() {
        FX_EndMassEdit(edit, 1, FX_VERSION);
        edit = nullptr;
        return false;
    }
    bool Events(std::string& events);
    bool WriteEntry(EXTGF2005a* frame, int index, const TFillEntry& e, int position, const EXENTRY& copyOf);
    bool WriteMeasure(int measure, int slot, const TFillMeasure& music);
    void RepeatEnd(int measure, const TFillRepeatEnd& end, int first, int slot);
    void UntieInto(int measure, int index, int slot, const EXENTRY& lead, int leadMeasure);
    bool Run();
};

bool Fill::Events(std::string& events) {
    TFillSettings settings;
    for (int p = 0; p < 9; ++p)
        settings.patterns[size_t(p)] = Text(19 + p);
    settings.rotate = O(12) != 0;
    settings.rotations = O(13);
    settings.rotateUnits = O(14);
    const bool list = O(8) != 0;
    const std::string typed = Text(11);
    edit = FX_StartMassEdit(DocRegion, list ? int(typed.size()) : O(10), FX_VERSION);
    TFillMessage message;
    // A typed list reports its length in steps (an item its length and separator), a permutation one
    // step each.
    const TFillProgress progress = [&](int steps) {
        return FX_MassEditProgress(edit, std::max(steps, 1), 0, 0, -1, FX_VERSION) != 0;
    };
    const bool ok = list ? ListEvents(typed, settings, events, count, message, progress)
                         : PermutationEvents(O(9), O(10), settings, events, count, message, progress);
    if (!ok) {
        if (message.english.empty()) return Cancelled();
        FX_EndMassEdit(edit, 1, FX_VERSION);
        edit = nullptr;
        return Alert(message.english, message.german);
    }
    FX_EndMassEdit(edit, 0, FX_VERSION);
    edit = nullptr;
    return true;
}

// One event into entry `index` of the frame: an entry already there is reused, else a copy of
// `copyOf` (the model as the frame's measure stores it) is appended. False when the host refused the
// new entry.
bool Fill::WriteEntry(EXTGF2005a* frame, int index, const TFillEntry& e, int position,
                      const EXENTRY& copyOf) {
    if (index >= frame->count) {
        if (!FX_InsertEXENTRY(frame, int16_t(frame->count), 1, FX_VERSION)) return false;
        EXENTRY& copy = frame->entries[frame->count - 1];
        copy = copyOf;
        copy.entryNumber = 0;
        // The model's details and tuplets are not copied: flags saying the copy has them would point at
        // records it does not have.
        copy.flags &= ~(EF_ALLDETAILS | EF_TUPLET);
        copy.flags2 &= uint16_t(~EF2_SMARTMARKS);
        index = frame->count - 1;
    }
    EXENTRY& x = frame->entries[index];
    x.duration = int16_t(e.duration);
    x.actdur = e.duration;
    x.elldur = position;
    if (e.rest) {
        x.flags &= ~EF_NOTE;
        x.numNotes = 0;
        ClearAllNotes(x);
    }
    for (int n = 0; n < NoteCount(x); ++n) {
        // The layout's ties only: a tied model (or a reused entry) would otherwise tie every copy.
        x.notes[n].flags &= ~(NF_TIESTART | NF_TIEEND);
        if (e.tieStart) x.notes[n].flags |= NF_TIESTART;
        if (e.tieEnd) x.notes[n].flags |= NF_TIEEND;
    }
    return true;
}

bool Fill::WriteMeasure(int measure, int slot, const TFillMeasure& music) {
    EXTGF2005a* frame =
        FX_LoadTGF(PSelRegion->start.staffList, int16_t(slot), int16_t(measure), 0, 1, FX_VERSION);
    if (!frame) return false;
    // The model's pitch, whatever the key of the measure it is copied into.
    EXENTRY copyOf = model;
    EntryToKey(copyOf, modelKey, StoredKey(staff, measure));
    int position = 0;
    bool written = true;
    for (size_t i = 0; written && i < music.entries.size(); ++i) {
        written = WriteEntry(frame, int(i), music.entries[i], position, copyOf);
        position += music.entries[i].duration;
    }
    written = written && FX_SaveTGF(frame, FX_VERSION);
    FX_FreeTGF(frame, FX_VERSION);
    return written;
}

// A variation's end in `measure` (the layout's measures count from `first`): its repeat sign, and
// with tie emulation the tie leaving it, and the ties arriving at its first note, written as short
// slurs. The entries are the ones the variation ended with and started with, wherever they stand
// in their measures: the first entry of the measure the repeat goes back to may belong to the
// variation before, and the last one of this measure to the one after.
void Fill::RepeatEnd(int measure, const TFillRepeatEnd& end, int first, int slot) {
    SetMeasureFlag2(measure, kRepeatEnd);
    CreateBackwardRepeat(measure, first + end.back);
    // Only a tie leaving the variation when it ended: one the next variation starts is a tie (until
    // that variation's leading tie becomes a slur).
    if (!Slur(1) || end.tiedLast < 0) return;
    const uint16_t list = PSelRegion->start.staffList;
    EXTGF2005a* frame = FX_LoadTGF(list, int16_t(slot), int16_t(measure), 0, 1, FX_VERSION);
    if (!frame) return;
    const bool converted = ConvertTrailingTieToSlurAt(frame, end.tiedLast, Slur(4), Slur(5));
    if (converted) FX_SaveTGF(frame, FX_VERSION);
    FX_FreeTGF(frame, FX_VERSION);
    if (!converted || end.first.measure < 0) return;
    const int lead = first + end.first.measure;
    frame = FX_LoadTGF(list, int16_t(slot), int16_t(lead), 0, 1, FX_VERSION);
    if (!frame) return;
    const EXENTRY entry = end.first.index < frame->count ? frame->entries[end.first.index] : EXENTRY{};
    const bool slurred = ConvertLeadingTieToSlurAt(frame, end.first.index, true, Slur(2), Slur(3));
    if (slurred) FX_SaveTGF(frame, FX_VERSION);
    FX_FreeTGF(frame, FX_VERSION);
    if (slurred && end.before.measure >= 0)
        UntieInto(first + end.before.measure, end.before.index, slot, entry, lead);
}

// The variation's first note (`lead`, as it was, in `leadMeasure`) had its leading tie ends replaced by a
// slur; the tie starts on the note before it (in `measure` at `index`) that led into them are cleared too.
// That tie comes from the previous variation only because the rotated music begins with its own tied-over
// end: the variation's first note continues its last one, which the slurs at the repeat signs show,
// so keeping the tie would print an arc across the repeat barline into a note it does not join.
void Fill::UntieInto(int measure, int index, int slot, const EXENTRY& lead, int leadMeasure) {
    EXTGF2005a* frame =
        FX_LoadTGF(PSelRegion->start.staffList, int16_t(slot), int16_t(measure), 0, 1, FX_VERSION);
    if (!frame) return;
    bool cleared = false;
    const int key = StoredKey(staff, measure), leadKey = StoredKey(staff, leadMeasure);
    if (index < frame->count && (frame->entries[index].flags & EF_NOTE)) {
        EXENTRY& e = frame->entries[index];
        for (int n = 0; n < NoteCount(e); ++n)
            for (int t = 0; t < NoteCount(lead); ++t)
                if ((e.notes[n].flags & NF_TIESTART) && (lead.notes[t].flags & NF_TIEEND) &&
                    SameNote(e.notes[n], key, lead.notes[t], leadKey)) {
                    e.notes[n].flags &= ~NF_TIESTART;
                    cleared = true;
                }
    }
    if (cleared) FX_SaveTGF(frame, FX_VERSION);
    FX_FreeTGF(frame, FX_VERSION);
}

bool Fill::Run() {
    if (!PSelRegion) return false;
    const EREGION region = *PSelRegion;
    const int first = region.start.measure, slot = region.start.slot;
    EXTGF2005a* frame = FX_LoadTGF(region.start.staffList, int16_t(slot), int16_t(first), 0, 1, FX_VERSION);
    const bool one = frame && frame->count == 1;
    if (one) model = frame->entries[0];
    if (frame) FX_FreeTGF(frame, FX_VERSION);
    if (!one)
        return Alert(
            "The first measure of the selected measure region must contain exactly one entry which is "
            "taken as a model.",
            "Der erste Takt im ausgewählten Bereich muss genau einen Eintrag enthalten, der dann "
            "vervielfältigt wird.");
    staff = FX_SlotToInst(int16_t(slot), region.start.staffList, FX_VERSION);
    modelKey = StoredKey(staff, first);
    const int length = FX_GetMeasureDuration(int16_t(staff), int16_t(first), FX_VERSION);
    // Entry durations are 16-bit: a longer measure could not hold one entry of its length.
    if (length > 0x7FFF)
        return Alert("The first measure is too long to be filled with patterns.",
                     "Der erste Takt ist zu lang, um mit Patterns gefüllt zu werden.");
    std::string events;
    if (!Events(events)) return false;
    std::vector<TFillMeasure> measures;
    TFillMessage message;
    if (!LayOutFillEvents(events, O(18), length, 32767 - first + 1, measures, message, Slur(1) != 0))
        return Alert(message.english, message.german);
    const int last = first + int(measures.size()) - 1;
    // One step per measure written: the events were laid out before anything is written, so that
    // music the document cannot hold is refused with nothing changed.
    edit = FX_StartMassEdit(DocRegion, int(measures.size()), FX_VERSION);
    k.massEdit = edit;
    auto stop = [&] {
        k.massEdit = nullptr;
        return Cancelled();
    };
    // Every measure the layout needs is there before the first is written.
    if (!EnsureMeasures(last, first)) {
        stop();
        return Alert("The measures for the patterns could not be created.",
                     "Die Takte für die Patterns konnten nicht angelegt werden.");
    }
    const std::string font = Text(15);
    for (size_t i = 0; i < measures.size(); ++i) {
        const int m = first + int(i);
        if (!FX_MassEditProgress(edit, 1, 0, m, -1, FX_VERSION)) return stop();
        const TFillMeasure& music = measures[i];
        // A measure left without its pattern would be wrong music: the whole fill is undone.
        if (!WriteMeasure(m, slot, music)) {
            stop();
            const std::string n = std::to_string(m);
            return Alert("The patterns could not be written into measure " + n + ".",
                         "Die Patterns konnten nicht in Takt " + n + " geschrieben werden.");
        }
        // Each comment writes the specification back into `spec`, so it is read once per measure. An empty
        // font option means no labels, as its own label says.
        if (EDTMeasureSpec2014 spec;
            !font.empty() && !music.labels.empty() && fx_loadmeasurespec(short(m), spec))
            for (const std::string& label : music.labels)
                AttachComment(m, staff, 0, O(17), AnsiString(label), AnsiString(font), O(16), spec, 0);
        if (music.repeatStart) SetMeasureFlag2(m, kRepeatStart);
        // Each "}" as it came, once the music it ends is written: each its own repeat record.
        for (const TFillRepeatEnd& end : music.repeatEnds)
            RepeatEnd(m, end, first, slot);
    }
    FX_RebarRegion(&region, 32, 1, 1, 1, FX_VERSION);
    if (count > 0) {
        const std::string n = std::to_string(count);
        Alert("Number of permutations created: " + n, "Anzahl der erzeugten Permutationen: " + n);
    }
    FX_EndMassEdit(edit, 0, FX_VERSION);
    edit = nullptr;
    k.massEdit = nullptr;
    return true;
}

} // namespace

bool FillWithPatterns(TMiscKernel& k) {
    Fill run(k);
    return run.Run();
}
