// Pitches Used, page 1: the distinct pitches of the selection collected and listed.
#include "pitchesused.h"

#include "commandglobals.h"
#include "harmonica.h"
#include "macabout.h"

#include <algorithm>

#include "eu16string.h"
#include "fxcalls.h"
#include "mainloop.h"
#include "mvmsgs.h"
#include "noteservices.h"
#include "notemodifications.h"
#include "pdk_records_entries.h"
#include "pdk_records_notation.h"
#include "staffpositions.h"
#include "tmisckernel.h"
#include "toolroutines.h"
#include "uilanguage.h"

namespace {

// Collects the different pitches of a selection and lists them as text. PitchesUsedTool empties
// the kernel's two lists and starts the walk; CountPitchesEntry hands over one entry at a time,
// and CountPitchesUsed adds the notes not yet known. `pitches` and `pitchCounts` carry the result
// to the report: the second holds notehead characters, not numbers of pitches, and gives the
// report its groups. CalcHeadType serves both sides, so a pitch is found again under the head it
// was stored with. Page 2 takes the harmonica path instead.
struct THeadKind {
    int character, type;
};
constexpr THeadKind kHeadTypes[] = {
    {'w', 1}, {207, 1}, {250, 1}, {173, 2}, {208, 2}, {227, 2}, {'y', 3}, {177, 3}, {209, 3},
    {198, 4}, {224, 4}, {'O', 5}, {225, 5}, {226, 5}, {'L', 6}, {'o', 6}, {247, 6},
};
// The steps the report looks at, with C4 as 0. A pitch outside them is neither listed nor counted.
constexpr int kLowestStep = -60, kHighestStep = 66;

bool On(const TMiscKernel& k, int option) {
    return k.data[option - 1].val != 0;
}

// A note without a notehead record gives 0, the value that also stands for the plain group in
// `pitchCounts`.
int NoteheadCharacter(const EXENTRY& entry, const EXNOTE& note) {
    EDTNoteheadMods2012 rec;
    short inci = 0;
    if (!fx_loadnoteheadmod(int(entry.entryNumber), short(note.noteID), rec, inci, TAG_NOTEHEADMODS))
        return 0;
    return int(rec.character & 0xFF);
}

// Takes -2 to 2 and nothing else, as alt + 2 indexes the table directly; the loop in PitchesReport
// keeps to this range.
const char* Sign(int alt) {
    static const char* const kSigns[5] = {"bb", "b", "", "#", "x"};
    return kSigns[alt + 2];
}

} // namespace

// Characters 173, 208 and 227 all give 2, so the same pitch under two of them counts once.
int CalcHeadType(int character) {
    for (const THeadKind& h : kHeadTypes)
        if (h.character == character) return h.type;
    return character;
}

// Both orders are strict: key (or type) first, the later fields only on a tie. Compared by "or",
// a pair could each be less than the other, and the sort's result would be undefined.
bool PitchesLessThan(const TPitch& a, const TPitch& b) {
    if (a.midiKey != b.midiKey) return a.midiKey < b.midiKey;
    // On equal keys the lower step goes first: C# (step 0) before Db (step 1).
    if (a.step != b.step) return a.step < b.step;
    return a.noteheadType < b.noteheadType;
}

bool SamePitchesLessThan(const TPitch& a, const TPitch& b) {
    if (a.noteheadType != b.noteheadType) return a.noteheadType < b.noteheadType;
    // Sharps go before flats within a type: alteration 1 sorts ahead of -1.
    return a.alteration > b.alteration;
}

void CountPitchesUsed(TMiscKernel& k, const EXENTRY& entry, int key) {
    if (!(entry.flags & EF_NOTE)) return;
    const int count = std::clamp(int(entry.numNotes), 0, EXENTRY_MAX_NOTES);
    for (int i = 0; i < count; ++i) {
        const EXNOTE note = entry.notes[i];
        TPitch p;
        p.midiKey = FX_NoteToMidi(&note, key, FX_VERSION);
        short alt = 0;
        p.step = GetNormTCD(note, key, key, false, nullptr, &alt);
        p.alteration = alt;
        p.noteheadChar = On(k, 3) ? NoteheadCharacter(entry, note) : 0;
        p.noteheadType = CalcHeadType(p.noteheadChar);
        // With option 2 off, C# and Db share a key and the one met first stays, so the report
        // shows that spelling; with it on, both are kept.
        const bool known = std::any_of(k.pitches.begin(), k.pitches.end(), [&](const TPitch& q) {
            if (q.noteheadType != p.noteheadType) return false;
            return On(k, 2) ? q.step == p.step && q.alteration == p.alteration : q.midiKey == p.midiKey;
        });
        if (known) continue;
        k.pitches.push_back(p);
        // One character stands for its whole type: after 207 a later 250 is not added, as both are
        // type 1. With both in the list the same group would be printed twice.
        const bool listed = std::any_of(k.pitchCounts.begin(), k.pitchCounts.end(),
                                        [&](int32_t h) { return CalcHeadType(h) == p.noteheadType; });
        if (p.noteheadChar != 0 && !listed) k.pitchCounts.push_back(p.noteheadChar);
    }
}

bool CountPitchesEntry(TMiscKernel& k, TEntryStep& step) {
    if (k.page == 2) return HarmonicaEntry(k, step);
    CountPitchesUsed(k, step.Entry(), step.concertKey);
    return false;
}

AnsiString PitchesReport(const std::vector<TPitch>& pitches, const std::vector<int32_t>& noteheads,
                         int octaves, bool separate) {
    const bool german = language == 1;
    AnsiString report;
    for (const int32_t h : noteheads) {
        if (separate && !report.IsEmpty()) report += "   -   ";
        if (h == 0)
            report +=
                german ? AnsiString(eu16string(L"Standard-Notenkopf: ")) : AnsiString("Standard Notehead: ");
        else
            report +=
                AnsiString(german ? "Notenkopf Nr. " : "Notehead #") + AnsiString(int(h)) + AnsiString(": ");
        const int type = CalcHeadType(h);
        int count = 0;
        // Going through steps and alterations in order gives a sorted list without sorting
        // `pitches`. The order is that of the spelling: E# comes before Fb.
        for (int step = kLowestStep; step <= kHighestStep; ++step) {
            for (int alt = -2; alt <= 2; ++alt) {
                const bool present = std::any_of(pitches.begin(), pitches.end(), [&](const TPitch& p) {
                    return p.noteheadType == type && p.step == step && p.alteration == alt;
                });
                if (!present) continue;
                // The remainder is brought into 0..6 first, so the division is exact below C4 too:
                // step -1 has remainder 6, (-1 - 6) / 7 is -1, and the result is B3 when `octaves`
                // is 0.
                const int octave = (step - (((step % 7) + 7) % 7)) / 7 + 4 + octaves;
                report += AnsiString("CDEFGAB"[((step % 7) + 7) % 7]) + AnsiString(Sign(alt)) +
                          AnsiString(octave) + AnsiString("  ");
                ++count;
            }
        }
        report += AnsiString("(") + AnsiString(count) +
                  (german ? AnsiString(eu16string(L" Tonhöhen)")) : AnsiString(" pitches)"));
    }
    return report;
}

void ShowPitchesInfo(TMiscKernel& k) {
    InfoFormText = PitchesReport(k.pitches, k.pitchCounts, k.data[0].val, On(k, 3));
    InfoFormTitle =
        language == 1 ? AnsiString(eu16string(L"Verwendete Tonhöhen:")) : AnsiString("Pitches Used:");
    InfoFormDialog(nullptr);
}

bool PitchesUsedTool(TMiscKernel& k) {
    if (k.page == 2) {
        if (k.data[7].val == 0) return true; // the conversion is not asked for
        StartHarmonicaRun();
        return k.MainLoop(0);
    }
    if (k.page != 1) return ToolNotAvailable(k.tool, k.variant);
    // The walk only adds to the lists, so pitches of an earlier run would stay in the report
    // without this.
    k.pitches.clear();
    // The list starts with 0, the plain head, so its group is printed first, even when it is
    // empty.
    k.pitchCounts.assign(1, 0);
    if (!k.MainLoop(0)) return false;
    if (k.data[3].val != 0) return CreateBellsUsedChart(k);
    ShowPitchesInfo(k);
    return true;
}
