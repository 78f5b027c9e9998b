// The distribution's regions: reading the part specifications of a group measure by measure,
// cutting the measures where the part layout changes, adding staves when the parts do not fit.
#include <algorithm>
#include <climits>
#include <cstring>
#include <string>

#include "detectscoreorpart.h"
#include "eu16string.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "mvmsgs.h"
#include "partdistribution.h"
#include "tmisckernel.h"
#include "tscoreexpressions.h"
#include "ttextexpressions.h"

namespace {

// Splits the music of a staff group into regions, stretches of time in which each source row stays
// with one part, and records for each part the staff and row it comes from. CalcRegions walks the
// group's measures and extends the current region until the assignment read from grids and texts
// changes or the rows no longer fit. When more staves are needed, it gives up its pass and calls
// MoreStaves, which widens the group or adds staves and then starts CalcRegions afresh. The two
// call each other, so a result from either is that of the last pass. Grids, regions and the error
// flag are shared through the object. Part texts are deleted after the last region is closed,
// because the walk reads them.
constexpr int kNone = 0x7FFFFFFF;
constexpr int kRows = NINFO_MAX_ROWS;
constexpr int kCancelledMessage = 3;
const wchar_t* const kMeasureErrorEn = L"Error processing measure %1. Please distribute manually.";
const wchar_t* const kMeasureErrorDe = L"Fehler beim Verarbeiten des Taktes %1. Bitte manuell aufteilen.";

// The frames of the group's initial staves in one measure; freed with the object.
struct GroupFrames {
    EXTGF2005a* frames[kMaxGroupStaves][FRAME_LAYERS] = {};
    int count = 0;
    // Sets the count back to zero, so one object can serve measure after measure and the
    // destructor finds nothing left after an explicit call. The count has to cover a staff before
    // its layers are loaded, or an early return would leave them behind.
    void Free() {
        for (int k = 0; k < count; k++)
            FreeLayers(frames[k]);
        count = 0;
    }
    ~GroupFrames() { Free(); }
};

// A step grid that holds anything but one all-rest step.
bool HoldsNotes(const TNInfo& t) {
    return t.steps > 1 || (t.steps == 1 && !t.step[0].allRests);
}

} // namespace

void TPartDistribution::Alert(const wchar_t* english, const wchar_t* german, int number) {
    _AlertMessage(0, FillNumber(AnsiString(eu16string(english)), "%1", number, false),
                  FillNumber(AnsiString(eu16string(german)), "%1", number, false), 0, 0);
}

bool TPartDistribution::Progress(FXMassEditHandle edit, int measure) {
    return FX_MassEditProgress(edit, 1, 0, measure, 0, FX_VERSION) != 0;
}

// Ends the edit if one is open and clears the caller's handle, so a second call on the same handle
// does nothing. With cancelled set, the host is told to end the edit as cancelled.
void TPartDistribution::CloseEdit(FXMassEditHandle& edit, bool cancelled) {
    if (edit) FX_EndMassEdit(edit, int16_t(cancelled ? 1 : 0), FX_VERSION);
    edit = nullptr;
}

// Common exit for errors in CalcRegions: it sets the error flag, shows the message with the number
// filled in, cancels the open edit and returns false, so that callers can return its result
// directly.
bool TPartDistribution::FailRegions(FXMassEditHandle& edit, const wchar_t* english, const wchar_t* german,
                                    int number) {
    error = true;
    Alert(english, german, number);
    CloseEdit(edit, true);
    return false;
}

// The grid of a staff is created on first use and then reused. Its content is that of the last
// fill, which the mid-measure checks at the end of a region rely on.
TNInfo& TPartDistribution::Table(int k) {
    if (!noteTables[k]) noteTables[k] = std::make_unique<TNInfo>();
    return *noteTables[k];
}

// Loads and frees the layers of the group's initial staves one after another and stops at the
// first staff that holds something. It uses its own frames, so the caller's loaded frames are
// untouched.
bool TPartDistribution::HasEntries(int measure) {
    // The frame numbers of the host's frame hold are not handed to the plug-in everywhere; the
    // loaded layers tell for certain.
    for (int k = 0; k < initialStaffCount; k++) {
        EXTGF2005a* frames[FRAME_LAYERS] = {};
        const int holding = LoadLayers(0, measure, firstSlot + k, frames, AnsiString());
        FreeLayers(frames);
        if (holding > 0) return true;
    }
    return false;
}

// Remembers the last measure warned about, so several parts changing staff in the same measure
// give one message. CalcRegions resets the memory to 0 at its start.
void TPartDistribution::MidMeasureWarning(int measure) {
    if (lastMidMeasureWarning == measure) return;
    lastMidMeasureWarning = measure;
    Alert(L"Warning: cannot handle a special case of a mid-measure part change in measure %1. Please correct "
          L"that measure after completion of this process!",
          L"Warnung: kann eine bestimmte Art Stimmenwechsel innerhalb des Taktes %1 nicht verarbeiten. Bitte "
          L"nachher korrigieren!",
          measure);
}

// Reads the part texts of one staff and measure. Normally it writes the parts into the staff's
// grid through AssignSteps and returns the highest part, with the lowest in `lowest`; the grid
// must have been filled for the same measure first. With remove set it deletes the texts that
// parse as part specifications and returns 0. A slot without a staff gives 0 and leaves `lowest`
// at kNone.
int TPartDistribution::InterpretAssignments(int measure, int staffIndex, EXTGF2005a* (&layers)[FRAME_LAYERS],
                                            bool remove, int from, int to, int& lowest,
                                            TGroups* systemGroups) {
    lowest = kNone;
    const int slot = firstSlot + staffIndex;
    const int staff = scoreStaves.SlotToInst(unsigned(slot));
    if (staff == 0) return 0;
    struct Found {
        int inci;
        TSpecText text;
    };
    std::vector<Found> found;
    // The staff's text expressions of the measure up to `to`, as the expression walker loads them (a
    // measure without the has-expressions flag holds none).
    TData textsOnly[30] = {};
    textsOnly[0].val = textsOnly[6].val = textsOnly[7].val = 1;
    EREGION window{};
    window.start.slot = window.end.slot = int16_t(slot);
    window.start.measure = window.end.measure = int16_t(measure);
    window.end.eduPosition = to;
    TScoreExpressions loaded;
    loaded.Load(measure, measure, window, &textsOnly, staff, false, 0, 0, false, false, nullptr, false, false,
                nullptr, 0.0, nullptr, false, false, 0, 0, false);
    for (TExpression* item : loaded.items) {
        auto* expression = dynamic_cast<TScoreExpression*>(item);
        // Texts at or after `to` belong to the next region. Those before `from` are kept here, and
        // AssignSteps gets them together with `from`.
        if (!expression || !expression->IsText() || expression->eduPos >= to) continue;
        TTxtExprRec* def = TE.Get(expression->DyNumber() - 1);
        if (!def) continue;
        found.push_back({expression->itemNo,
                         {expression->eduPos, def->Text().Trim().UpperCase(), expression->GetY(0, 0),
                          (def->FlagWord() & kEnclosedFlag) != 0}});
    }
    if (remove) {
        // From the last to the first, so that the indexes of those still to come stay.
        for (auto f = found.rbegin(); f != found.rend(); ++f) {
            if (from != 0 && f->text.edu < from) continue;
            std::vector<TPartAss> scratch;
            AnsiString text = f->text.text;
            // MakePA serves here as a test: the parsed parts are thrown away, and a text it does
            // not accept stays in the score.
            if (specs.MakePA(text, scratch, f->text.y, 0, f->text.enclosed))
                fx_deleteother(MAKETAG('S', 'O', 'D', 'Y'), measure, f->inci);
        }
        return 0;
    }
    std::vector<TSpecText> texts, names;
    for (const Found& f : found)
        texts.push_back(f.text);
    if (systemGroups)
        for (const TGroupRec& g : systemGroups->groups) {
            // A group name counts as a specification when the group spans just this one staff. It
            // is entered at position 0 of the measure.
            if (g.First() != staff || g.Last() != staff) continue;
            int16_t y = 0;
            // The vertical position is copied from the raw bytes of the group's spec, at byte 8 in
            // measure 1 and at byte 26 in other measures. Changing the layout of that record would
            // break this read.
            std::memcpy(&y, reinterpret_cast<const uint8_t*>(&g.spec) + (measure == 1 ? 8 : 26), sizeof y);
            names.push_back({0, AnsiString(g.name), y, false});
        }
    TNInfo& grid = Table(staffIndex);
    const int first = grid.steps > 0 ? grid.step[0].edu : 0;
    const int duration = FX_GetMeasureDuration(int16_t(staff), int16_t(measure), FX_VERSION);
    int low = 0;
    const int high = specs.AssignSteps(grid, texts, names, from, to, prevEDU(layers, first), duration, low);
    // A low of 0 means that no lowest part was found. Leaving kNone in place keeps the caller's
    // std::min from taking 0 as a part number.
    if (low != 0) lowest = low;
    return high;
}

// Builds the region list from scratch, so it can be run again after staves were added. The outer
// loop handles one region at a time, from measure s and position e0; the inner loop adds measures
// until the region closes. A false return means an error or a cancel, with the error flag set, or
// is passed on from MoreStaves.
bool TPartDistribution::CalcRegions() {
    if (kernel) kernel->TitleMsg("Checking staves ...");
    if (Option(12) != 0 && initialStaffCount == staffCount) return MoreStaves(2 * staffCount, 1, true);

    if (kernel) kernel->TitleMsg("Determining regions ...");
    regions.clear();
    lastMidMeasureWarning = 0;
    const int firstMeasure = groupRegion.start.measure, lastMeasure = groupRegion.end.measure;
    const int startPos = groupRegion.start.eduPosition, endPos = groupRegion.end.eduPosition;
    FXMassEditHandle edit = FX_StartMassEdit(&groupRegion, lastMeasure - firstMeasure + 1, FX_VERSION);
    const AnsiString ignore = options[3].str;
    const int initial = std::min(initialStaffCount, kMaxGroupStaves);
    int s = firstMeasure, e0 = 0;
    // These run across all regions and are not reset when a new one starts: the lowest part number
    // seen, the index of the region where it turned up, and the highest zero-based part index. The
    // shift at the end depends on them.
    int lowestPart = kNone, lowestRegions = 0, highestPart = 0;
    int reported = firstMeasure - 1;
    GroupFrames loaded;
    auto fill = [&](int k, int m, int from, int to) {
        return FillNInfo(Table(k), firstSlot + k, m, from, to, loaded.frames[k], ignore, more[0].val != 0,
                         more[1].val != 0, more[2].val != 0, more[8].val != 0);
    };

    while (s <= lastMeasure) {
        // State of the current region, by staff: the part number of each row (0 for none yet), the
        // size of the unison and the number of rows needed so far. It starts at zero for each new
        // region.
        int part[kMaxGroupStaves][kRows] = {}, unison[kMaxGroupStaves] = {}, rows[kMaxGroupStaves] = {};
        // rows[k] can grow past kRows when a staff receives the spare staves, so rows beyond the
        // array read as having no part.
        auto partAt = [&](int k, int r) { return r < kRows ? part[k][r] : 0; };
        auto regionHas = [&](int p) {
            for (int k = 0; k < initial; k++)
                for (int r = 0; r < kRows; r++)
                    if (part[k][r] == p) return true;
            return false;
        };
        int m = s, end = s, to = kNone;
        // Where the region starts in its first measure; e0 itself is 0 once a measure is passed.
        int regionStart = e0;
        for (;;) {
            // A measure cut in the middle is visited again as the start of the next region;
            // progress is reported on the first visit.
            if (m > reported) {
                if (!Progress(edit, m)) {
                    // A cancel ends the job; staves added for it go with the job's undo edit.
                    error = true;
                    CloseEdit(edit, true);
                    return false;
                }
                reported = m;
            }
            // The empty measure is passed over before the group's ends are looked at: checked first,
            // a last measure reached by the skip would lose the selection's end position and take
            // the music after it.
            if (m < lastMeasure && !HasEntries(m)) m++;
            to = kNone;
            if (m == firstMeasure && e0 < startPos) e0 = startPos;
            if (m == s) regionStart = e0;
            if (m == lastMeasure && endPos != 0 && endPos != kNone) to = endPos;
            const int limit = to;
            const int from = m == s ? e0 : 0;

            std::unique_ptr<TGroups> systemGroups;
            const int system = staffSystems.GetSystemOfMeasure(m);
            // Group names are looked at in the first measure of a system and not in the others;
            // there the pointer stays null and InterpretAssignments skips them.
            if (system > 0 && staffSystems.First(system) == m)
                systemGroups = std::make_unique<TGroups>(uint16_t(0), true, false);

            loaded.Free();
            int hi = 0, lo = kNone, rowsHere = 0;
            for (int k = 0; k < initial; k++) {
                loaded.count = k + 1;
                LoadLayers(0, m, firstSlot + k, loaded.frames[k], AnsiString());
                if (!fill(k, m, from, to)) return FailRegions(edit, kMeasureErrorEn, kMeasureErrorDe, m);
                int low = kNone;
                hi = std::max(hi, InterpretAssignments(m, k, loaded.frames[k], false, from, to, low,
                                                       systemGroups.get()));
                lo = std::min(lo, low);
                rowsHere += Table(k).rows;
            }
            lo = std::max(1, std::min(lo, lowestPart));
            // Counts the parts from the lowest one rather than from 1: parts 3 and 4 give hi = 4 -
            // 2 = 2 staves. If an earlier region had part 1, lo is 1 and all 4 are needed.
            if (lo != kNone && lo <= hi) hi -= lo - 1;
            const int needed = std::max(rowsHere, hi);
            if (needed > Available()) {
                // The frames and the edit are released before MoreStaves, which opens its own edit
                // and runs the whole calculation again.
                loaded.Free();
                CloseEdit(edit, false);
                return MoreStaves(needed, m, false);
            }

            int newRows[kMaxGroupStaves] = {};
            int total = 0, before = 0;
            for (int k = 0; k < initial; k++) {
                newRows[k] = std::max(rows[k], Table(k).rows);
                total += newRows[k];
                before += rows[k];
            }
            // Closes the region before m when rows are added and the first row's part is too high
            // for them: with 4 staves available and 3 rows here, part 3 on the first row would run
            // to part 5. In the region's first measure this cannot happen, as part[0][0] is still
            // 0 and rowsHere already fits.
            const bool jump = before < total && part[0][0] > Available() - rowsHere + 1;
            bool closes = total > Available() || m == lastMeasure || jump;
            end = total > Available() || jump ? m - 1 : m;

            // When the region already ends before m, the contents of m must not be merged into its
            // parts and rows.
            if (!closes || end == m) {
                bool conflict = false;
                for (int k = 0; k < initial && !conflict; k++) {
                    const TNInfo& t = Table(k);
                    bool inverted0[kRows] = {};
                    for (int i = 0; i < t.steps && i < NINFO_MAX_STEPS && !conflict; i++) {
                        const TStepDesc& st = t.step[i];
                        for (int r = 0; r < std::min<int>(st.rows, kRows) && !conflict; r++) {
                            const int p = RowPart(st.row[r]), md = RowMode(st.row[r]);
                            // A row is inverted when its part number is lower than that of the row
                            // above, as in 2 over 1. This is accepted from the first step of a
                            // region's first measure; later it must match the part already held or
                            // have been there at the measure's first step, otherwise the region is
                            // cut.
                            const bool inv = r > 0 && p != 0 && p < RowPart(st.row[r - 1]);
                            if (i == 0) inverted0[r] = inv;
                            conflict = (inv && ((m > s && part[k][r] != p) || (i > 0 && !inverted0[r]))) ||
                                       (p != 0 && part[k][r] != 0 && part[k][r] != p) ||
                                       (md != 0 && ((unison[k] != 0 && unison[k] != md) || md < rows[k]));
                            if (!conflict) continue;
                            closes = true;
                            // A conflict at the first step leaves the whole measure to the next
                            // region. At a later step the measure is split, and the region ends at
                            // that step's position.
                            if (i == 0) {
                                end = m - 1;
                            } else {
                                end = m;
                                to = st.edu;
                                std::copy(rows, rows + kMaxGroupStaves, newRows);
                            }
                        }
                    }
                }
                if (!conflict) {
                    int tutti = -1;
                    bool failed = false;
                    for (int k = 0; k < initial; k++) {
                        const TNInfo& t = Table(k);
                        for (int i = 0; i < t.steps && i < NINFO_MAX_STEPS && t.step[i].edu < to; i++) {
                            const TStepDesc& st = t.step[i];
                            for (int r = 0; r < std::min<int>(st.rows, kRows); r++) {
                                const int p = RowPart(st.row[r]), md = RowMode(st.row[r]);
                                if (p != 0 && part[k][r] != p) {
                                    // A free row takes a part that no other row of the region has.
                                    // If part 2 already belongs to another row, or this row has a
                                    // different part, the region ends before this step, and the
                                    // loops go no further than the new `to`.
                                    if (part[k][r] == 0 && !regionHas(p)) {
                                        part[k][r] = p;
                                        if (p < lowestPart) {
                                            lowestPart = p;
                                            lowestRegions = int(regions.size());
                                        }
                                    } else {
                                        to = st.edu;
                                    }
                                }
                                if (md != 0) {
                                    if (unison[k] == 0 || unison[k] == md)
                                        unison[k] = md;
                                    else
                                        to = st.edu;
                                }
                            }
                            if (tutti < 0 && unison[k] == 255 && st.edu < to) tutti = k;
                        }
                        // A unison of a given size needs that many rows even where the grid shows
                        // fewer: 3 players on one row raise newRows from 1 to 3 and total by 2.
                        // The value 255 is no count and is left out here.
                        if (unison[k] != 255 && unison[k] > newRows[k]) {
                            total += unison[k] - newRows[k];
                            newRows[k] = unison[k];
                        }
                        // Past the region's first measure, the region can still close before m. In
                        // the first measure there is nothing to fall back to, so the sum check at
                        // the close asks for more staves instead.
                        if (total > Available() && m > s) {
                            end = m - 1;
                            closes = true;
                            failed = true;
                        }
                    }
                    if (!failed) {
                        // The first staff found with mode 255 receives the staves left over: with
                        // 4 available and a total of 2, its row count rises by 2.
                        if (total < Available() && tutti >= 0) {
                            newRows[tutti] += Available() - total;
                            total = Available();
                        }
                        // The measure is now cut short, so the grids are filled again up to `to`.
                        // Rows that appear only after the cut would otherwise inflate this
                        // region's count.
                        if (to < kNone) {
                            for (int k = 0; k < initial; k++) {
                                if (!fill(k, m, from, to))
                                    return FailRegions(edit, kMeasureErrorEn, kMeasureErrorDe, m);
                                newRows[k] = std::max(rows[k], Table(k).rows);
                                if (unison[k] != 255) newRows[k] = std::max(newRows[k], unison[k]);
                            }
                            if (tutti >= 0) {
                                int sum = 0;
                                for (int k = 0; k < initial; k++)
                                    sum += newRows[k];
                                if (sum < Available()) newRows[tutti] += Available() - sum;
                            }
                        }
                        std::copy(newRows, newRows + kMaxGroupStaves, rows);
                    }
                }
            }
            // A boundary inside a measure belongs to that measure only.
            if (end != m) to = kNone;

            if (to < kNone) {
                EXTGF2005a*(*frames)[FRAME_LAYERS] = loaded.frames;
                // Moves the cut to a place where notes start in all the initial staves. It first
                // goes back over positions that hold just rests, then forward to the nearest
                // suitable position before `limit`. If there is none, the place reached by going
                // back stays.
                while (to > 0 && !AllNotesStart(frames, to, initial)) {
                    const int p = prevEDU(frames, to, initial);
                    if (!AllRests(frames, p, initial)) break;
                    to = p;
                }
                int x = to;
                while (x < limit && !AllNotesStart(frames, x, initial))
                    x = nextEDU(frames, x, initial);
                if (x < limit && AllNotesStart(frames, x, initial)) to = x;
            }
            // A boundary moved back to (or before) the region's start leaves the measure whole.
            if (to <= (m == s ? e0 : 0)) to = kNone;
            // A region cannot go on past a cut inside a measure, so a remaining position closes
            // it.
            if (to < kNone) closes = true;
            loaded.Free();
            if (!closes) {
                e0 = 0;
                m++;
                continue;
            }
            break;
        }

        // Close the region.
        int sum = 0;
        for (int k = 0; k < initial; k++)
            sum += rows[k];
        if ((sum > Available() && lowestPart == kNone) || (long long)sum - lowestPart + 1 > Available()) {
            CloseEdit(edit, false);
            return MoreStaves(sum, end, false);
        }
        TRegionInfo rec;
        std::memset(&rec, 0, sizeof rec);
        const TRegionInfo* prev = regions.empty() ? nullptr : &regions.back();
        int next = lowestPart == kNone ? 0 : lowestPart - 1;
        // Enters one source row under a zero-based part index. Staffs are stored from 1, so the 0
        // left by memset means a free part. With a unison of 2, row 0 is in unison and may stay
        // single, row 1 is in unison and may not, and row 2 is outside it and may.
        auto fillPart = [&](int index, int k, int r) {
            rec.sourceStaff[index] = k + 1;
            rec.sourceRow[index] = r;
            rec.mayKeepSingle[index] = r == 0 || unison[k] == 0 || r < unison[k];
            rec.inUnison[index] = r < unison[k];
            rec.lastPart = std::max(rec.lastPart, index);
        };
        // Tells whether a part would go to a staff above its source: part 1 (index 0) taken from
        // staff 2 gives 0 < 1. The test is dropped when original staves are kept.
        auto upward = [&]() {
            if (keptStaffCount != 0) return false;
            for (int i = 0; i < std::min(staffCount, kRegionParts); i++)
                if (rec.sourceStaff[i] != 0 && i < rec.sourceStaff[i] - 1) return true;
            return false;
        };
        const wchar_t* upEn = L"Exploding parts in upward direction (before document measure #%1) is not "
                              L"supported. Please select the option 'leave original staves untouched'";
        const wchar_t* upDe = L"Stimmenverteilung in Richtung nach oben (vor Dokument-Takt #%1) wird nicht "
                              L"unterstützt. Bitte wählen Sie die Option 'Originalsysteme unberührt lassen'";
        const wchar_t* preciseEn = L"An error occurred while preparing the distribution. You may have to put "
                                   L"more precise part specifications such as 1., 2. into the score.";
        const wchar_t* preciseDe = L"Fehler beim Vorbereiten der Stimmenverteilung. Vielleicht müssen die "
                                   L"Stimmenangaben wie 1., 2. genauer sein.";
        // Rows with a known part are entered first, so that the second pass can see which part
        // numbers are taken.
        for (int k = 0; k < initial; k++)
            for (int r = 0; r < kRows; r++) {
                const int p = part[k][r];
                if (p < 1 || p > kRegionParts) continue;
                if (regionStart != 0 && prev) {
                    const int h = prev->sourceStaff[p - 1];
                    // The part came from another staff in the previous region, and that staff
                    // still has notes in the measure last read. This is the case the user is
                    // warned about.
                    if (h != 0 && h != k + 1 && h <= initial && HoldsNotes(Table(h - 1)))
                        MidMeasureWarning(s);
                }
                fillPart(p - 1, k, r);
                if (p < lowestPart) {
                    lowestPart = p;
                    lowestRegions = int(regions.size());
                }
            }
        if (upward()) return FailRegions(edit, upEn, upDe, m);
        for (int k = 0; k < initial; k++)
            for (int r = 0; r < rows[k]; r++) {
                if (partAt(k, r) != 0) continue;
                // Rows without a part take the next free number from the lowest part upward. If
                // the lowest part is 2 and one row holds it, the next unnamed row becomes part 3
                // (index 2).
                while (next < kRegionParts && rec.sourceStaff[next] != 0)
                    next++;
                if (next >= kRegionParts) return FailRegions(edit, preciseEn, preciseDe, 0);
                fillPart(next, k, r);
                if (regionStart != 0 && prev) {
                    const int h = prev->sourceStaff[next];
                    if (h != 0 && h != k + 1 && h <= initial && Table(h - 1).steps > 0) MidMeasureWarning(s);
                }
                next++;
            }
        if (upward()) return FailRegions(edit, upEn, upDe, m);
        rec.firstMeasure = s;
        rec.lastMeasure = end;
        rec.startPosition = regionStart;
        rec.endPosition = to;
        // A stretch without rows adds no region, so the list can have gaps between one region's
        // end and the next one's start.
        if (sum != 0) {
            regions.push_back(rec);
            highestPart = std::max(highestPart, rec.lastPart);
        }
        // Without this exit s would not move forward and the same region would be computed
        // endlessly.
        if (end < s) return FailRegions(edit, preciseEn, preciseDe, 0);
        if (to == kNone) {
            s = end + 1;
            e0 = 0;
        } else {
            // The next region starts in the same measure, exactly where this one ended.
            s = end;
            e0 = to;
        }
    }
    CloseEdit(edit, false);

    if (kernel) kernel->TitleMsg("Deleting part specifications ...");
    // Runs after the region pass, since that pass reads the same texts and may start over through
    // MoreStaves. The selection's start and end positions limit the deletion in the first and last
    // measure.
    if (Option(8) != 0 || Option(9) != 0) {
        edit = FX_StartMassEdit(&groupRegion, lastMeasure - firstMeasure + 1, FX_VERSION);
        for (int m = firstMeasure; m <= lastMeasure; m++) {
            if (!Progress(edit, m)) {
                error = true;
                CloseEdit(edit, true);
                return false;
            }
            const int from = m == firstMeasure ? startPos : 0;
            const int to = m == lastMeasure && endPos != 0 ? endPos : kNone;
            std::unique_ptr<TGroups> systemGroups;
            const int system = staffSystems.GetSystemOfMeasure(m);
            if (system > 0 && staffSystems.First(system) == m)
                systemGroups = std::make_unique<TGroups>(uint16_t(0), true, false);
            for (int k = 0; k < initial; k++) {
                loaded.Free();
                loaded.count = k + 1;
                LoadLayers(0, m, firstSlot + k, loaded.frames[k], AnsiString());
                if (!fill(k, m, from, to)) {
                    loaded.Free();
                    return FailRegions(edit, kMeasureErrorEn, kMeasureErrorDe, m);
                }
                int low = 0;
                InterpretAssignments(m, k, loaded.frames[k], true, from, to, low, systemGroups.get());
            }
            loaded.Free();
        }
        CloseEdit(edit, false);
    }

    if (kernel) kernel->TitleMsg("Optimizing regions ...");
    // Moves the parts down when the highest index lies beyond the available staves. With 2 staves
    // and parts 3 and 4, the shift is 2 and they become parts 1 and 2. Regions before the one
    // where the lowest part was found stay as they are.
    if (lowestPart != kNone && lowestPart > 1 && highestPart > Available() - 1) {
        const int shift = lowestPart - 1;
        for (size_t i = size_t(lowestRegions); i < regions.size(); i++) {
            TRegionInfo& r = regions[i];
            // The copy works in place, so p has to run upward: each entry is read from p + shift
            // before it is overwritten. Entries past the end are cleared.
            for (int p = 0; p < kRegionParts; p++) {
                const bool inside = p + shift < kRegionParts;
                r.sourceStaff[p] = inside ? r.sourceStaff[p + shift] : 0;
                r.sourceRow[p] = inside ? r.sourceRow[p + shift] : 0;
                r.mayKeepSingle[p] = inside && r.mayKeepSingle[p + shift];
                r.inUnison[p] = inside && r.inUnison[p + shift];
                r.done[p] = inside && r.done[p + shift];
            }
            r.lastPart = std::max(0, r.lastPart - shift);
        }
    }
    return true;
}

// Makes room for `needed` parts, not counting kept staves, and then runs CalcRegions again. It
// first tries staves already in the score below the group, and otherwise inserts new ones, asking
// the user unless `silent` or the options permit it.
bool TPartDistribution::MoreStaves(int needed, int measure, bool silent) {
    if (keptStaffCount + needed > kMaxGroupStaves) {
        // Past 40 the group would be cut back and the parts asked for again, without end.
        error = true;
        Alert(L"Instrumental group found with more than the maximum supported number of staves (%1).",
              L"Eine Instrumentengruppe hat mehr als die maximal %1 unterstützen Systeme pro Gruppe.",
              kMaxGroupStaves);
        return false;
    }
    bool extended = false;
    if (!groupMode && Option(11) == 0 && needed <= initialStaffCount * Option(13)) {
        const int previous = staffCount;
        staffCount = needed + keptStaffCount;
        // From slot 3, a group of 4 staves needs the score to reach slot 6. If it has 5, the group
        // is cut to the 3 that exist and the rest is inserted below.
        extended = firstSlot + staffCount - 1 <= ScoreStaffCount();
        if (!extended) staffCount = ScoreStaffCount() - firstSlot + 1;
        groupRegion.end.slot = int16_t(groupRegion.end.slot + staffCount - previous);
    }
    if (!extended) {
        if (!inscore) {
            error = true;
            Alert(L"Cannot add staves when editing a part",
                  L"In der Stimmenansicht können keine Systeme hinzugefügt werden");
            return false;
        }
        // With option 11 set, staves are added without a question up to the initial count times
        // option 13.
        if (!silent && (Option(11) == 0 || initialStaffCount * Option(13) < needed)) {
            const std::wstring x = Option(11) != 0
                                       ? L"max. " + std::to_wstring(initialStaffCount * Option(13))
                                       : std::to_wstring(staffCount - keptStaffCount);
            const std::wstring en = L"Physical document measure #" + std::to_wstring(measure) +
                                    L" appears to contain " + std::to_wstring(needed) +
                                    L" parts instead of " + x + L". Add more stave(s)?";
            const std::wstring de = L"Dokument-Takt #" + std::to_wstring(measure) + L" scheint " +
                                    std::to_wstring(needed) + L" Stimmen statt " + x +
                                    L" zu enthalten. Mehr Systeme hinzufügen?";
            if (!_Question(kernel ? kernel->window : nullptr, en.c_str(), de.c_str(), 0, 0)) {
                AlertMessage(0, kCancelledMessage, 0, 0, false);
                error = true;
                return false;
            }
        }
        const int adding = needed - (staffCount - keptStaffCount);
        if (adding > 0) {
            FXMassEditHandle edit = FX_StartMassEdit(&groupRegion, adding, FX_VERSION);
            for (int i = staffCount - keptStaffCount; i < needed; i++) {
                // The slot passed is that of the group's last staff at this moment. From slot 1
                // with no kept staves and 2 staves present, i starts at 2 and gives slot 2; the
                // next round gives slot 3.
                if (!scoreStaves.NewStaff(firstSlot + keptStaffCount + i - 1, true, false)) {
                    // Without the staff the parts would be asked for again and again.
                    CloseEdit(edit, true);
                    error = true;
                    return false;
                }
                groupRegion.end.slot = int16_t(groupRegion.end.slot + 1);
                if (!groupMode && groupIndex >= 0 && size_t(groupIndex) < chosenRows.size())
                    chosenRows.insert(chosenRows.begin() + groupIndex + 1, 0);
            }
            CloseEdit(edit, false);
        }
    }
    // The group is set up again from the enlarged region before anything else reads its counts;
    // the test below uses the initial staff count as it stands after this call.
    InitGroup(&groupRegion);
    // With option 12 the staves were doubled so that the originals can remain: 2 initial staves
    // with 4 needed make 2 kept ones. The nonzero count also turns off the upward check in
    // CalcRegions.
    if (keptStaffCount == 0 && Option(12) != 0 && needed == 2 * initialStaffCount)
        keptStaffCount = initialStaffCount;
    return CalcRegions();
}
