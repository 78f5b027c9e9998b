// Explode to Layers: the chords of layer 1 dealt out over layers and staves below.
#include "explodelayers.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "cleantgf.h"
#include "commandglobals.h"
#include "fxcalls.h"
#include "fxrecords.h"
#include "layeroptimization.h"
#include "mvmsgs.h"
#include "noteservices.h"
#include "restsjoining.h"
#include "tmisckernel.h"

namespace {

// Bounds both sides of Matrix as well as the voice count accepted in Run, so a rank or voice index
// that passed the checks stays inside the array.
constexpr int kMaxVoices = 40;
// Ten staves at the maximum of four layers make exactly 40 voices. With fewer layers per staff
// this limit is reached first: 11 voices at one layer each are refused.
constexpr int kMaxStaves = 10;

using Matrix = std::array<std::array<bool, kMaxVoices>, kMaxVoices>; // [rank][voice]

// Both ends are inclusive and are compared with the keys that KeyOf returns.
struct Range {
    int min = 0, max = 0;
};

// Run reads the options and checks them, then walks the selected measures. For each source entry,
// Measure has either Deal or ByRange fill `matrix`, and then writes one entry into every voice's
// frame from it. `matrix`, `lastRangeNotes` and `key` outlive a single entry: ByRange may keep the
// assignment that stands, even over a barline, while `key` must be set for the measure before any
// pitch is compared.
struct Explode {
    explicit Explode(TMiscKernel& kernel) : k(kernel) {}
    TMiscKernel& k;
    int perStaff = 2, voices = 2, extraVoice = 1, singles = 2;
    bool overwrite = true, join = true;
    AnsiString configuration;
    std::vector<Range> ranges;
    Matrix matrix{};
    // No chord has -1 notes, so the first call of ByRange cannot take the shortcut and has to work
    // out a matrix.
    int lastRangeNotes = -1;
    int key = 0;

    int Option(int item) const { return k.data[item - 1].val; }

    // Voices fill a staff's layers before moving to the next staff. With two per staff and the
    // source in slot 3, voices 0 and 1 go to slot 3 and voices 2 and 3 to slot 4 when overwriting;
    // otherwise everything lies one slot lower on the page, in 4 and 5.
    int SlotOf(int slot, int voice) const { return slot + voice / perStaff + 1 - (overwrite ? 1 : 0); }

    int KeyOf(const EXNOTE& n) const { return FX_NoteToMidi(&n, key, FX_VERSION); }

    bool Fits(int voice, int low, int high) const {
        return ranges[size_t(voice)].min <= low && high <= ranges[size_t(voice)].max;
    }

    // Ranks from the top: rank 0 is the highest note.
    static const EXNOTE& Rank(const EXENTRY& e, int rank) { return e.notes[NoteCount(e) - 1 - rank]; }

    // Deals the ranks to the voices from the top, one each, with the surplus going to `extraVoice`
    // (1-based). Five notes over three voices with extraVoice 2 give voice 0 rank 0, voice 1 ranks
    // 1 to 3 and voice 2 rank 4. With fewer notes than voices the last voices get none, and
    // Measure writes rests for them.
    void Deal(int notes) {
        matrix = Matrix{};
        const int extra = std::max(0, notes - voices);
        int r = 0;
        for (int v = 0; v < voices && r < notes; ++v) {
            matrix[size_t(r++)][size_t(v)] = true;
            if (v == extraVoice - 1)
                for (int x = 0; x < extra && r < notes; ++x)
                    matrix[size_t(r++)][size_t(v)] = true;
        }
    }

    // Tests the chord against the assignment already in `matrix`: each rank must lie in the range
    // of every voice it is given to.
    bool StillFits(const EXENTRY& e, int notes) const {
        for (int r = 0; r < notes; ++r) {
            const int note = KeyOf(Rank(e, r));
            for (int v = 0; v < voices; ++v)
                if (matrix[size_t(r)][size_t(v)] && !Fits(v, note, note)) return false;
        }
        return true;
    }

    // Looks for an assignment in which the ranges leave each rank exactly one voice. If the chord
    // alone is ambiguous, the entries after it are read too, since a rank's wider span of pitches
    // rules out more voices. Without such an assignment, the nearest range centre decides.
    void ByRange(const EXTGF2005a* frame, int i, const EXENTRY& e, int notes) {
        // Keeping a matrix that still fits holds the voices steady from chord to chord, instead of
        // choosing anew for each one.
        if (lastRangeNotes == notes && StillFits(e, notes)) return;
        lastRangeNotes = notes;
        std::array<int, EXENTRY_MAX_NOTES> high{}, low{}, sum{}, count{};
        bool accepted = false;
        // Each restart lowers `limit`, so the search ends even if no window is accepted.
        for (int limit = frame->count; limit >= 0 && !accepted;) {
            high.fill(0);
            low.fill(0x7F7F7F7F);
            sum.fill(0);
            count.fill(0);
            bool restart = false;
            // The entry itself is read whatever `limit` says, so each pass has at least one chord
            // to judge.
            for (int w = 0; i + w < frame->count && (w == 0 || i + w < limit); ++w) {
                // `e` stands in for the frame's own entry because Measure may have multiplied its
                // single note, which the frame does not show.
                const EXENTRY& other = w == 0 ? e : frame->entries[i + w];
                if (!(other.flags & EF_NOTE)) continue;
                // Ranks count from the top, so a larger chord adds only its highest notes and a
                // smaller one leaves the lower ranks as they were.
                const int ranks = std::min(NoteCount(other), notes);
                for (int r = 0; r < ranks; ++r) {
                    const int note = KeyOf(Rank(other, r));
                    high[size_t(r)] = std::max(high[size_t(r)], note);
                    low[size_t(r)] = std::min(low[size_t(r)], note);
                    sum[size_t(r)] += note;
                    ++count[size_t(r)];
                }
                // Built afresh after every chord: a span that has grown may no longer fit a voice
                // it fitted before.
                matrix = Matrix{};
                int fits = 0;
                bool unique = true;
                for (int r = 0; r < notes; ++r) {
                    int n = 0;
                    for (int v = 0; v < voices; ++v)
                        if (count[size_t(r)] && Fits(v, low[size_t(r)], high[size_t(r)])) {
                            matrix[size_t(r)][size_t(v)] = true;
                            ++n;
                        }
                    unique = unique && n <= 1;
                    fits += n;
                }
                // Some rank still fits several voices; a further chord may narrow the choice.
                if (!unique) continue;
                // No rank fits more than one voice here, so a total equal to `notes` means that
                // each has exactly one.
                if (fits == notes && PairsApart(notes)) {
                    accepted = true;
                } else {
                    // The next pass stops short of the failure. With i = 4 and a failure at w = 3,
                    // `limit` becomes 6 and only entries 4 and 5 are read. The sums of the last
                    // pass are the ones averaged below.
                    limit = i + w - 1 < limit ? i + w - 1 : limit - 1;
                    restart = true;
                }
                break;
            }
            if (!restart) break;
        }
        if (accepted) return;
        // The voice whose range centre lies nearest the rank's average, kept apart from its neighbours.
        std::array<int, EXENTRY_MAX_NOTES> choice{};
        for (int r = 0; r < notes; ++r) {
            const int average = count[size_t(r)] ? sum[size_t(r)] / count[size_t(r)] : KeyOf(Rank(e, r));
            int best = 0;
            for (int v = 1; v < voices; ++v) {
                auto distance = [&](int voice) {
                    return std::abs((ranges[size_t(voice)].min + ranges[size_t(voice)].max) / 2 - average);
                };
                // A tie stays with the earlier voice: for an average of 65, centres 70 and 60 are
                // equally far, and the voice with 70 keeps the rank.
                if (distance(v) < distance(best)) best = v;
            }
            choice[size_t(r)] = best;
        }
        // Neighbouring ranks that chose the same voice are spread. Choices 1, 1 become 0, 1
        // because the upper rank can move up; in 0, 1, 1 voice 0 is taken, so the lower rank moves
        // down and gives 0, 1, 2.
        for (int r = 0; r + 1 < notes; ++r) {
            const int v = choice[size_t(r)];
            if (choice[size_t(r + 1)] != v) continue;
            if (v >= 1 && (r == 0 || choice[size_t(r - 1)] != v - 1))
                choice[size_t(r)] = v - 1;
            else if (v + 1 < voices)
                choice[size_t(r + 1)] = v + 1;
            else
                _AlertMessage(0, AnsiString("Error"), AnsiString("Error"), 0, 0);
        }
        matrix = Matrix{};
        for (int r = 0; r < notes; ++r)
            matrix[size_t(r)][size_t(choice[size_t(r)])] = true;
    }

    // Two ranks of the chord in one voice would sound as one: such a window is refused.
    bool PairsApart(int notes) const {
        for (int r = 0; r < notes; ++r)
            for (int s = r + 1; s < notes; ++s)
                for (int v = 0; v < voices; ++v)
                    if (matrix[size_t(r)][size_t(v)] && matrix[size_t(s)][size_t(v)]) return false;
        return true;
    }

    // Returns false so that a caller can report and leave in one statement.
    bool Alert(const wchar_t* english, const wchar_t* german) {
        _AlertMessage(nullptr, english, german, 0, 0);
        return false;
    }

    bool Run();
    // One measure; false after an alert that ends the walk.
    bool Measure(int m, int slot, uint16_t list);
};

bool Explode::Run() {
    if (!PSelRegion) return false;
    perStaff = Option(1);
    voices = Option(2);
    overwrite = Option(3) != 0;
    configuration = k.data[3].str;
    extraVoice = Option(5);
    join = Option(6) != 0;
    singles = Option(7);
    // Must come before the staff count below, which divides by `perStaff`, and before `ranges` and
    // `matrix` are indexed by voice.
    if (perStaff < 1 || perStaff > 4 || voices < 2 || voices > kMaxVoices || extraVoice < 1 ||
        extraVoice > kMaxVoices || singles < 1 || singles > kMaxVoices)
        return Alert(L"The layers per staff must be 1 to 4, the voices 2 to 40.",
                     L"Ebenen pro System: 1 bis 4, Stimmen: 2 bis 40.");
    for (int item = 8; item <= 15; ++item)
        if (Option(item) <= 0) {
            const std::string text = k.data[item - 1].str.std_str();
            const std::wstring name(text.begin(), text.end());
            return Alert((L"\"" + name + L"\" is no pitch name.").c_str(),
                         (L"\"" + name + L"\" ist kein Tonname.").c_str());
        }
    // Rounded up: five voices at two per staff need three staves.
    const int staves = (voices + perStaff - 1) / perStaff;
    if (staves > kMaxStaves)
        return Alert(L"Can explode to a maximum of 10 staves", L"Kann nur auf max. 10 Systeme verteilen");
    const EREGION r = *PSelRegion;
    if (r.start.slot != r.end.slot)
        return Alert(L"Please select a region from exactly one staff",
                     L"Bitte markieren Sie einen Bereich aus genau einem System");
    ranges.clear();
    for (int v = 0; v < voices; ++v) {
        // Items 8 to 15 are four pairs of lowest and highest pitch, one per kind: kind 2 reads
        // items 12 and 13.
        const int kind = SATBOfs(v, configuration);
        ranges.push_back({Option(8 + 2 * kind), Option(9 + 2 * kind)});
    }
    for (int m = r.start.measure; m <= r.end.measure; ++m) {
        if (k.massEdit && !FX_MassEditProgress(k.massEdit, 1, 0, m, -1, FX_VERSION)) return false;
        if (!Measure(m, r.start.slot, r.start.staffList)) return false;
    }
    return true;
}

bool Explode::Measure(int m, int slot, uint16_t list) {
    key = int16_t(FX_GetKeySig(int16_t(m), 0, 0, nullptr, FX_VERSION));
    EXTGF2005a* source = FX_LoadTGF(list, int16_t(slot), int16_t(m), 0, 1, FX_VERSION);
    // An empty measure is no error: the walk goes on with the next one.
    if (!source || source->count == 0) {
        if (source) FX_FreeTGF(source, FX_VERSION);
        return true;
    }
    std::vector<EXTGF2005a*> frames(size_t(voices), nullptr);
    // Skips null frames, so it also serves when loading stops halfway through the voices.
    auto freeAll = [&] {
        for (EXTGF2005a* f : frames)
            if (f) FX_FreeTGF(f, FX_VERSION);
        FX_FreeTGF(source, FX_VERSION);
    };
    // All destinations are loaded before any is emptied or saved, so a missing staff ends the walk
    // with this measure still unwritten.
    for (int d = 0; d < voices; ++d) {
        const int destSlot = SlotOf(slot, d);
        if (FX_SlotToInst(int16_t(destSlot), list, FX_VERSION) == 0) {
            freeAll();
            return Alert(
                L"Cannot find destination staff - please check that enough empty staves are present to "
                L"match the option settings in the plug-in's dialog.",
                L"Kann Zielsystem nicht finden - stellen Sie sicher, dass genügend leere Systeme "
                L"vorhanden sind, deren Anzahl zu den Optionen im Dialogfenster passen muss.");
        }
        frames[size_t(d)] =
            FX_LoadTGF(list, int16_t(destSlot), int16_t(m), int16_t(d % perStaff), 1, FX_VERSION);
        if (!frames[size_t(d)]) {
            freeAll();
            return Alert(L"Cannot access destination staff", L"Kann Zielsystem nicht finden");
        }
    }
    // The source's tuplets, kept by entry index: with the source overwritten its entries are new.
    std::vector<std::vector<EDTTuplet2005>> tuplets(size_t(source->count));
    bool anyTuplet = false;
    for (int i = 0; i < source->count; ++i) {
        if (!(source->entries[i].flags & EF_TUPLET)) continue;
        anyTuplet = true;
        EDTTuplet2005 t;
        for (short inci = 0; fx_loadtuplet(int(source->entries[i].entryNumber), inci, t); ++inci)
            tuplets[size_t(i)].push_back(t);
    }
    for (EXTGF2005a* f : frames)
        if (f->count > 0) FX_DeleteEXENTRY_PreservingEnharmonics(f, 0, f->count);
    std::vector<bool> hasNote(size_t(voices), false);
    bool sourceHasNote = false;
    for (int i = 0; i < source->count; ++i) {
        // A copy, because a single note may be multiplied in it while `source` must stay as loaded
        // for ByRange.
        EXENTRY e = source->entries[i];
        const bool isNote = (e.flags & EF_NOTE) != 0;
        sourceHasNote = sourceHasNote || isNote;
        // With `singles` 3 the note becomes a chord of three equal notes, which is then dealt out
        // like any other: three of four voices play it and the fourth rests.
        if (isNote && NoteCount(e) == 1 && singles >= 2) {
            // An entry holds at most twelve notes.
            const int copies = std::min(singles, EXENTRY_MAX_NOTES);
            for (int c = 1; c < copies; ++c)
                e.notes[c] = e.notes[0];
            e.numNotes = int16_t(copies);
        }
        const int notes = isNote ? NoteCount(e) : 0;
        if (isNote) {
            // Ranges are used only if the configuration has a letter for every voice; a shorter
            // one falls back to dealing from the top.
            if (notes < voices && configuration.Length() >= voices)
                ByRange(source, i, e, notes);
            else
                Deal(notes);
        }
        // Every voice gets an entry of the same length for each source entry, as a note or a rest,
        // so the layers stay aligned and entry indexes match those in `tuplets`.
        for (int d = 0; d < voices; ++d) {
            EXTGF2005a* f = frames[size_t(d)];
            const int at = f->count;
            if (!FX_InsertEXENTRY(f, int16_t(at), 1, FX_VERSION)) continue;
            EXENTRY& out = f->entries[at];
            out = EXENTRY{};
            // The source's own layer, overwritten, keeps its entries' numbers and so what hangs on
            // them: lyrics, articulations and shapes attached to the notes, which a new number
            // would leave behind (the lyrics flag then claiming assignments the entry lacks).
            if (overwrite && d == 0) out.entryNumber = e.entryNumber;
            out.flags = e.flags & ~(EF_FREEZESTEM | EF_STEMDETAIL | EF_STEMUP);
            out.duration = e.duration;
            out.posi = e.posi;
            out.flags2 = e.flags2;
            out.elldur = e.elldur;
            out.actdur = e.actdur;
            int n = 0;
            for (int r = 0; isNote && r < notes && n < EXENTRY_MAX_NOTES; ++r)
                if (matrix[size_t(r)][size_t(d)]) out.notes[n++] = Rank(e, r);
            // The ranks run from the top; the entry holds its notes lowest first.
            std::reverse(out.notes, out.notes + n);
            out.numNotes = int16_t(n);
            // Reached for a source rest as well as for a voice that got no rank of the chord.
            if (n == 0)
                out.flags = (out.flags & ~EF_NOTE) | EF_RESTDEFAULT;
            else
                hasNote[size_t(d)] = true;
        }
    }
    for (int d = 0; d < voices; ++d) {
        EXTGF2005a* f = frames[size_t(d)];
        // With the source overwritten its own layer is saved even with rests only, or its chords
        // would stay beside the exploded notes.
        const bool sourceLayer = overwrite && d == 0 && sourceHasNote;
        if (!hasNote[size_t(d)] && !sourceLayer) continue;
        FX_SaveTGF(f, FX_VERSION);
        if (!anyTuplet) continue;
        // The first save numbered the entries the tuplets belong to.
        for (int i = 0; i < f->count && i < int(tuplets.size()); ++i)
            for (size_t inci = 0; inci < tuplets[size_t(i)].size(); ++inci)
                fx_savetuplet(int(f->entries[i].entryNumber), short(inci), tuplets[size_t(i)][inci]);
        // The host works out played durations when a frame is saved: again, now with the tuplets.
        FX_SaveTGF(f, FX_VERSION);
    }
    // The frames are released before JoinRests, which is given measure and slot and not these
    // frames, works on the saved measure.
    freeAll();
    if (join)
        for (int s = 0; s < (voices + perStaff - 1) / perStaff; ++s)
            JoinRests(m, SlotOf(slot, s * perStaff), 0, 0x7FFFFFFF);
    return true;
}

} // namespace

// The string is indexed from 1, hence `voice + 1`: in "SATB" voice 2 reads the third letter, T,
// and returns 2, while voice 4 is past the end and returns 1.
int SATBOfs(int voice, const AnsiString& configuration) {
    if (voice < 0 || voice + 1 > configuration.Length()) return 1;
    switch (configuration[voice + 1]) {
    case 'S':
        return 0;
    case 'A':
        return 1;
    case 'T':
        return 2;
    case 'B':
        return 3;
    default:
        return 1;
    }
}

bool ExplodeToLayers(TMiscKernel& k) {
    // A new object for each call, so no matrix or note count carries over from an earlier run.
    Explode run(k);
    return run.Run();
}
