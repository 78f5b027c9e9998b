// Add Cue Notes: copies of the source layer's entries in the destination staves' target layer.
#include "cuenotes.h"

#include <algorithm>
#include <cstring>

#include "cleantgf.h"
#include "commandglobals.h"
#include "createtextexpression.h"
#include "eu16string.h"
#include "hostyear.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "instname.h"
#include "layeroptimization.h"
#include "mvmsgs.h"
#include "padrests.h"
#include "pdk_records_entries.h"
#include "pdk_records_expressions.h"
#include "pdk_records_smartshapes.h"
#include "recordhelpers.h"
#include "selregion.h"
#include "smartshapes.h"
#include "staffpositions.h"
#include "tiefreeze.h"
#include "tmisckernel.h"

namespace {

// Upper bound for each measure of the stretch but the last: every entry whose elapsed duration
// lies below it is copied, so those measures run to their end.
constexpr int kStretchEnd = 0x7FFFFF9B;
constexpr EXTAG kEntrySize = MAKETAG('e', 'd', 'A', 'S');
constexpr EXTAG kArticulation = MAKETAG('e', 'd', 'I', 'M');
constexpr EXTAG kAccidentalMods = MAKETAG('E', 2, 'A', 'h');
constexpr EXTAG kTieStart = MAKETAG('E', 3, 'T', 's');
constexpr EXTAG kTieEnd = MAKETAG('E', 3, 'T', 'e');
constexpr EXTAG kChord = MAKETAG('S', 'D', 'C', 'h');
constexpr int kMaxInci = 1000; // a bound on numbered runs, far above any real count

// The host's mass edit of the run with its cancel.
struct CProgress {
    // Doubles as the argument that tells FX_EndMassEdit in the destructor whether the run was
    // cancelled, so it has to keep its value until then.
    int16_t cancelled = 0;
    FXMassEditHandle handle{};
    explicit CProgress(int steps) { handle = FX_StartMassEdit(nullptr, steps, FX_VERSION); }
    ~CProgress() { FX_EndMassEdit(handle, cancelled, FX_VERSION); }
    CProgress(const CProgress&) = delete;
    CProgress& operator=(const CProgress&) = delete;
    bool Canceled() const { return cancelled != 0; }
    // Once a cancel is seen the host is not asked again, and each later call returns false at
    // once. Mind the order: b and c change places on the way to the host, so CheckProgress(0, m,
    // slot, -1) hands it 0, slot, m, -1.
    bool CheckProgress(int a, int b, int c, int d) {
        if (!cancelled && FX_MassEditProgress(handle, a, c, b, d, FX_VERSION) == 0) cancelled = 1;
        return !cancelled;
    }
};

uint16_t ListOf(const EREGION& r) {
    return r.start.staffList;
}

// Slots here are 1-based and counted in the document region's staff list, layers are 0-based. The
// caller owns the frame and has to give it back with Free; the result may be null.
EXTGF2005a* LoadFrame(int slot, int measure, int layer) {
    return FX_LoadTGF(ListOf(*DocRegion), int16_t(slot), int16_t(measure), int16_t(layer), 0, FX_VERSION);
}

// Nulls the caller's pointer as well, so a second Free does nothing and a later null test tells
// whether a frame is still held.
void Free(EXTGF2005a*& frame) {
    if (frame) FX_FreeTGF(frame, FX_VERSION);
    frame = nullptr;
}

int StaffOfSlot(int slot) {
    return FX_SlotToInst(int16_t(slot), ListOf(*DocRegion), FX_VERSION);
}

// Copies the numbered run of records of one kind from one entry to another; true when any was.
bool CopyEntryDetail(unsigned int tag, int from, int to, int size, bool resetAccidental = false) {
    // Reads numbers 0, 1, 2 and so on until the first that fails to load, so records behind a gap
    // are not copied. The size must not exceed the 32 bytes of the buffer. With resetAccidental,
    // bytes 6 and 7 of each record are zeroed before it is written.
    bool any = false;
    for (int inci = 0; inci < kMaxInci; ++inci) {
        uint8_t buffer[32] = {};
        if (!fx_loadentrydetail(tag, from, inci, buffer, size)) break;
        if (resetAccidental) std::memset(buffer + 6, 0, 2);
        int created = -1;
        if (fx_createentrydetail(tag, unsigned(to), created, buffer, size, FX_VERSION)) any = true;
    }
    return any;
}

// The assignments are read before any copy is made: the copies join the numbered run being read.
void CopyExpressions(int measure, int fromStaff, int toStaff, int layerCode) {
    std::vector<EDTScoreExpression2009> found;
    for (int inci = 0; inci < kMaxInci; ++inci) {
        EDTScoreExpression2009 a{};
        if (!fx_loadscoreexpression2009(short(measure), short(inci), a)) break;
        found.push_back(a);
    }
    for (EDTScoreExpression2009 a : found) {
        // The record is edited as 16-bit words: word 4 is compared with the staff, and the low
        // three bits of word 5 take the layer code while its other bits stay. memcpy moves the
        // words out and back without aliasing the struct.
        uint16_t words[12];
        std::memcpy(words, &a, sizeof words);
        if (words[4] != uint16_t(fromStaff)) continue;
        words[4] = uint16_t(toStaff);
        words[5] = uint16_t((words[5] & ~7u) | unsigned(layerCode & 7));
        std::memcpy(&a, words, sizeof words);
        AddExpressionAssignment(measure, a);
    }
}

void Copy2010Chords(int fromStaff, int toStaff, int first, int last) {
    // On one and the same staff each copy would join the run being read, and every chord would be
    // doubled again and again up to kMaxInci.
    if (fromStaff == toStaff) return;
    for (int m = first; m <= last; ++m)
        for (int inci = 0; inci < kMaxInci; ++inci) {
            uint8_t chord[30] = {};
            if (!fx_loaddetail(kChord, fromStaff, m, chord, sizeof chord, inci)) break;
            int created = -1, staff = toStaff, measure = m;
            fx_createdetail(kChord, staff, measure, chord, sizeof chord, created);
        }
}

// The label's definition: found among the definitions before the first gap, else made.
int CueCreateTextExpression(const char* text, int category, uint16_t fontWord, uint16_t effects) {
    // Line feeds are dropped and carriage returns become spaces, so a name broken over two lines
    // gives a one-line label: "Horn", CR, LF, "in F" becomes "Horn in F". The closing 0 ends the
    // text for the two expression calls.
    eu16string label = AnsiToeu16string(AnsiString(text));
    std::vector<unsigned short> units;
    for (size_t i = 0; i < label.size(); ++i) {
        const unsigned short u = label.data()[i];
        if (u == 10) continue;
        units.push_back(u == 13 ? ' ' : u);
    }
    units.push_back(0);
    // The category plays no part in the search: a matching definition is reused as it is, and the
    // category counts just for one made here.
    if (const uint16_t found = FindTextExpression(units.data(), fontWord, effects, 0, false, true))
        return found;
    return CreateTextExpression(units.data(), fontWord, effects, 0, false, false, true, uint16_t(category));
}

// Attaches the cue name to a copied entry. The entry must come from a frame loaded after saving,
// since its number and elapsed duration go into the assignment. The 0-based layer is passed on as
// 1-based.
void AddNameLabel(const char* label, int category, int staff, int measure, const EXENTRY& entry, int layer) {
    uint16_t font[3] = {};
    int def;
    if (fx_loadglobal(MAKETAG('p', 'f', 'd', 'f'), 15, font, sizeof font)) {
        // A quarter larger than the stored font size, the added part cut to a whole number: 12
        // gives 15, 10 gives 12. The size then goes into the high byte of the font word and the
        // font number into the low byte.
        const int size = font[1] + int(font[1] * 0.25);
        def = CueCreateTextExpression(label, category, uint16_t((size << 8) | (font[0] & 0xFF)), font[2]);
    } else {
        const eu16string times(L"Times");
        std::vector<uint16_t> name(times.data(), times.data() + times.size());
        name.push_back(0);
        const int number = FX_FontNameToNum_UTF16(name.data(), FX_VERSION);
        def = CueCreateTextExpression(label, category, uint16_t((16 << 8) | (number & 0xFF)), 64);
    }
    // No definition could be found or made, so the cue stays without a label.
    if (def == 0) return;
    EDTStaffExpression expr;
    expr.dynumber = uint16_t(def);
    expr.flags = 0x8000;
    bool mark = true;
    fx_addstaffexpression(measure, staff, entry.elldur, 40, int(entry.entryNumber), expr, -15, mark,
                          layer + 1);
}

// State shared by the steps for one destination. FillInRests has to come first, then FillInNotes,
// which fills the entry lists and the shape list in r, and last CopySmartShapes, which reads them.
// first, last, startEdu and endEdu describe the source stretch and stay the same for all
// destinations.
struct Run {
    CueNotesData& r;
    CProgress& progress;
    int category;
    int sourceStaff;
    int first, last, startEdu, endEdu;
    // Counts from 1, while AddCueNotes indexes the same list from 0: Option(5) here is k.data[4]
    // there.
    int Option(int k) const { return (*r.options)[k - 1].val; }

    // Copies source entry i into the destination frame at index i; the largest tuplet count on it,
    // -1 when the copy could not be reloaded.
    int CopyEntryForCue(EXTGF2005a*& dest, const EXTGF2005a& source, int i, int slot, int measure, int layer,
                        bool hide, bool placeholder) {
        const EXENTRY& from = source.entries[i];
        // Entries 0 to i-1 must have been inserted already. FillInNotes ensures this by emptying
        // the frame and copying every source entry in turn, hidden ones too, so that source and
        // copy share the same index.
        FX_InsertEXENTRY(dest, int16_t(i), 1, FX_VERSION);
        if (dest->count > i) {
            dest->entries[i] = from;
            // The copy must not keep the source's entry number. With 0 it is saved as a new entry,
            // and the frame is loaded again to learn the number it got; all details below hang on
            // that number.
            dest->entries[i].entryNumber = 0;
        }
        FX_SaveTGF(dest, FX_VERSION);
        Free(dest);
        dest = LoadFrame(slot, measure, layer);
        // dest may now be null or too short. The caller stops copying this measure on -1 and tests
        // dest before using it.
        if (!dest || dest->count <= i) {
            _AlertMessage(0, AnsiString(eu16string(L"There was a problem creating the cue notes")),
                          AnsiString(eu16string(L"Fehler beim Erstellen der Stichnoten")), 0, 0);
            return -1;
        }
        EXENTRY& copy = dest->entries[i];
        const unsigned int number = copy.entryNumber;
        // Without the note flag the entry is a rest of the same duration, which keeps the copies
        // after it at their place in the measure.
        if (hide) copy.flags &= ~EF_NOTE;
        if (placeholder) copy.flags |= EF_PLACEHOLDER;
        // 1 freezes the stem up and 2 freezes it down; with other values the copy keeps the stem
        // flags of the source.
        if (Option(4) == 1) copy.flags |= EF_FREEZESTEM | EF_STEMUP;
        if (Option(4) == 2) copy.flags = (copy.flags | EF_FREEZESTEM) & ~EF_STEMUP;
        // The copy owns only the details made for it below.
        copy.flags &= ~(EF_TUPLET | EF_ARTIC | EF_SECBEAM | EF_STEMDETAIL | EF_ENTRYDETAIL | EF_TIEALTER |
                        EF_NOTEDETAIL | EF_LYRIC);
        // Cleared although the source may carry shapes: MarkShapes sets it again once a copied
        // shape really is attached to this entry.
        copy.flags2 &= uint16_t(~EF2_SMARTMARKS);
        // Nested tuplets can start on one entry, so the largest count is kept. FillInNotes uses it
        // as the number of entries the tuplet may span. The flag returns as soon as one tuplet
        // record has been created.
        int tuplets = 0;
        if (from.flags & EF_TUPLET)
            for (short inci = 0; inci < kMaxInci; ++inci) {
                EDTTuplet2005 t{};
                if (!fx_loadtuplet(int(from.entryNumber), inci, t)) break;
                short created = -1;
                if (fx_createtuplet(int(number), created, t)) {
                    copy.flags |= EF_TUPLET;
                    tuplets = std::max<int>(tuplets, t.symbolicNum);
                }
            }
        // These four lists run in parallel: index i describes the same copy in each, and
        // ReplaceEntry and MarkShapes rely on that. The unary plus makes a plain value, so
        // push_back binds no reference to a field of the host's struct.
        r.measures.push_back(+dest->measure);
        r.sources.push_back(+from.entryNumber);
        r.copies.push_back(number);
        r.outside.push_back(hide);
        // Above 0 the copy gets tie records of its own, with 1 and the other values choosing
        // between the two directions of FreezeTies. At 0 the source's tie records are copied
        // further down instead, so the two ways never meet on one entry.
        if (Option(5) > 0) {
            copy.flags |= EF_TIEALTER;
            for (int n = 0; n < NoteCount(copy); ++n)
                for (unsigned int tag : {kTieStart, kTieEnd})
                    FreezeTies(tag, int(number), copy.notes[n].noteID, Option(5) == 1);
        }
        const int src = int(from.entryNumber), dst = int(number);
        // Copies the records belonging to one entry flag and sets the flag on the copy just when
        // at least one record arrived, so that it never announces details that are not there.
        const auto detail = [&](uint32_t flag, bool wanted, std::initializer_list<unsigned int> tags,
                                int size, bool reset = false) {
            if (!(from.flags & flag) || !wanted) return;
            bool any = false;
            // The copy call stands left of the ||. With any on the left, success with the first
            // tag would skip all the remaining ones.
            for (unsigned int tag : tags)
                any = CopyEntryDetail(tag, src, dst, size, reset) || any;
            if (any) copy.flags |= flag;
        };
        // Hidden placeholder copies too: their lyrics and details stay with the rhythm they keep.
        detail(EF_ARTIC, r.articulations, {kArticulation}, 12);
        detail(EF_SECBEAM, true, {MAKETAG('e', 'd', 's', 'B')}, 10);
        detail(EF_STEMDETAIL, true,
               {MAKETAG('e', 'd', 'S', 'T'), MAKETAG('e', 'd', 'S', 't'), MAKETAG('e', 'd', 'B', 'L'),
                MAKETAG('e', 'd', 'B', 'H'), MAKETAG('e', 'd', 'b', 'L'), MAKETAG('e', 'd', 'b', 'H'),
                MAKETAG('e', 'd', 'S', 'U'), MAKETAG('e', 'd', 's', 'l')},
               10);
        detail(EF_ENTRYDETAIL, true, {MAKETAG('e', 'd', 'D', 'E'), MAKETAG('e', 'd', 'U', 'E')}, 10);
        detail(EF_TIEALTER, Option(5) == 0, {kTieStart, kTieEnd}, 10);
        detail(EF_NOTEDETAIL, true, {kAccidentalMods}, 20, r.resetAccidentals);
        detail(EF_LYRIC, r.lyrics,
               {MAKETAG('S', 'd', 'v', 'E'), MAKETAG('S', 'd', 's', 'E'), MAKETAG('S', 'd', 'c', 'H')}, 20);
        // A shape on an entry outside the stretch lies outside the selection: it would be drawn to
        // a hidden placeholder rest.
        if (!hide && (from.flags2 & EF2_SMARTMARKS) && r.noteShapes)
            for (int inci = 0; inci < kMaxInci; ++inci) {
                EDTSmartShapeEntMarkNative mark;
                if (!fx_loadentrydetail(ed_smartshapeentmark, src, inci, &mark, sizeof mark)) break;
                // A shape can be marked on more than one entry, such as its start and its end;
                // listing its number once keeps it from being copied twice.
                if (std::find(r.shapes.begin(), r.shapes.end(), mark.shapeNum) == r.shapes.end())
                    r.shapes.push_back(+mark.shapeNum);
            }
        return tuplets;
    }

    // Pads the first layer (0) of the destination with rests, whatever the target layer is, up to
    // the full measure. With a target layer of 0 these rests are removed again by FillInNotes in
    // each measure where it has notes to copy.
    void FillInRests(int slot) {
        const bool stemsUp = Option(4) == 1;
        // When clefs are to be copied, the rests are placed by the source staff, because the
        // destination gets those clefs later, in FillInNotes.
        const int clefStaff = r.clefs ? sourceStaff : -1;
        for (int m = first; m <= last; ++m) {
            EXTGF2005a* frame = LoadFrame(slot, m, 0);
            if (!frame) continue;
            // The part of the measure not yet filled: a measure of 4096 EDU holding 1024 EDU of
            // entries leaves 3072 to pad. An empty frame counts as 0 without asking the host; a
            // full one gives 0 and gets no rests.
            const int length = SafeGetMeasureDuration(short(frame->staff), short(m)) -
                               (frame->count == 0 ? 0 : FX_GetTGFDuration(frame, FX_VERSION));
            if (length > 0)
                PadRests(frame, length, frame->count, 0, frame->count == 0 ? 1 : 0, 8192, true, 1024, stemsUp,
                         clefStaff < 0 ? frame->staff : clefStaff);
            FX_SaveTGF(frame, FX_VERSION);
            Free(frame);
        }
    }

    // labelled belongs to the caller and starts false for each destination, so the name appears
    // once per staff, at the first copied entry inside the stretch.
    void FillInNotes(int slot, bool& labelled) {
        const int destStaff = StaffOfSlot(slot);
        // Clefs, measure shapes and chords are taken for the whole measures first to last, not
        // clipped to the start and end positions of the selection.
        if (r.clefs) CopyClefs(sourceStaff, destStaff, first, last);
        if (r.measureShapes) CopyMASmartShapes(sourceStaff, destStaff, first, last);
        if (r.chords && HostYear >= 2010) Copy2010Chords(sourceStaff, destStaff, first, last);
        // The source slot is counted in the selection's staff list, while slot is counted in the
        // document region's. Loading one with the other's list could hit a different staff.
        const int sourceSlot = PSelRegion->start.slot;
        const uint16_t sourceList = ListOf(*PSelRegion);
        for (int m = first; m <= last && !progress.Canceled(); ++m) {
            if (!progress.CheckProgress(0, m, slot, -1)) break;
            // With a selection from 1024 EDU in measure 3 to 2048 EDU in measure 5, measure 3 is
            // taken from 1024 on, measure 4 whole and measure 5 from 0 up to 2048.
            const int from = m == first ? startEdu : 0;
            const int to = m == last ? endEdu : kStretchEnd;
            EXTGF2005a* source =
                FX_LoadTGF(sourceList, int16_t(sourceSlot), int16_t(m), r.sourceLayer, 0, FX_VERSION);
            // Nothing to copy in this measure, so the destination keeps the rests that FillInRests
            // may have put there.
            if (!source || source->count == 0) {
                Free(source);
                continue;
            }
            EXTGF2005a* dest = LoadFrame(slot, m, r.targetLayer);
            if (!dest) {
                Free(source);
                continue;
            }
            // The target layer was empty when the run was checked, but FillInRests may have padded
            // it since. Those rests have to go, or the copies would be inserted in front of them
            // and overfill the measure.
            if (dest->count > 0) FX_DeleteEXENTRY_PreservingEnharmonics(dest, 0, dest->count);
            // The entry's start decides, and the end is exclusive: a note starting just before
            // `to` is copied in full even if it sounds beyond it, one starting exactly at `to` is
            // not.
            const auto inside = [&](int k) {
                const int edu = source->entries[k].elldur;
                return edu >= from && edu < to;
            };
            // Entries still to come of a tuplet that touches the stretch, counted down once per
            // entry. While it is above 0, hidden entries lose their placeholder flag.
            int n = 0;
            for (int i = 0; i < source->count; ++i) {
                if (inside(i)) {
                    const int t = CopyEntryForCue(dest, *source, i, slot, m, r.targetLayer, false, false);
                    if (t < 0) break;
                    if (t > 0) n = t;
                    // dest was loaded anew by CopyEntryForCue, so entry i already carries its
                    // final number for the label to attach to.
                    if (!labelled && r.label[0]) {
                        labelled = true;
                        AddNameLabel(r.label, category, destStaff, m, dest->entries[i], dest->hostLayer);
                    }
                } else {
                    const int t = CopyEntryForCue(dest, *source, i, slot, m, r.targetLayer, true, true);
                    if (t < 0) break;
                    // A hidden entry that starts a tuplet looks ahead over its members. With a
                    // triplet at index 0 (t = 3) and the stretch starting at index 1, k = 1 is
                    // inside and n becomes 3: entry 0 stays an ordinary rest, and n falls to 2, 1
                    // and 0 over the triplet.
                    for (int k = i + 1; k < std::min<int>(source->count, i + t); ++k)
                        if (inside(k)) n = t;
                    if (n > 0) dest->entries[i].flags &= ~EF_PLACEHOLDER;
                }
                if (n > 0) --n;
            }
            // dest is null when the last reload failed. Otherwise this save stores the flags set
            // since the last insertion, as CopyEntryForCue saves before it changes them. The layer
            // is read first because Free drops the frame.
            if (dest) {
                const int destLayer = dest->hostLayer;
                FX_SaveTGF(dest, FX_VERSION);
                Free(dest);
                if (r.expressions) CopyExpressions(m, source->staff, destStaff, destLayer + 1);
            }
            Free(source);
            // Loaded just to learn the entry numbers: the sizes live in detail records of their
            // own, so this frame is freed without saving. All entries get the size, hidden ones
            // included.
            dest = LoadFrame(slot, m, r.targetLayer);
            if (!dest) continue;
            for (int i = 0; i < dest->count; ++i) {
                uint16_t size[5] = {};
                const int entry = int(dest->entries[i].entryNumber);
                // An existing record is changed in place, which keeps its other words and avoids a
                // second size record for the entry. A new one starts with all other words 0.
                if (fx_loadentrydetail(kEntrySize, entry, 0, size, sizeof size)) {
                    size[1] = uint16_t(r.size);
                    fx_saveentrydetail(kEntrySize, entry, 0, size, sizeof size);
                } else {
                    size[1] = uint16_t(r.size);
                    int created = -1;
                    fx_createentrydetail(kEntrySize, unsigned(entry), created, size, sizeof size, FX_VERSION);
                }
            }
            Free(dest);
        }
    }

    // Needs the lists FillInNotes left for this same destination: r.shapes names the shapes, and
    // r.sources and r.copies turn their end entries into the copied ones.
    void CopySmartShapes(int slot) {
        const int destStaff = StaffOfSlot(slot);
        for (int number : r.shapes) {
            EDTOldSmartShape shape{};
            if (!fx_loadsmartshape(number, shape)) continue;
            SSENDPT& start = shape.termSeg1.endPt;
            SSENDPT& end = shape.termSeg2.endPt;
            if (start.inst != sourceStaff) continue;
            // Both ends are looked up in local variables first, so the shape is altered just when
            // both were found.
            unsigned int startEntry = start.position, endEntry = end.position;
            // A shape whose either end was not copied stays with the source only.
            if (!ReplaceEntry(&r, startEntry) || !ReplaceEntry(&r, endEntry)) continue;
            start.inst = end.inst = int16_t(destStaff);
            start.position = startEntry;
            end.position = endEntry;
            int created = 65535; // the host picks the number
            if (!fx_createsmartshape(created, shape)) continue;
            // The shape needs a mark in every measure it touches. The measures between its ends
            // also need a center shape each: from measure 2 to 5 these are 3 and 4, and the key
            // returned for each goes into that measure's mark.
            for (int m = start.meas; m <= end.meas; ++m) {
                EDTSmartShapeMeasMarkNative mark;
                mark.shapeNum = uint16_t(created);
                if (m != start.meas && m != end.meas) {
                    EDTCenterShapeNative center{};
                    unsigned int key = 0;
                    int inci = 0;
                    if (fx_createdetail(dt_centershape, created, key, &center, sizeof center, inci))
                        mark.centerShapeNum = uint16_t(key);
                }
                int cmper = m, inci = -1;
                fx_createother(ot_smartshapemeasmark, cmper, inci, &mark, sizeof mark);
            }
            // The entry's flag follows the mark: it is set just when the mark was created, so no
            // entry claims a shape it does not have.
            for (unsigned int entry : {startEntry, endEntry})
                if (CreateEntryMark(entry, created)) MarkShapes(slot, entry);
        }
    }

    // The copy now carries a shape's mark: its smart-shape flag tells the tools that walk entries
    // (another cue, Shift, New Spacing, Process Parts) to look for it.
    void MarkShapes(int slot, unsigned int copy) {
        // The position in r.copies gives the measure in r.measures, so one frame is loaded instead
        // of searching the whole stretch. An entry unknown to the lists is left alone.
        const auto at = std::find(r.copies.begin(), r.copies.end(), copy);
        if (at == r.copies.end() || size_t(at - r.copies.begin()) >= r.measures.size()) return;
        EXTGF2005a* frame = LoadFrame(slot, r.measures[size_t(at - r.copies.begin())], r.targetLayer);
        if (!frame) return;
        // The frame is saved when the flag is newly set; an entry that already has it, say from an
        // earlier shape, costs no write.
        for (int i = 0; i < frame->count; ++i)
            if (frame->entries[i].entryNumber == copy && !(frame->entries[i].flags2 & EF2_SMARTMARKS)) {
                frame->entries[i].flags2 |= EF2_SMARTMARKS;
                FX_SaveTGF(frame, FX_VERSION);
                break;
            }
        Free(frame);
    }
};

// Whether every destination's target layer is empty over the selected measures.
bool TargetLayersEmpty(const CueNotesData& r, int first, int last) {
    for (int d = 0; d < r.count; ++d)
        for (int m = first; m <= last; ++m) {
            // Destinations are stored 0-based and LoadFrame counts from 1. A frame that does not
            // load counts as empty, and the frame is freed before the early return.
            EXTGF2005a* frame = LoadFrame(r.slots[d] + 1, m, r.targetLayer);
            const bool used = frame && frame->count > 0;
            Free(frame);
            if (used) return false;
        }
    return true;
}

} // namespace

// Takes a 0-based slot. False means the table is full and the slot was not stored; AddCueNotes
// stops adding at that point.
bool CueNotesData::AddDestination(int slot) {
    if (count >= kCueDestinations) return false;
    slots[count++] = slot;
    return true;
}

// Swaps a source entry's number for that of its copy. On false the number is unchanged: either the
// entry was not copied, or its copy lies outside the stretch and is a hidden rest that no shape
// should be tied to.
bool ReplaceEntry(CueNotesData* record, unsigned int& entry) {
    for (size_t i = 0; i < record->sources.size() && i < record->copies.size(); ++i)
        if (record->sources[i] == entry) {
            if (i < record->outside.size() && record->outside[i]) return false;
            entry = record->copies[i];
            return true;
        }
    return false;
}

// Returns false when a target layer holds entries, before anything is written. A run the user
// cancels still returns true; the cancel reaches the host through progress, whose destructor ends
// the mass edit after the last step.
bool CreateCueNotes(CueNotesData* record) {
    CueNotesData& r = *record;
    const EREGION& sel = *PSelRegion;
    const int first = sel.start.measure, last = sel.end.measure;
    // The refusal promises an untouched document, so it comes before the category is made.
    if (!TargetLayersEmpty(r, first, last)) {
        _AlertMessage(
            0,
            AnsiString(eu16string(
                L"Cue notes can only be entered in an empty layer.  Please select a layer with no entries!")),
            AnsiString(eu16string(L"Stichnoten können nur in eine leere Ebene eingefügt werden. Bitte geben "
                                  L"Sie im Dialogfenster eine Ebene an, die keine Einträge enthält!")),
            0, 0);
        return false;
    }
    const int category = FindOrCreateMarkingCategory(L"Cues", L"Cue", L"cue", L"CUE", L"Stich");
    // One step per destination and measure: three staves over measures 5 to 8 make 12.
    CProgress progress(r.count * (last - first + 1));
    const int sourceStaff = FX_SlotToInst(sel.start.slot, ListOf(sel), FX_VERSION);
    Run run{r, progress, category, sourceStaff, first, last, sel.start.eduPosition, sel.end.eduPosition};
    for (int d = 0; d < r.count && !progress.Canceled(); ++d) {
        // The lists describe one destination at a time. Left over from the staff before, they
        // would make ReplaceEntry find that staff's copies first and tie the new shapes to the
        // wrong entries.
        r.measures.clear();
        r.sources.clear();
        r.copies.clear();
        r.outside.clear();
        r.shapes.clear();
        const int slot = r.slots[d] + 1;
        bool labelled = false;
        run.FillInRests(slot);
        run.FillInNotes(slot, labelled);
        run.CopySmartShapes(slot);
    }
    return true;
}

// Takes the transposition key out of a staff name. A key written in the name itself (" in Bb")
// goes first; otherwise the key is learned from the full name and looked for at the end, the start
// and the middle of the given name, in that order. A name without it comes back unchanged.
std::string CueLabel(const std::string& fullName, const std::string& given, bool removeKey) {
    std::string name = given;
    if (!removeKey) return name;
    const size_t p = name.find(" in ");
    if (p != std::string::npos) {
        const std::string u = name.substr(p + 4, 50);
        // What follows the key is kept: in "Clarinet in Bb 1" p is 8 and q is 2, so six characters
        // from 8 on go and "Clarinet 1" remains. With nothing after the key, the name ends at p.
        const size_t q = u.find(' ');
        if (q == std::string::npos)
            name.erase(p);
        else
            name.erase(p, q + 4);
        return name;
    }
    const size_t k = fullName.find(" in ");
    if (k == std::string::npos) return name;
    // The key is the single word after " in ": "Clarinet in Bb 1" gives "Bb". find returning npos
    // leaves the whole rest as the key.
    std::string t = fullName.substr(k + 4, 20);
    t = t.substr(0, t.find(' '));
    if (t.empty()) return name;
    // The size test leaves room for a separator and at least one character before it. Requiring a
    // space or a period in front keeps a word that merely ends in the key's letters whole. The
    // separator stays: "Cl.Bb" becomes "Cl.".
    if (name.size() > t.size() + 1) {
        const size_t e = name.size() - t.size(); // 0-based start of the key at the end
        if (name.compare(e, std::string::npos, t) == 0 && (name[e - 1] == ' ' || name[e - 1] == '.'))
            return name.substr(0, e);
    }
    // Key in front: "Bb Cl." becomes "Cl.".
    if (name.rfind(t + " ", 0) == 0) return name.substr(t.size() + 1, 40);
    // Key in the middle, after a space or a period. Erasing from p2 + 1 keeps the character before
    // the key and drops the space after it: "Cl. Bb 1" becomes "Cl. 1".
    size_t p2 = name.find(" " + t + " ");
    if (p2 == std::string::npos) p2 = name.find("." + t + " ");
    if (p2 != std::string::npos) name.erase(p2 + 1, t.size() + 1);
    return name;
}

bool AddCueNotes(TMiscKernel& k) {
    EREGION* region = SelRegion(false, 0);
    if (!region) return false;
    // The copying reads one source slot, so a selection over several staves is refused before
    // anything is set up.
    if (region->start.slot != region->end.slot) {
        _AlertMessage(0, AnsiString(eu16string(L"Please select one staff as source for the the cue notes")),
                      AnsiString(eu16string(L"Bitte markieren Sie ein System als Quelle für die Zielnoten")),
                      0, 0);
        return false;
    }
    const int slot = region->start.slot;
    std::string name = k.data[8].str.std_str();
    std::string fullName;
    // Slots count from 1 and the instrument list from 0. Without a matching instrument fullName
    // stays empty, and with no typed name either the label is empty and FillInNotes adds none.
    if (k.instruments && slot >= 1 && slot <= k.instruments->Size())
        fullName = eu16stringToAnsiString(k.instruments->staves[size_t(slot - 1)].name).std_str();
    // A typed cue name is the label as typed; only the staff's own name loses its key.
    if (name.empty() && !fullName.empty()) {
        if (k.data[6].val == 0) {
            name = fullName;
        } else {
            const char* abbreviated =
                fx_getabbrevinstname(FX_SlotToInst(int16_t(slot), ListOf(*region), FX_VERSION));
            name = abbreviated ? abbreviated : "";
        }
        name = CueLabel(fullName, name, k.data[7].val != 0);
    }
    CueNotesData r;
    r.size = int16_t(k.data[5].val);
    // The page counts layers from 1, the frames from 0. The clamp keeps odd values usable: 0
    // becomes layer 0 and 5 becomes layer 3.
    r.targetLayer = int16_t(std::clamp(k.data[2].val - 1, 0, 3));
    r.sourceLayer = int16_t(std::clamp(k.data[1].val - 1, 0, 3));
    r.clefs = k.data[9].val != 0;
    r.articulations = k.data[10].val != 0;
    r.expressions = k.data[11].val != 0;
    r.noteShapes = k.data[12].val != 0;
    r.measureShapes = k.data[13].val != 0;
    r.lyrics = k.data[14].val != 0;
    r.chords = k.data[15].val != 0;
    r.resetAccidentals = k.data[16].val != 0;
    // A name longer than the label's room is cut to fit.
    std::strncpy(r.label, name.c_str(), sizeof r.label - 1);
    // A pointer, not a copy: Run::Option reads k.data through it during the whole run.
    r.options = &k.data;
    // The selection's rows are counted in staff list 0, the region's slot in the region's own
    // list. Going through the staff number makes the two comparable, so that the source staff can
    // be left out of the destinations.
    const int source =
        FX_InstToSlot(FX_SlotToInst(int16_t(slot), ListOf(*region), FX_VERSION), 0, FX_VERSION);
    for (size_t i = 0; i < k.selection.size(); ++i) {
        const int row = int(i) + 1;
        if (row == source || !k.selection[i]) continue;
        const int staff = FX_SlotToInst(int16_t(row), 0, FX_VERSION);
        // Row to staff to slot in the document region's list, then less 1 as the table is 0-based.
        // If row 4 is staff 7 and that staff is slot 2 of the list, 1 is stored and CreateCueNotes
        // works on slot 2.
        if (!r.AddDestination(FX_InstToSlot(int16_t(staff), ListOf(*DocRegion), FX_VERSION) - 1)) break;
    }
    // A layer that is not empty is refused with a message and nothing changed: the run did not
    // happen, so it must not end as a success.
    return CreateCueNotes(&r);
}
