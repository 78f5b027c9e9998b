// Harp Pedaling: the pedals followed in time, change markings, respellings and the diagram.
#include "harppedaling.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "attachcomment.h"
#include "cleantgf.h"
#include "commandglobals.h"
#include "eu16string.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "mvmsgs.h"
#include "noteservices.h"
#include "pdk_records_expressions.h"
#include "pdk_records_specs.h"
#include "recordhelpers.h"
#include "staffpositions.h"
#include "tmisckernel.h"
#include "transposedview.h"
#include "ttextexpressions.h"

namespace {

constexpr const char* kPedalFont = "Harp Pedals 1.1";
constexpr const char* kTextFont = "EngraverTextT";
// Marks a pedal that no note has set yet. Real settings run from -1 (flat) to 1 (sharp), so 2 can
// share the same arrays, provided that alterations of 2 are turned away before they are stored.
constexpr int kUnknown = 2;

// Options count from 1 while the data array counts from 0, so option 4 is data[3]. The "from
// measure" text in data[5] sits in the place of option 6.
int Option(const TMiscKernel& k, int option) {
    return k.data[option - 1].val;
}

// Turns flat, natural, sharp into 0, 1, 2 for the glyph tables. The undetermined mark would come
// out as sharp here, so a caller that may hold one has to replace it first.
int PedalIndex(int pedal) {
    return pedal < 0 ? 0 : pedal == 0 ? 1 : 2;
}

// The first positive whole number of the text, 0 when there is none; -1 when the text holds
// anything else.
int FromMeasure(const AnsiString& text) {
    const std::string s = text.Trim().std_str();
    if (s.empty()) return 0;
    // Five digits at most keeps atoi well inside int. The text "0" passes and gives 0, the same as
    // an empty field.
    if (s.find_first_not_of("0123456789") != std::string::npos || s.size() > 5) return -1;
    return std::atoi(s.c_str());
}

} // namespace

bool EntryLessThan(const TEntry& a, const TEntry& b) {
    // The walk changes the pedal state note by note, so order decides which notes get respelled.
    // std::sort does not preserve the order of equal elements, hence the tie-breaks below.
    if (a.entry->elldur != b.entry->elldur) return a.entry->elldur < b.entry->elldur;
    if (a.slot != b.slot) return a.slot < b.slot;
    return a.layer < b.layer;
}

std::string HarpDiagramText(const int (&pedals)[7], bool pedalFont) {
    const char* glyphs = pedalFont ? "741" : "oOp";
    const char separator = pedalFont ? '|' : 'P';
    std::string text;
    // Letters count from C = 0, and -1 stands for the separator. With F and C sharp and the rest
    // natural, the pedal font text is "414|4144".
    for (int letter : {1, 0, 6, -1, 2, 3, 4, 5}) {
        if (letter < 0) {
            text += separator;
            continue;
        }
        const int pedal = pedals[letter] == kUnknown ? -1 : pedals[letter];
        text += glyphs[PedalIndex(pedal)];
    }
    return text;
}

std::string HarpChangeText(int letter, int pedal, bool pedalFont) {
    if (pedalFont) {
        // One row for each setting, flat first, and one column for each letter from C. F sharp
        // (letter 3, pedal 1) gives "V" here and "Fs" in the text font.
        static const char* const rows[3] = {"QWERTYU", "ASDFGHJ", "ZXCVBNM"};
        return std::string(1, rows[PedalIndex(pedal)][letter]);
    }
    return std::string(1, "CDEFGAB"[letter]) + "fns"[PedalIndex(pedal)];
}

void DrawHarpDiagram(int (&pedals)[7], int staff, int measure, int fontSize, bool pedalFont) {
    const int def = TE.GetDy(AnsiString(HarpDiagramText(pedals, pedalFont)),
                             pedalFont ? kPedalFont : kTextFont, fontSize, 0, 0, 0, 0, 0);
    if (def == 0) return;
    EDTScoreExpression2009 diagram;
    InitScoreExp(diagram, short(def), 0, -170, short(staff), 0);
    AddExpressionAssignment(measure, diagram, MAKETAG('o', 't', 'D', 'Y'), TSameAssignment::Skip);
    SetMeasureFlag2(measure, MS2_HAS_EXPRESSIONS);
}

// Walks the measures in time order, carrying the pedal state from one to the next. Returns false
// without a region, on a bad measure number, on cancelling or on a double alteration; measures
// saved before such a stop stay changed.
bool MainLoop3(TMiscKernel& k) {
    if (!PSelRegion) return false;
    EREGION region = *PSelRegion;
    const int from = FromMeasure(k.data[5].str);
    // Checked against the document's last measure before the number is narrowed to int16_t below.
    // Zero passes and keeps the selection's own start.
    if (from < 0 || from > DocRegion->end.measure) {
        _AlertMessage(0, AnsiString("\"from measure\" must be a measure number of the document."),
                      AnsiString(eu16string(L"\"ab Takt\" muss eine Taktnummer des Dokuments sein.")), 0, 0);
        return false;
    }
    if (from > 0) {
        region.start.measure = int16_t(from);
        region.start.eduPosition = 0;
    }
    if (Option(k, 7) != 0) {
        region.end.measure = DocRegion->end.measure;
        region.end.eduPosition = DocRegion->end.eduPosition;
    }
    if (region.end.measure < region.start.measure) region.end = region.start;
    const bool diagram = Option(k, 4) != 0, respell = Option(k, 1) != 0, changes = Option(k, 2) != 0;
    // `pedals` is the setting at the current point of the walk; `first` keeps the earliest setting
    // of each letter, which is what the diagram shows.
    int pedals[7], first[7];
    std::fill(std::begin(pedals), std::end(pedals), kUnknown);
    std::fill(std::begin(first), std::end(first), kUnknown);
    int unknown = 7, diagramMeasure = 0;
    bool drawn = false, failed = false, doubleAlerted = false;
    const uint16_t list = region.start.staffList;
    // Records a setting without writing a marking. `unknown` drops only on a letter's first
    // setting, and the diagram is drawn once, when it reaches 0, so diagramMeasure must be set
    // before this runs.
    const auto settle = [&](int letter, int pedal, int staff) {
        if (pedals[letter] == kUnknown) {
            --unknown;
            if (first[letter] == kUnknown) first[letter] = pedal;
        }
        pedals[letter] = pedal;
        if (unknown == 0 && diagram && !drawn) {
            drawn = true;
            DrawHarpDiagram(first, staff, diagramMeasure, Option(k, 8), Option(k, 5) != 0);
        }
    };
    for (int m = region.start.measure; m <= DocRegion->end.measure && !failed; ++m) {
        // Past the selection the walk goes on only while the diagram still lacks a pedal.
        if (m > region.end.measure && !(diagram && unknown > 0)) break;
        // Cancelling is tested before this measure's frames are loaded, so there is nothing to
        // free on this return.
        if (k.massEdit && !FX_MassEditProgress(k.massEdit, 1, 0, m, -1, FX_VERSION)) return false;
        const int windowStart = m == region.start.measure ? region.start.eduPosition : 0;
        const int windowEnd = m == region.end.measure ? region.end.eduPosition : 0x7FFFFFFF;
        std::vector<EXTGF2005a*> frames;
        std::vector<TEntry> entries;
        for (int s = region.start.slot; s <= region.end.slot; ++s) {
            const int staff = FX_SlotToInst(int16_t(s), list, FX_VERSION);
            for (int layer = 0; layer < 4; ++layer) {
                if (int16_t(FX_GetShowLayer(int16_t(layer), FX_VERSION)) == 0) continue;
                EXTGF2005a* frame = FX_LoadTGF(list, int16_t(s), int16_t(m), int16_t(layer), 1, FX_VERSION);
                if (!frame) continue;
                // The entries collected below point into these frames, so the frames stay loaded
                // until the whole measure has been walked.
                frames.push_back(frame);
                for (int i = 0; i < frame->count; ++i)
                    entries.push_back({&frame->entries[i], staff, s, layer});
            }
        }
        std::sort(entries.begin(), entries.end(), EntryLessThan);
        bool changed = false;
        for (const TEntry& t : entries) {
            EXENTRY& e = *t.entry;
            // Notes after the selection only supply pedal settings for the diagram: they are
            // neither respelled nor marked. The measure test is needed because windowEnd is
            // unlimited in the later measures.
            const bool beyond = diagram && (e.elldur > windowEnd || m > region.end.measure);
            if (!beyond && (e.elldur < windowStart || e.elldur > windowEnd)) continue;
            // Set ahead of the note test, so a measure holding only rests can carry the diagram.
            if (diagramMeasure == 0) diagramMeasure = m;
            if (!(e.flags & EF_NOTE)) continue;
            const int key = FX_GetKeySig(int16_t(m), int16_t(t.staff), 0, nullptr, FX_VERSION);
            int markings = 0;
            for (int n = 0; n < NoteCount(e); ++n) {
                EXNOTE& note = e.notes[n];
                short alteration = 0;
                const int step = GetNormTCD(note, key, key, false, nullptr, &alteration);
                // Adding 140, a multiple of 7, keeps the remainder positive for steps below zero:
                // step -1 gives 139 % 7 = 6, which is B.
                const int letter = (step + 140) % 7;
                if (alteration >= 2 || alteration <= -2) {
                    // Once a run: the walk ends with this measure anyway.
                    if (!doubleAlerted)
                        _AlertMessage(0, AnsiString("No double sharps or flats please!"),
                                      AnsiString("Bitte keine Doppelkreuze oder Doppel-Bs!"), 0, 0);
                    // Only a flag is set, so the frames are still freed below; the measure loop
                    // then ends.
                    doubleAlerted = failed = true;
                    continue;
                }
                if (pedals[letter] == kUnknown || beyond) {
                    settle(letter, alteration, t.staff);
                    continue;
                }
                if (pedals[letter] == alteration) continue;
                // Works on a copy; the entry's note changes only if one of the two respellings
                // below is taken.
                const EXNOTE swapped = EnharmonicSwap(note, key);
                short swappedAlteration = 0;
                const int swappedLetter =
                    (GetNormTCD(swapped, key, key, false, nullptr, &swappedAlteration) + 140) % 7;
                // A respelling onto a double sharp or flat (a B natural in C sharp major becomes A
                // double sharp) has no pedal, and 2 is the undetermined mark: such a note keeps
                // its spelling and the pedal changes.
                const bool playable = swappedAlteration > -2 && swappedAlteration < 2;
                // The respelled letter has no setting yet, so it can take this one without a pedal
                // change, and it enters the diagram as that letter's first setting.
                if (respell && playable && pedals[swappedLetter] == kUnknown) {
                    note = swapped;
                    settle(swappedLetter, swappedAlteration, t.staff);
                    changed = true;
                    continue;
                }
                // With G natural and A flat set, a G sharp whose swap is A flat fits the A pedal
                // as it stands and needs no change.
                if (respell && playable && pedals[swappedLetter] == swappedAlteration) {
                    note = swapped;
                    changed = true;
                    continue;
                }
                // The pedal moves even when markings are off or no text definition is obtained, so
                // later notes are compared with the new setting.
                pedals[letter] = alteration;
                if (!changes) continue;
                const bool pedalFont = Option(k, 3) != 0;
                const int def = TE.GetDy(AnsiString(HarpChangeText(letter, alteration, pedalFont)),
                                         pedalFont ? kPedalFont : kTextFont, Option(k, 9), 0, 0, 0, 0, 0);
                if (def == 0) continue;
                EDTStaffExpression expr;
                expr.dynumber = uint16_t(def);
                expr.flags = 0x8000;
                bool mark = true;
                // Several changes on one entry are spaced 50 apart: the first at -200, the second
                // at -250.
                fx_addstaffexpression(m, t.staff, e.elldur, -200 - 50 * markings, int(e.entryNumber), expr,
                                      -Option(k, 9), mark, 0, TSameAssignment::Skip);
                ++markings;
                e.flags2 |= EF2_DYNAMICS;
                changed = true;
            }
        }
        for (EXTGF2005a* frame : frames) {
            // `changed` covers the whole measure, so one edit saves all its loaded frames, while
            // freeing happens either way.
            if (changed) {
                for (int i = 0; i < frame->count; ++i)
                    frame->entries[i].flags2 |= EF2_EXTRACTED;
                FX_SaveTGF(frame, FX_VERSION);
            }
            FX_FreeTGF(frame, FX_VERSION);
        }
    }
    if (failed) return false;
    // Reached when some letters never occurred. They are still 2 in `first` and come out flat; at
    // least one entry must have been met to give a measure.
    if (diagram && unknown > 0 && !drawn && diagramMeasure > 0)
        DrawHarpDiagram(first, FX_SlotToInst(region.end.slot, list, FX_VERSION), diagramMeasure, Option(k, 8),
                        Option(k, 5) != 0);
    return true;
}
