// Harmonics: diamond heads, sounding-pitch playback and small sounding notes of string harmonics.
#include "harmonics.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cleantgf.h"
#include "entryframes.h"
#include "commandglobals.h"
#include "eu16string.h"
#include "hostedit.h"
#include "framewalk.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxutilspecs.h"
#include "hvx_services.h"
#include "inttostrx.h"
#include "macabout.h"
#include "macprefs.h"
#include "mvwindowtitle.h"
#include "pdk_dialogs.h"
#include "mainloop.h"
#include "miscdialog.h"
#include "mvmsgs.h"
#include "notemodifications.h"
#include "pdk_records_notation.h"
#include "selregion.h"
#include "showtransposed.h"
#include "ttextexpressions.h"
#include "tperfdata.h"
#include "transposedview.h"
#include "trillnote.h"
#include "uilanguage.h"

namespace {

// Turns two-note chords and marked single notes into string harmonics. HarmonicsKernel walks the
// selection inside one host edit, and Harmonize decides per entry whether the interval counts,
// sets the playback offsets, appends the sounding note and has Diamond change the head. Head
// records need note IDs, which an added note gets when its frame is saved, so TRun collects entry
// indexes and PlaceHeads works them off after that save. The dialog half reads its controls in Go
// and keeps them between runs as text with fixed columns, written by HarmonicsSettingsText and
// read by ParseHarmonicsSettings.
constexpr int kSettingsLength = 50;
constexpr int kSilent = -127;
constexpr int kWholeNote = 4096;
constexpr uint32_t kHarmonicSymbol = 0xE614;
constexpr uint32_t kAddedNoteFlags = 0xE1800000u;

// An interval as counted in music, a unison being 1, with its size in semitones: {8, 12} is the
// octave, {12, 19} the octave plus a fifth.
struct TPair {
    int number, semitones;
};
constexpr TPair kNatural[] = {{8, 12},  {12, 19}, {15, 24}, {17, 28}, {19, 31},
                              {21, 34}, {22, 36}, {23, 38}, {24, 40}};

bool Digit(char c) {
    return c >= '0' && c <= '9';
}

// Reads a field of three characters from a 1-based position. Blank, or anything but digits after
// an optional leading minus, gives the fallback; a lone minus passes the loop and falls back in
// StrToIntDef.
int NumberAt(const AnsiString& text, int position, int fallback) {
    const AnsiString field = text.SubString(position, 3).Trim();
    if (field.IsEmpty()) return fallback;
    for (int i = 1; i <= field.Length(); ++i)
        if (!Digit(field[i]) && !(i == 1 && field[i] == '-')) return fallback;
    return int(StrToIntDef(field, fallback));
}

bool SwitchAt(const AnsiString& text, int position) {
    return Digit(text[position]) && text[position] != '0';
}

char SwitchChar(bool on) {
    return on ? '1' : '0';
}

int StoredCode(int code) {
    return code < 1 || code == 255 ? 79 : code;
}

int Midi(const EXNOTE& note, int key) {
    return FX_NoteToMidi(&note, key, FX_VERSION);
}

// A single note marked as an octave harmonic by the harmonic-circle articulation.
bool HasHarmonicArticulation(const EXENTRY& e) {
    if (!GUsingStandardMusicFontLayout || !(e.flags & EF_ARTIC)) return false;
    for (int inci = 0; inci < 100; ++inci) {
        EDTArticulation a;
        // Articulations are numbered from 0; the first that does not load ends the search, while a
        // missing definition just skips to the next.
        if (!fx_loadentrydetail(TAG_ARTICULATION, int(e.entryNumber), inci, &a, sizeof a)) return false;
        EDTArticulationDefinition2012 def;
        if (!fx_loadother(MAKETAG('O', '\x04', 'I', 'X'), a.definition, 0, &def, sizeof def)) continue;
        if ((def.flags24 & 0x2) || uint32_t(def.mainSymbol) != kHarmonicSymbol) continue;
        // With either of these flag bits set the second symbol has to be the harmonic symbol too,
        // or the articulation does not count.
        if ((def.flags & 0x6000) && uint32_t(def.secondSymbol) != kHarmonicSymbol) continue;
        return true;
    }
    return false;
}

// Writes two 16-bit values to bytes 4 to 7 and leaves the others alone. The first takes the
// semitones to the sounding pitch, and kSilent in both mutes the note. memcpy avoids an unaligned
// access.
void SetOffsets(EDTPerformanceData& p, int first, int second) {
    const int16_t a = int16_t(first), b = int16_t(second);
    std::memcpy(p.hostData + 4, &a, 2);
    std::memcpy(p.hostData + 6, &b, 2);
}

// The switches hold for the whole run, `found` adds up over it, and the three lists belong to one
// frame and are cleared for the next. `index` has to be set before Harmonize or Diamond runs, as
// they store it in the lists.
struct TRun {
    int interval = 4, kind = 0;
    bool replace = false, playback = false, addSounding = false, parentheses = false;
    bool logic2004 = false;
    int size = 60;
    int found = 0;
    // Per frame: entries that took a sounding note, and whole-note chords whose diamond moves.
    std::vector<int> sounding, whole;
    std::vector<int> diamonds; // single notes whose added note takes the diamond after the save
    int index = 0;             // of the entry in hand
};

// The note's head record with the change applied: found, or added (marking the entry).
template <typename Change> void EditHead(EXENTRY& e, int noteIndex, Change change) {
    EDTNoteheadMods2012 head;
    short inci = 0;
    const short id = short(e.notes[noteIndex].noteID);
    if (fx_loadnoteheadmod(int(e.entryNumber), id, head, inci, TAG_NOTEHEADMODS)) {
        change(head);
        fx_savenoteheadmod(int(e.entryNumber), head, inci, TAG_NOTEHEADMODS);
        return;
    }
    head = EDTNoteheadMods2012{};
    head.noteID = uint16_t(id);
    // A record from scratch starts at full size, so a change that sets just the position does not
    // shrink the head.
    head.percent = 100;
    change(head);
    fx_addnoteheadmod(int(e.entryNumber), head, TAG_NOTEHEADMODS);
    e.flags |= EF_NOTEDETAIL;
}

// After the frame is saved (the added notes have their IDs): the diamonds of whole notes and the
// added notes move beside the stem side, the added notes take their size.
void PlaceHeads(TRun& r, TFrameStep& f, int key, int shownKey) {
    for (int i = 0; i < f.frame->count; ++i) {
        EXENTRY& e = f.frame->entries[i];
        const bool sounding = std::find(r.sounding.begin(), r.sounding.end(), i) != r.sounding.end();
        const bool whole = std::find(r.whole.begin(), r.whole.end(), i) != r.whole.end();
        if (!sounding && !whole) continue;
        EXENTRY found;
        bool stemUp = false;
        if (!FindEntry(0, f.slot, f.measure, int(e.entryNumber), found, nullptr, nullptr, false, &stemUp,
                       f.staff, key, nullptr, 0, transposed, shownKey))
            continue;
        const int sign = stemUp ? -1 : 1;
        // For a former single note the second note is also the added one, and `sized` below then
        // replaces this displacement.
        if (whole && e.duration >= kWholeNote && e.numNotes > 1)
            EditHead(e, 1, [&](EDTNoteheadMods2012& h) { h.nxdisp = int16_t(sign * 6); });
        if (!sounding) continue;
        // At size 60 a stem down gives 40 / 5 = 8 and a stem up -8; a value shorter than a whole
        // note with its stem up moves just (60 - 100) * 5 / 100 = -2.
        int offset = sign * (100 - r.size) / 5;
        if (e.duration < kWholeNote && stemUp) offset = (r.size - 100) * 5 / 100;
        const int last = e.numNotes - 1;
        auto sized = [&](EDTNoteheadMods2012& h) {
            h.percent = uint16_t(r.size);
            h.nxdisp = int16_t(offset);
        };
        if (r.logic2004) {
            // This accidental logic places the parentheses first and wants the accidental moved by hand.
            if (r.parentheses) MakeParentheses(f.staff, f.measure, e, r.size, last, 0, 0);
            TAcciMods2012Data accidentals;
            accidentals.Load(e);
            if (last < int(accidentals.data.size())) {
                accidentals.data[size_t(last)].word2 = 85;
                accidentals.data[size_t(last)].axdisp = 2;
                accidentals.Save(e);
                e.flags |= EF_NOTEDETAIL;
            }
            EditHead(e, last, sized);
        } else {
            EditHead(e, last, sized);
            if (r.parentheses) MakeParentheses(f.staff, f.measure, e, r.size, last, 0, 0);
        }
    }
}

// The diamond notehead on the entry's second note: an existing character stays unless replacing.
void Diamond(TRun& r, EXENTRY& e) {
    const uint32_t character = GUsingStandardMusicFontLayout ? 0xE0E1 : 0xF04F;
    // Callers guarantee a second note: a chord has one, and a single note comes here once its
    // sounding note was added.
    const short id = short(e.notes[1].noteID);
    EDTNoteheadMods2012 head;
    short inci = 0;
    if ((e.flags & EF_NOTEDETAIL) &&
        fx_loadnoteheadmod(int(e.entryNumber), id, head, inci, TAG_NOTEHEADMODS)) {
        // Character 0 means the record names no head of its own. A head that is left alone is not
        // listed in `whole` either, so PlaceHeads does not move it.
        if (head.character == 0 || r.replace) {
            head.character = character;
            fx_savenoteheadmod(int(e.entryNumber), head, inci, TAG_NOTEHEADMODS);
            if (e.duration >= kWholeNote) r.whole.push_back(r.index);
        }
        return;
    }
    head = EDTNoteheadMods2012{};
    head.noteID = uint16_t(id);
    head.percent = 100;
    head.character = character;
    fx_addnoteheadmod(int(e.entryNumber), head, TAG_NOTEHEADMODS);
    e.flags |= EF_NOTEDETAIL;
    if (e.duration >= kWholeNote && e.numNotes >= 2) r.whole.push_back(r.index);
}

// One entry; true when it changed.
bool Harmonize(TRun& r, EXENTRY& e, int key) {
    if (!(e.flags & EF_NOTE)) return false;
    int number = 0, semitones = 0;
    const bool chord = e.numNotes == 2;
    if (chord) {
        // Counted inclusively: three steps apart is a fourth, 3 + 1 = 4.
        number = e.notes[1].harmLev - e.notes[0].harmLev + 1;
        semitones = Midi(e.notes[1], key) - Midi(e.notes[0], key);
    } else if (e.numNotes == 1 && HasHarmonicArticulation(e)) {
        // A marked single note counts as the octave (8, 12), which HarmonicAccepted takes for
        // kinds 0 and 5, and for kind 4 when the interval is 8.
        number = 8;
        semitones = 12;
    } else {
        return false;
    }
    if (!HarmonicAccepted(r.kind, number, semitones, r.interval)) return false;
    ++r.found;
    int steps = 0, sounding = 0;
    // A single note sounds an octave up, 7 steps and 12 semitones. A chord can be accepted without
    // a known sounding pitch, such as the octave; it still goes to Diamond but gets no added note.
    const bool known = chord ? SoundingPitch(semitones, steps, sounding) : (steps = 7, sounding = 12, true);
    const bool adding = r.addSounding && known && e.numNotes < EXENTRY_MAX_NOTES;
    if (r.playback) {
        TPerfData perf;
        perf.Load(e);
        if (!perf.data.empty()) {
            // The lower note is silent if the added note sounds instead or the pitch is unknown;
            // otherwise it is shifted to the sounding pitch. The upper note is silenced when that
            // pitch is known, and keeps its data when not.
            if (!known || adding)
                SetOffsets(perf.data[0], kSilent, kSilent);
            else
                SetOffsets(perf.data[0], sounding, 0);
            if (known && perf.data.size() > 1) SetOffsets(perf.data[1], kSilent, kSilent);
            perf.Save(e);
            e.flags |= EF_PERFDATA;
        }
    }
    if (adding) {
        EXNOTE added;
        added.flags = e.notes[0].flags & kAddedNoteFlags;
        added.harmLev = int16_t(e.notes[0].harmLev + steps);
        // The added step may miss the wanted pitch in this key, so its distance is measured and
        // the rest made up by harmAlt: 23 found where 24 is wanted gives +1 and a shown
        // accidental.
        const int found = Midi(added, key) - Midi(e.notes[0], key);
        if (found != sounding) {
            added.flags |= NF_ACCISHOWN;
            added.harmAlt = int16_t(sounding - found);
        }
        e.notes[e.numNotes++] = added;
        r.sounding.push_back(r.index);
    }
    // A single note's second note is the sounding note added above: its head is written once the
    // frame is saved and the note has its ID.
    if (!chord) {
        if (adding) r.diamonds.push_back(r.index);
        return true;
    }
    Diamond(r, e);
    return true;
}

} // namespace

THarmonicsSettings ParseHarmonicsSettings(AnsiString text) {
    // Padding lets the fixed positions below be read from an empty or short text, where they yield
    // off or the fallback.
    while (text.Length() < kSettingsLength)
        text += " ";
    THarmonicsSettings s;
    s.playback = SwitchAt(text, 1);
    s.addSounding = SwitchAt(text, 3);
    s.parentheses = SwitchAt(text, 5);
    s.replaceHeads = SwitchAt(text, 7);
    s.kind = text[9] >= '0' && text[9] <= '5' ? text[9] - '0' : 0;
    s.sizePercent = NumberAt(text, 11, 60);
    s.interval = NumberAt(text, 15, 4);
    s.code4 = NumberAt(text, 19, 79);
    s.code5 = NumberAt(text, 23, 79);
    s.articulations = SwitchAt(text, 26);
    s.windowPosition = text.SubString(28, text.Length() - 27).TrimRight();
    return s;
}

AnsiString HarmonicsSettingsText(const THarmonicsSettings& s) {
    AnsiString t;
    t += AnsiString(SwitchChar(s.playback)) + ":" + AnsiString(SwitchChar(s.addSounding)) + ":" +
         AnsiString(SwitchChar(s.parentheses)) + ":" + AnsiString(SwitchChar(s.replaceHeads)) + ":" +
         AnsiString(char('0' + std::clamp(s.kind, 0, 5))) + ":";
    // The columns are the parser's: numbers at 11, 15, 19 and 23. No colon follows the last one,
    // because the articulation switch is expected at 26. Each number has to fill exactly three
    // characters, or all later fields shift.
    t += IntToStrX(s.sizePercent, 3) + ":" + IntToStrX(s.interval, 3) + ":" +
         IntToStrX(StoredCode(s.code4), 3) + ":" + IntToStrX(StoredCode(s.code5), 3);
    t += AnsiString(SwitchChar(s.articulations)) + ":" + s.windowPosition;
    return t;
}

// Kinds 0 to 3 fall through from wide to narrow, each accepting what the next one does and
// something more. A major third (3, 4) passes for 0 and 1 and fails for 2 and 3. Kind 4 wants the
// chosen interval and checks the semitones of thirds and fourths alone, so a fourth of 6 semitones
// is refused.
bool HarmonicAccepted(int kind, int number, int semitones, int interval) {
    auto is = [&](int n, int st) { return number == n && semitones == st; };
    switch (kind) {
    case 0:
        if (number > 24) return true;
        for (const TPair& p : kNatural)
            if (is(p.number, p.semitones)) return true;
        [[fallthrough]];
    case 1:
        if (is(3, 3) || is(3, 4)) return true;
        [[fallthrough]];
    case 2:
        if (is(6, 9)) return true;
        [[fallthrough]];
    case 3:
        return is(4, 5) || is(5, 7);
    case 4:
        if (number != interval) return false;
        if (interval == 3) return semitones == 3 || semitones == 4;
        if (interval == 4) return semitones == 5;
        return true;
    case 5:
        return true;
    default:
        return false;
    }
}

// Gives the distance from the lower note to the sounding pitch in steps and semitones: touching a
// fourth (5) sounds two octaves up, 14 steps and 24 semitones. On an unlisted interval the outputs
// stay untouched, so the result must be checked.
bool SoundingPitch(int semitones, int& steps, int& sounding) {
    switch (semitones) {
    case 3:
        steps = 18, sounding = 31;
        return true;
    case 4:
        steps = 16, sounding = 28;
        return true;
    case 5:
        steps = 14, sounding = 24;
        return true;
    case 7:
        steps = 11, sounding = 19;
        return true;
    case 9:
        steps = 16, sounding = 28;
        return true;
    default:
        return false;
    }
}

// Returns the number of accepted entries, or -1 when nothing is selected or the run was cancelled
// or refused.
int HarmonicsKernel(int interval, int kind, short replaceHeads, int, short playback, short addSounding,
                    short parentheses, int sizePercent, int, short articulations) {
    // The dialog stays open while the user selects: the selection of this Go is the host's now.
    EREGION current{};
    FX_GetCurERegions(&current, &Immediate_SelRegion, &Immediate_DocRegion, FX_VERSION);
    EREGION* selected = SelRegion(true, 0);
    if (!selected) return -1;
    const EREGION region = *selected;
    TE.Load();
    transposed = FX_GetShowTransposed();
    TRun r;
    r.interval = interval;
    r.kind = kind;
    r.replace = replaceHeads != 0;
    r.playback = playback != 0;
    r.addSounding = addSounding != 0;
    r.parentheses = parentheses != 0;
    r.logic2004 = GetUsing2004AccidentalLogic();
    r.size = sizePercent;
    const bool singles = articulations != 0;
    FX_StartHostEdit(language == 1 ? "MV Flageolette" : "MV Harmonics", FX_VERSION);
    const int measures = region.end.measure - region.start.measure + 1;
    FXMassEditHandle edit = FX_StartMassEdit(&region, measures, FX_VERSION);
    // The counter may hold refusals from before, so the run compares with this reading instead of
    // with zero.
    const long refusedStores = pdk::RefusedStores();
    bool cancelled = !WalkRegionFrames(region, edit, [&](TFrameStep& f) {
        const int key = FX_GetKeySig(int16_t(f.measure), int16_t(f.staff), 0, nullptr, FX_VERSION);
        const int shownKey =
            transposed ? FX_GetKeySig(int16_t(f.measure), int16_t(f.staff), 1, nullptr, FX_VERSION) : key;
        bool changed = false;
        // The indexes refer to the frame in hand and would hit wrong entries in the next one.
        r.sounding.clear();
        r.whole.clear();
        r.diamonds.clear();
        for (int i = 0; i < f.frame->count; ++i) {
            EXENTRY& e = f.frame->entries[i];
            if (e.elldur < f.start || e.elldur > f.end) continue;
            if (e.numNotes == 1 && !singles) continue;
            r.index = i;
            // Harmonize stands left of || so that it runs for each entry, also after a first
            // change.
            changed = Harmonize(r, e, key) || changed;
        }
        if (!r.sounding.empty() || !r.whole.empty()) {
            // The save gives the added notes their IDs. The diamonds come next because Diamond
            // fills `whole`, which PlaceHeads then reads.
            FX_SaveTGF(f.frame, FX_VERSION);
            for (const int i : r.diamonds) {
                r.index = i;
                Diamond(r, f.frame->entries[i]);
            }
            PlaceHeads(r, f, key, shownKey);
        }
        return changed;
    });
    // A store the host refused leaves the harmonics half written: the run is rolled back.
    const bool refused = pdk::RefusedStores() != refusedStores;
    cancelled = cancelled || refused;
    FX_EndMassEdit(edit, int16_t(cancelled ? 1 : 0), FX_VERSION);
    FX_EndHostEdit(FX_VERSION);
    if (refused) ShowStoreRefused();
    if (!cancelled && r.found == 0)
        _AlertMessage(
            0,
            AnsiString("This plug-in makes string harmonics. However, no two-note chords with the interval "
                       "you selected have been found."),
            AnsiString(eu16string(L"Dieser Plug-In erzeugt Streicherflageolette. Leider wurde in dem "
                                  L"Bereich kein passendes Intervall gefunden.")),
            0, 0);
    return cancelled ? -1 : r.found;
}

// Null while the dialog is closed; that is what lets HarmonicsDialog open it again.
OpaqueCocoaWindow* HarmDialog = nullptr;

namespace {

HVX_TOGGLEINFOSTORAGE HARMtoggleStorage{};

enum : int16_t {
    kGo = 1,
    kClose = 2,
    kInterval = 3,
    kCode4 = 4,
    kCode5 = 5,
    kKind = 6,
    kIntervalLabel = 7,
    kReplace = 10,
    kPlayback = 13,
    kAddSounding = 14,
    kSizeLabel = 15,
    kSize = 16,
    kParentheses = 17,
    kParenthesesLabel = 18,
    kArticulations = 19,
    kAbout = 20,
};

int Value(OpaqueCocoaWindow* w, int16_t item) {
    return FX_GetDlgCntlVal(w, item, 0, 0, FX_VERSION);
}
void SetValue(OpaqueCocoaWindow* w, int16_t item, int value) {
    FX_SetDlgCntlVal(w, item, 0, value, FX_VERSION);
}

// Items 15 to 18 follow the added note's switches; the interval only shows for kind 4.
void Dependents(OpaqueCocoaWindow* w) {
    const bool adding = Value(w, kAddSounding) != 0;
    for (const int16_t item : {kSizeLabel, kSize, kParentheses})
        FX_EnableDlgItem(w, item, adding ? 1 : 0, FX_VERSION);
    FX_EnableDlgItem(w, kParenthesesLabel, adding && Value(w, kParentheses) != 0 ? 1 : 0, FX_VERSION);
    // The control counts from 1, the kinds from 0.
    const bool kind4 = Value(w, kKind) - 1 == 4;
    FX_ShowHideDlgItem(w, kInterval, kind4 ? 1 : 0, FX_VERSION);
    FX_ShowHideDlgItem(w, kIntervalLabel, kind4 ? 1 : 0, FX_VERSION);
}

void Initialise(OpaqueCocoaWindow* w) {
    const THarmonicsSettings s = ParseHarmonicsSettings(MacConfig.slot[kHarmonicsSlot]);
    int x = 0, y = 0;
    WindowPositionFromString(s.windowPosition, x, y);
    PositionWindow(w, x, y, 336, 348);
    SetValue(w, kInterval, s.interval);
    SetValue(w, kCode4, s.code4);
    SetValue(w, kCode5, s.code5);
    SetValue(w, kSize, s.sizePercent);
    SetValue(w, kPlayback, s.playback);
    SetValue(w, kParentheses, s.parentheses);
    SetValue(w, kReplace, s.replaceHeads);
    SetValue(w, kAddSounding, s.addSounding);
    SetValue(w, kKind, s.kind + 1);
    SetValue(w, kArticulations, s.articulations);
    // Last, as it reads the values just set.
    Dependents(w);
    MVWindowTitle(w, language == 1 ? "MV Flageolette" : "MV Harmonics", true);
}

void Go(OpaqueCocoaWindow* w) {
    THarmonicsSettings s;
    s.interval = Value(w, kInterval);
    s.code4 = Value(w, kCode4);
    s.kind = std::clamp(Value(w, kKind) - 1, 0, 5);
    s.replaceHeads = Value(w, kReplace) != 0;
    s.playback = Value(w, kPlayback) != 0;
    s.addSounding = Value(w, kAddSounding) != 0;
    s.parentheses = Value(w, kParentheses) != 0;
    // Limited to what the three-character field can hold.
    s.sizePercent = std::clamp(Value(w, kSize), 1, 999);
    s.code5 = Value(w, kCode5);
    s.articulations = Value(w, kArticulations) != 0;
    s.windowPosition = GetWindowPositionString(w);
    // Stored before the run, so the settings survive a run that fails.
    MacConfig.slot[kHarmonicsSlot] = HarmonicsSettingsText(s);
    ++DialogRuns.started;
    // A run that finds nothing returns 0 and still counts as succeeded; -1 does not.
    if (HarmonicsKernel(s.interval, s.kind, s.replaceHeads, s.code4, s.playback, s.addSounding, s.parentheses,
                        s.sizePercent, s.code5, s.articulations) >= 0)
        ++DialogRuns.succeeded;
    FX_RedrawMusic(nullptr, FX_VERSION);
}

} // namespace

// A dialog that is already open is left as it is and no second one is made.
int HarmonicsDialog(OpaqueCocoaWindow* window) {
    if (!HarmDialog) FX_Dialog(kHarmonicsDialog, HarmonicsDialogProc, window, 0x3000, nullptr, FX_VERSION);
    return 0;
}

bool HarmonicsDialogProc(OpaqueCocoaWindow* window, unsigned int message, long wParam, long, void*) {
    switch (message) {
    case 2:
        HarmDialog = nullptr;
        return true;
    case 6:
        if (HalvrenPresent) pHVX_ToggleWindowSize(window, wParam != 0, &HARMtoggleStorage, 0);
        return true;
    case kDlgMsgInit:
        HarmDialog = window;
        Initialise(window);
        return true;
    case kDlgMsgSystemCommand:
        if (wParam != kDlgCloseBox) return false;
        FX_EndDialog(window, FX_VERSION);
        HarmDialog = nullptr;
        return true;
    case kDlgMsgCommand:
        switch (wParam) {
        case kGo:
            Go(window);
            return true;
        case kClose:
            FX_EndDialog(window, FX_VERSION);
            HarmDialog = nullptr;
            return true;
        case kAbout:
            MacAbout(window, false);
            return true;
        case kKind:
        case kReplace:
        case kPlayback:
        case kAddSounding:
        case kParentheses:
        case kArticulations:
            // Reads the controls again, so the enabled and visible items match the one just
            // changed.
            Dependents(window);
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}
