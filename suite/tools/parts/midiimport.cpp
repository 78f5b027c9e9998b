// The MIDI marker import: a Standard MIDI File's markers as measure texts on a staff, its meters
// checked against (or given to) the document's, and a click track with one note per beat.
#include <algorithm>
#include <cstdlib>

#include "attachcomment.h"
#include "cleantgf.h"
#include "commandglobals.h"
#include "detectscoreorpart.h"
#include "eu16string.h"
#include "filebytes.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "instruments.h"
#include "layeroptimization.h"
#include "mvmsgs.h"
#include "notemodifications.h"
#include "partservices.h"
#include "tmidiread.h"
#include "tmisckernel.h"
#include "trillnote.h"

namespace {

constexpr EXTAG kNoteheadTag = MAKETAG('E', '\x02', 'c', 'n');
constexpr EXTAG kEntryDetailTag = MAKETAG('e', 'd', 'E', 'D');
constexpr EXTAG kStaffSpecTag = MAKETAG('S', 'O', 'I', 'S');
constexpr uint16_t kNeverChecked = 0xC0, kNoClicks = 0x40;
constexpr uint32_t kClickEntryFlags = 0xC0400000;
constexpr int kClickBand = -300;             // the room the click staff takes, downward
constexpr int64_t kLargestFile = 0x7FFFFFFF; // the reader counts bytes in 32 bits

int Option(const TData* o, int k) {
    return o[k - 1].val;
}

void Alert(const char* english, const wchar_t* german = L"") {
    _AlertMessage(0, AnsiString(english), AnsiString(eu16string(german)), 0, 0);
}

// The notehead of the entry's first note: its size and, when symbol is nonzero, its character.
void SetNotehead(EXENTRY& e, int size, int symbol) {
    if (e.numNotes < 1) return;
    EDTNoteheadMods2002 mod;
    short inci = 0;
    const bool found =
        fx_loadnoteheadmod(int(e.entryNumber), short(e.notes[0].noteID), mod, inci, kNoteheadTag);
    if (!found) mod = EDTNoteheadMods2002{};
    mod.noteID = e.notes[0].noteID;
    mod.percent = uint16_t(size);
    if (symbol) mod.character = uint16_t(symbol);
    if (found)
        fx_savenoteheadmod(int(e.entryNumber), mod, inci, kNoteheadTag);
    else
        fx_addnoteheadmod(int(e.entryNumber), mod, kNoteheadTag);
    e.flags |= EF_NOTEDETAIL;
}

// The entry of layer 1 nearest to the marker (the first of equal distances) gets the hit notehead.
void MarkHitPoint(int staff, int measure, int64_t edu, int beatDuration, const TData* o) {
    const int slot = FX_InstToSlot(int16_t(staff), 0, FX_VERSION);
    EXTGF2005a* f = FX_LoadTGF(0, int16_t(slot), int16_t(measure), 0, 1, FX_VERSION);
    if (!f) return;
    if (f->count > 0) {
        const int64_t target = edu - beatDuration / 3;
        int best = 0;
        for (int i = 1; i < f->count; ++i)
            if (std::llabs(f->entries[i].elldur - target) < std::llabs(f->entries[best].elldur - target))
                best = i;
        const int size = Option(o, 18) ? Option(o, 18) : 100;
        const int symbol = Option(o, 19) && !GUsingStandardMusicFontLayout ? 0xFF00 + Option(o, 19) : 0;
        SetNotehead(f->entries[best], size, symbol);
        FX_SaveTGF(f, FX_VERSION);
    }
    FX_FreeTGF(f, FX_VERSION);
}

void DeleteStaffExpressions(int measure, int staff) {
    EDTScoreExpression2009 x;
    for (short inci = 0; fx_loadscoreexpression2009(short(measure), inci, x);) {
        if (x.inst == staff && (x.flag & SEF_ONEINSTONLY) &&
            fx_deleteother(MAKETAG('S', 'O', 'D', 'Y'), measure, inci))
            continue;
        ++inci;
    }
}

// Layer 1 of the click staff in one measure: emptied, then one note per beat unless the measure
// asks for no clicks.
void MakeClicks(int staff, int measure, bool clearExpressions) {
    if (clearExpressions) DeleteStaffExpressions(measure, staff);
    const int slot = FX_InstToSlot(int16_t(staff), 0, FX_VERSION);
    EXTGF2005a* f = FX_LoadTGF(0, int16_t(slot), int16_t(measure), 0, 1, FX_VERSION);
    if (!f) return;
    for (int i = 0; i < f->count; ++i)
        while (fx_deleteentrydetail(kEntryDetailTag, int(f->entries[i].entryNumber), 0)) {
        }
    if (f->count) FX_DeleteEXENTRY_PreservingEnharmonics(f, 0, f->count);
    EDTMeasureSpec2014 spec;
    int added = 0;
    if (f->count == 0 && fx_loadmeasurespec(short(measure), spec) && !(spec.flags & kNoClicks)) {
        const int beat = spec.beatDuration > 0 ? spec.beatDuration : 1024;
        const int length = FX_GetMeasureDuration(0, int16_t(measure), FX_VERSION);
        for (int pos = 0; pos < length && FX_InsertEXENTRY(f, f->count, 1, FX_VERSION);
             pos += beat, ++added) {
            EXENTRY& e = f->entries[f->count - 1];
            e = EXENTRY{};
            e.flags = kClickEntryFlags;
            e.duration = int16_t(beat);
            e.actdur = beat;
            e.elldur = pos;
            e.numNotes = 1;
            e.notes[0].harmLev = 10;
            e.notes[0].flags = NF_CREATED;
        }
    }
    FX_SaveTGF(f, FX_VERSION);
    FX_FreeTGF(f, FX_VERSION);
    if (!added || GUsingStandardMusicFontLayout) return;
    f = FX_LoadTGF(0, int16_t(slot), int16_t(measure), 0, 1, FX_VERSION);
    if (!f) return;
    for (int i = 0; i < f->count; ++i) {
        SetNotehead(f->entries[i], 100, 0xFF00 + 0xC0);
        SetCustomFlag(f->entries[i], 0, true, true);
    }
    FX_SaveTGF(f, FX_VERSION);
    FX_FreeTGF(f, FX_VERSION);
}

// The click staff takes the place of the staff it goes above, at the top too (where a system's
// staves may stand raised above 0); that staff and every one below it move one band down, the
// staves above stay. After the last staff it goes one band below it; alone in a list it stands at 0.
// The host's own position for it lies below the last staff.
void PlaceClickStaff(TInstruments& list, int slot) {
    std::vector<TInstrRec>& s = list.staves;
    if (slot < list.Size())
        list.TakePlaceOfNext(slot, kClickBand);
    else if (slot > 1)
        s[size_t(slot - 1)].SetPosition(s[size_t(slot - 2)].Position() + kClickBand);
    else
        s[0].SetPosition(0);
}

// The click staff after slot target - 1 with its one-line look; its staff number, 0 when refused.
int NewClickStaff(TMiscKernel& k, int target) {
    TInstruments list(0);
    int slot = 0;
    // Placed so in every list that holds it, the score's and the systems'.
    if (!list.NewStaff(target - 1, false, false, [&slot, &list](TInstruments& l, int at) {
            if (&l == &list) slot = at;
            PlaceClickStaff(l, at);
        }))
        return 0;
    const int staff = list.SlotToInst(unsigned(slot));
    if (PSelRegion) ++PSelRegion->end.slot;
    EDTStaffSpec2014 spec;
    if (fx_loadother(kStaffSpecTag, staff, 0, &spec, sizeof spec)) {
        spec.word0 = 0;
        spec.flags |= 0x0101;
        spec.word12 = 0;
        spec.lineFlags = 1;
        spec.lineMask = 1;
        spec.flags22 |= 0x0378;
        spec.word24 = -1028;
        spec.word26 = -1028;
        fx_saveother(kStaffSpecTag, staff, 0, &spec, sizeof spec);
    }
    k.LoadLists();
    return staff;
}

} // namespace

void TMidiRead::CheckTimeSignature(EDTMeasureSpec2014& spec, bool& reported, int numerator, int ticksPerBeat,
                                   TData options[kOptionValues], int measure) {
    if ((spec.flags & kNeverChecked) || reported) return;
    const int64_t beat = int64_t(ticksPerBeat) * 1024 / division;
    if (int64_t(numerator) * beat == int64_t(spec.beats) * spec.beatDuration) return;
    if (Option(options, 15)) {
        spec.beats = int16_t(std::clamp(numerator, 1, 32767));
        spec.beatDuration = int16_t(beat >= 1 && beat <= 32767 ? beat : 1024);
        fx_savemeasurespec(short(measure), spec);
        return;
    }
    _AlertMessage(0, AnsiString("Time signature mismatch at measure %1"),
                  AnsiString("Time signature mismatch at measure %1"), 0, measure);
    reported = true;
}

int TMidiRead::LastMeasureCovered() const {
    if (queue.empty()) return 0;
    const int last = queue.back().measure;
    // Records at the bar line that only end the file (or the selection) hold nothing of the measure
    // after it.
    for (auto r = queue.rbegin(); r != queue.rend() && r->measure == last; ++r)
        if (r->tickInMeasure != 0 || !r->marker.IsEmpty() || !r->text.IsEmpty() || !r->cue.IsEmpty())
            return last;
    return last - 1;
}

bool TMidiRead::DoConversion(TData options[kOptionValues], int staff, TMiscKernel& kernel, int pass) {
    if (!ReadHeader()) return false;
    earlierTrackHadTimeSig = false;
    meterMap.clear();
    for (int t = 1; t <= tracks; ++t)
        if (!LoadTrack(t, pass == 2)) return false;
    if (queue.empty()) return false;
    if (firstMeasure > queue.back().measure) {
        Alert("Chosen 'from' measure is greater than the number of measures in the Midi file.");
        return false;
    }
    int numerator = initialTimeSig.numerator, ticksPerBeat = initialTimeSig.ticksPerBeat;
    bool reported = false;
    const int style = (Option(options, 23) ? 1 : 0) | (Option(options, 24) ? 2 : 0);
    EDTMeasureSpec2014& spec = kernel.measureSpec;
    // A meter holds until the next one: pass 1 carries it to the measures without events too, but
    // only to those of the selection the file covers; the document's own meters elsewhere stay.
    const int covered = LastMeasureCovered();
    int nextToCheck = 1;
    auto checkUpTo = [&](int last) {
        for (last = std::min(last, covered); nextToCheck <= last; ++nextToCheck) {
            if (nextToCheck < firstMeasure || nextToCheck > lastMeasure) continue;
            if (!fx_loadmeasurespec(short(nextToCheck), spec)) break;
            CheckTimeSignature(spec, reported, numerator, ticksPerBeat, options, nextToCheck);
        }
    };
    for (const LEventRec& r : queue) {
        if (pass == 1) checkUpTo(r.measure - 1);
        if (r.numerator) numerator = r.numerator;
        if (r.ticksPerBeat) ticksPerBeat = r.ticksPerBeat;
        if (!fx_loadmeasurespec(short(r.measure), spec)) {
            Alert("Not enough measures in the document.");
            return true;
        }
        if (pass == 1) {
            if (r.measure >= nextToCheck && r.measure <= covered) {
                CheckTimeSignature(spec, reported, numerator, ticksPerBeat, options, r.measure);
                nextToCheck = r.measure + 1;
            }
            continue;
        }
        if (r.marker.IsEmpty()) continue;
        AnsiString text = r.marker;
        if (Option(options, 20)) text += AnsiString(" ") + MyFloatToStr(1 + r.edu / 1024.0L, 0, 0);
        // The position from the ticks (1024 EDU a quarter), not from the beats: those are of the meter
        // the record was counted in, which a meter changing at its tick has left.
        const int64_t edu = int64_t(r.tickInMeasure) * 1024 / division;
        if (Option(options, 18) || Option(options, 19))
            MarkHitPoint(staff, r.measure, edu, spec.beatDuration, options);
        fx_loadmeasurespec(short(r.measure), spec);
        AttachComment(r.measure, staff, int(edu + Option(options, 17)), Option(options, 16), text,
                      options[20].str, Option(options, 22), spec, style);
    }
    if (pass == 1) checkUpTo(covered);
    return true;
}

bool ReadMidiFile(char* data, int length, TData options[kOptionValues], int firstMeasure, int lastMeasure,
                  int staff, TMiscKernel& kernel, int pass) {
    TMidiRead reader(data, length);
    reader.firstMeasure = firstMeasure;
    reader.lastMeasure = lastMeasure;
    return reader.DoConversion(options, staff, kernel, pass);
}

bool ImportMidi(TMiscKernel& kernel) {
    TData* o = kernel.data;
    const AnsiString path = o[11].str;
    if (path.IsEmpty()) {
        Alert("No file specified.");
        return false;
    }
    std::vector<char> data;
    if (!ReadFileBytes(path.c_str(), data, kLargestFile) || data.empty()) {
        Alert("Error opening this file", L"Fehler beim Öffnen der Datei");
        return false;
    }
    if (!PSelRegion) return false;
    const EREGION region = *PSelRegion;
    int target = region.start.slot;
    if (target != 1 && region.start.staffList != 0)
        target =
            FX_InstToSlot(FX_SlotToInst(int16_t(target), region.start.staffList, FX_VERSION), 0, FX_VERSION);
    const int userStaff = FX_SlotToInst(int16_t(target), 0, FX_VERSION);
    const int length = int(data.size());
    const bool clicks = Option(o, 13) || Option(o, 14);
    int staff = userStaff;
    if (clicks) {
        if (!ReadMidiFile(data.data(), length, o, region.start.measure, region.end.measure, userStaff, kernel,
                          1)) {
            Alert("There was an error processing the file.", L"Fehler beim Lesen der Datei.");
            return false;
        }
        kernel.LoadLists();
        // Only a staff made for the clicks, or the user's when asked to clear it, is emptied.
        int clickStaff = 0;
        if (Option(o, 13)) {
            if (!inpart) clickStaff = staff = NewClickStaff(kernel, target);
        } else
            clickStaff = userStaff;
        if (clickStaff)
            for (int m = region.start.measure; m <= region.end.measure; ++m)
                MakeClicks(clickStaff, m, Option(o, 14) != 0);
    }
    if (!ReadMidiFile(data.data(), length, o, region.start.measure, region.end.measure, staff, kernel, 2)) {
        Alert("There was an error processing the file.", L"Fehler beim Lesen der Datei.");
        return false;
    }
    return true;
}
