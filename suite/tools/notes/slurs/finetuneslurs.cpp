// Fine-Tune Slurs: its dialog, its profiles and the routine that writes the slurs.
#include "finetuneslurs.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <utility>

#include "commandglobals.h"
#include "entryframes.h"
#include "eu16string.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "hostedit.h"
#include "macprefs.h"
#include "mainloop.h"
#include "miscdialogproc.h"
#include "mvmsgs.h"
#include "mvwindowtitle.h"
#include "pdk_dialogs.h"
#include "pdk_records_metrics.h"
#include "selregion.h"
#include "showtransposed.h"
#include "slurgeometry.h"
#include "staffpositions.h"
#include "staffsystems.h"
#include "suiteglobals.h"
#include "tmisckernel.h"
#include "transposedview.h"

// Reads numbers and situation texts from a dialog, keeps them per profile as lines of text, and
// adjusts the ends and curves of slurs in the selected region. A run goes from ReadOptions, which
// fills options and sSituations, through ParseSituations, which builds Situations, to DoSlurs,
// which hands the slurs it finds to ProcessSlur. There the staff positions of the two end notes
// choose a row of values. These globals carry the state between the steps, so the options must be
// read and the texts parsed before slurs are processed.
int options[kFineTuneValues];
AnsiString sSituations[kFineTuneRows];
// Kept in row order and then text order, because FindRow takes the first item that fits.
std::vector<TSituation> Situations;
// Counted from 0; it outlives the dialog, so reopening shows the profile used last.
int CurrentPage = 0;
// Set while the dialog is open and cleared on destroy, which keeps a second one from being opened.
OpaqueCocoaWindow* FinetuneSlursDialogHandle = nullptr;

namespace {

// The profiles live under their own key beside the suite's settings record.
constexpr int kFineTuneSettingsId = 21017;
constexpr int kTextRoom = 200;
// The rows take nine places each, eight numbers and one for the text, and the seven general
// settings follow from here.
constexpr int kGlobals = 162;
constexpr int kGo = 1, kClose = 2, kDefault = 216, kFirstProfile = 191;
constexpr EXTAG kContourPrefs = MAKETAG('O', '\x02', '5', '2');

// Columns are x and y of the left end, x and y of the right end, then height and inset left,
// height and inset right. In the last four, 0 means the value is calculated.
constexpr int kDefaultRows[7][8] = {
    {5, 10, 5, 10, 0, 0, 0, 0},   {5, 10, 5, 10, 20, 0, 20, 0}, {5, 14, 5, 14, 25, 0, 25, 0},
    {5, 10, 5, 42, 33, 0, 23, 0}, {5, 10, 5, 34, 33, 0, 23, 0}, {5, 10, 5, 20, 33, 0, 28, 0},
    {5, 14, 5, 14, 25, 0, 25, 0},
};
// Belongs row by row to kDefaultRows. The first row needs no text because it applies when no
// situation fits.
const char* const kDefaultTexts[7] = {
    "",           "4-5, 6-7, 8-9, 10-11, 12-13", "4-4, 6-6, 8-8, 10-10, 12-12", "1-8*, 2-9*", "1-7*, 2-8*",
    "1-6*, 2-7*", "3-4, 5-6, 7-8, 9-10, 11-12"};
// In order: skip modified slurs, limit x by distance, that distance, use a minimum, the minimum,
// use a maximum, the maximum.
constexpr int kDefaultGlobals[7] = {1, 1, 30, 0, 10, 0, 70};
constexpr bool kGlobalIsCheck[7] = {true, true, false, true, false, true, false};

int Default(int i) {
    if (i >= kGlobals) return kDefaultGlobals[i - kGlobals];
    // Place 13 is row 1, column 4, which gives 20; rows beyond the seven with defaults give 0.
    const int row = i / 9, column = i % 9;
    return row < 7 && column < 8 ? kDefaultRows[row][column] : 0;
}
const char* DefaultText(int row) { // from 0
    return row < 7 ? kDefaultTexts[row] : "";
}
// The ninth place of a row holds no number, so loops over the values have to step over it.
bool IsTextPlace(int i) {
    return i < kGlobals && i % 9 == 8;
}
// The text place of the first row, 8, gives control 29, the same as TextControl(0); the two
// formulas must stay in step.
int Control(int i) {
    return i < kGlobals ? 21 + i : 183 + (i - kGlobals);
}
int TextControl(int row) { // from 0
    return 29 + 9 * row;
}

constexpr std::pair<int, const char*> kEnglishItemTexts[] = {
    {3, "Slur Position"},
    {5, "No."},
    {6, "x/y (left)"},
    {7, "x/y (right)"},
    {8, "left"},
    {9, "right"},
    {201, "hght"},
    {203, "hght"},
    {202, "inset"},
    {204, "inset"},
    {205, "Situations (those slur above ones)"},
    {183, "Ignore already modified slurs"},
    {184, "Set x only when note distance smaller "},
    {186, "Minimum note distance"},
    {188, "Maximum note distance"},
    {216, "Default"},
    {1, "Go"},
    {2, "Close"},
    {190, "Profile"},
};

void SetText(OpaqueCocoaWindow* w, int item, const std::string& text) {
    FX_SetDlgString(w, int16_t(item), text.c_str(), FX_VERSION);
}
std::string GetText(OpaqueCocoaWindow* w, int item) {
    char buffer[kTextRoom + 1] = {};
    FX_GetDlgString(w, int16_t(item), buffer, sizeof buffer, FX_VERSION);
    return buffer;
}
bool IsCheck(int i) {
    return i >= kGlobals && kGlobalIsCheck[i - kGlobals];
}
int GetValue(OpaqueCocoaWindow* w, int i, bool* ok) {
    // ok is only ever set to false, so a caller can pass one flag through many fields and test it
    // once at the end.
    if (IsCheck(i)) return FX_GetDlgItemVal(w, int16_t(Control(i)), 0, FX_VERSION) != 0;
    const std::string text = GetText(w, Control(i));
    size_t from = text.find_first_not_of(' ');
    if (from == std::string::npos) return 0; // empty: not set
    const size_t to = text.find_last_not_of(' ');
    const std::string digits = text.substr(from, to - from + 1);
    char* end = nullptr;
    const long v = std::strtol(digits.c_str(), &end, 10);
    // Anything left after the digits, as in 12x, or a value outside 16 bits counts as an error.
    if (*end != 0 || v < -32768 || v > 32767) *ok = false;
    return int(v);
}
void ShowValue(OpaqueCocoaWindow* w, int i, int v) {
    if (IsCheck(i))
        FX_SetDlgItemVal(w, int16_t(Control(i)), 0, v != 0, FX_VERSION);
    else
        SetText(w, Control(i), i < kGlobals && v == 0 ? "" : std::to_string(v));
}

// The store is read line by line, so a line break inside a text would shift everything after it.
std::string OneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    if (text.size() > size_t(kTextRoom)) text.resize(kTextRoom);
    return text;
}

// The numbers of a profile as decimal text, and back (empty when malformed or short).
std::string NumbersText(const std::vector<int>& v) {
    std::string out;
    for (size_t i = 0; i < v.size(); ++i)
        out += (i ? "," : "") + std::to_string(v[i]);
    return out;
}
std::vector<int> ParseNumbers(const std::string& text) {
    std::vector<int> out;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        char* end = nullptr;
        const long v = std::strtol(item.c_str(), &end, 10);
        if (item.empty() || *end != 0 || v < -32768 || v > 32767) return {};
        out.push_back(int(v));
    }
    // All or nothing: one bad item or a wrong count gives an empty list, for which ShowOptions
    // puts in the defaults.
    return int(out.size()) == kFineTuneValues ? out : std::vector<int>{};
}

void Alert(const wchar_t* english, const wchar_t* german, int number = 0) {
    _AlertMessage(0, AnsiString(eu16string(english)), AnsiString(eu16string(german)), 0, number);
}

} // namespace

// The format is one line for the window position, then for each profile a line of numbers and one
// line per situation text. SaveFineTuneStore writes the same order, so change both together.
TFineTuneStore LoadFineTuneStore() {
    TFineTuneStore store;
    std::string bytes(size_t(kSettingsRoom) * 8, '\0');
    const int n =
        GetSettings(short(kFineTuneSettingsId), bytes.data(), int(bytes.size()), kSettingsName, nullptr);
    // A negative result is treated as no bytes, which leaves the store as it was constructed.
    std::istringstream in(bytes.substr(0, size_t(std::max(n, 0))));
    std::getline(in, store.position);
    for (TFineTuneProfile& p : store.profiles) {
        std::string numbers;
        // The text ends here, so the remaining profiles keep their initial state.
        if (!std::getline(in, numbers)) break;
        p.numbers = ParseNumbers(numbers);
        p.stored = true;
        for (std::string& t : p.texts)
            if (!std::getline(in, t)) t.clear();
    }
    return store;
}

void SaveFineTuneStore(const TFineTuneStore& store) {
    std::string out = OneLine(store.position) + "\n";
    for (const TFineTuneProfile& p : store.profiles) {
        out += (p.stored ? NumbersText(p.numbers) : std::string()) + "\n";
        // Empty texts get their line too, because loading finds a text by its line alone.
        for (const std::string& t : p.texts)
            out += OneLine(t) + "\n";
    }
    PutSettings(short(kFineTuneSettingsId), out.data(), int(out.size()), kSettingsName, nullptr);
}

void ShowOptions(OpaqueCocoaWindow* window) {
    TFineTuneStore store = LoadFineTuneStore();
    TFineTuneProfile& p = store.profiles[CurrentPage];
    // A list that is not empty has exactly kFineTuneValues numbers, so indexing it by i stays in
    // range.
    for (int i = 0; i < kFineTuneValues; ++i)
        options[i] = IsTextPlace(i) ? 0 : (p.numbers.empty() ? Default(i) : p.numbers[size_t(i)]);
    if (!p.stored) {
        for (int r = 0; r < kFineTuneRows; ++r)
            p.texts[r] = DefaultText(r);
        p.stored = true;
        p.numbers.assign(options, options + kFineTuneValues);
        SaveFineTuneStore(store);
    }
    for (int r = 0; r < kFineTuneRows; ++r)
        sSituations[r] = AnsiString(p.texts[r].c_str());
    // Without a window the globals above are still filled, so a run can use the stored profile.
    if (!window) return;
    for (int i = 0; i < kFineTuneValues; ++i)
        if (!IsTextPlace(i)) ShowValue(window, i, options[i]);
    for (int r = 0; r < kFineTuneRows; ++r)
        SetText(window, TextControl(r), p.texts[r]);
}

bool ReadOptions(OpaqueCocoaWindow* window) {
    // Collected apart first, so that one bad field leaves options, the situation texts and the
    // store unchanged.
    int values[kFineTuneValues] = {};
    bool ok = true;
    for (int i = 0; i < kFineTuneValues; ++i)
        if (!IsTextPlace(i)) values[i] = GetValue(window, i, &ok);
    if (!ok) {
        Alert(L"Please enter whole numbers from -32768 to 32767 in the fields of the profile.",
              L"Bitte geben Sie in den Feldern des Profils ganze Zahlen von -32768 bis 32767 ein.");
        return false;
    }
    std::copy(values, values + kFineTuneValues, options);
    // Loaded afresh so that writing this profile back keeps what is stored for the others.
    TFineTuneStore store = LoadFineTuneStore();
    store.position = GetWindowPositionString(window).c_str();
    TFineTuneProfile& p = store.profiles[CurrentPage];
    p.numbers.assign(options, options + kFineTuneValues);
    p.stored = true;
    for (int r = 0; r < kFineTuneRows; ++r) {
        // The shortened text is both stored and used for the run, so a later load gives the same
        // situations.
        p.texts[r] = OneLine(GetText(window, TextControl(r)));
        sSituations[r] = AnsiString(p.texts[r].c_str());
    }
    SaveFineTuneStore(store);
    return true;
}

// Turns texts such as 4-5, 6-7 into items. An item that can't be read or is out of range is
// skipped without a message, and the others still count.
void ParseSituations() {
    Situations.clear();
    for (int r = 0; r < kFineTuneRows; ++r) {
        const std::string text = sSituations[r].c_str();
        std::istringstream in(text);
        for (std::string item; std::getline(in, item, ',');) {
            // Splits at the first dash, so the second one in 4-5- remains at the end as a sign.
            const size_t dash = item.find('-');
            if (dash == std::string::npos) continue;
            TSituation s;
            s.row = r + 1;
            std::string from = item.substr(0, dash), to = item.substr(dash + 1);
            auto trim = [](std::string& t) {
                t.erase(0, t.find_first_not_of(' '));
                // For a text of blanks nothing is found, and npos + 1 wraps to 0, which is still a
                // valid place to erase from.
                t.erase(t.find_last_not_of(' ') + 1);
            };
            trim(from);
            trim(to);
            if (!to.empty()) {
                // The sign says how the pair may be shifted: a allows smaller positions, b larger
                // ones, and c keeps the shifted pair within 1 to 9. So 1-8* means 1 to 8, shifted
                // either way.
                switch (to.back()) {
                case '+':
                    s.a = true;
                    break;
                case '-':
                    s.b = true;
                    break;
                case '*':
                    s.a = s.b = true;
                    break;
                case '#':
                    s.a = s.c = true;
                    break;
                case 'b':
                    s.b = s.c = true;
                    break;
                case '!':
                    s.a = s.b = s.c = true;
                    break;
                default:
                    break;
                }
                // Each sign sets a or b, so this removes exactly the recognized ones. A blank left
                // before the sign, as in 8 *, makes the number unreadable and drops the item.
                if (s.a || s.b) to.pop_back();
            }
            char* end = nullptr;
            const long f = std::strtol(from.c_str(), &end, 10);
            if (from.empty() || *end != 0) continue;
            const long t = std::strtol(to.c_str(), &end, 10);
            if (to.empty() || *end != 0) continue;
            // The smaller position must come first; FindRow tries the reversed order itself.
            if (f < 1 || f > t || t > 1000) continue;
            s.from = int(f);
            s.to = int(t);
            Situations.push_back(s);
        }
    }
}

// Measures between the left edges of the two entries and takes out the staff's scaling. Zero
// stands for failure as well as for no distance, and ProcessSlur then uses the kernel's own
// calculation.
int CalculateDistance(int staff, int measure1, EXENTRY& entry1, int measure2, EXENTRY& entry2) {
    EEntryMetrics first, second;
    EMeasureMetrics metrics;
    if (!FX_GetEntryMetrics(int16_t(measure1), int16_t(staff), entry1.entryNumber, &first, &metrics,
                            FX_VERSION) ||
        !FX_GetEntryMetrics(int16_t(measure2), int16_t(staff), entry2.entryNumber, &second, &metrics,
                            FX_VERSION)) {
        // One message per run is enough; DoSlurs clears the flag at its start.
        if (!warnedEM) {
            warnedEM = true;
            Alert(L"Failed to get metrics information for measure %1. Make sure the staff is visible in page "
                  L"view. Please update layout and retry",
                  L"Konnte keine Maßangaben für Takt %1 erhalten. Das System muss auch in der Seitenansicht "
                  L"sichtbar sein. Bitte Layout erneuern und nochmal versuchen",
                  measure1);
        }
        return 0;
    }
    if (metrics.staffScaling == 0) return 0;
    // A scaling of 10000 leaves the distance as it is, while 150 at 5000 becomes 300. The product
    // is formed in 64 bits so it can't overflow.
    const int64_t d = (int64_t(second.second.left) - first.second.left) * 10000 / metrics.staffScaling;
    return int(std::clamp<int64_t>(d, 0, INT32_MAX));
}

namespace {

// The initial values are the answer when nothing fits: the first row, ends not exchanged.
struct Match {
    int row = 1;
    bool exchanged = false;
};

// Whether positions p1, p2 fit the item directly or shifted by whole staff spaces.
bool Fits(int p1, int p2, int from, int to, const TSituation& s) {
    if (p1 == from && p2 == to) return true;
    // A shift moves both ends equally, so the interval between them has to match first.
    if (p2 - p1 != to - from) return false;
    const int shift = p1 - from;
    // An odd shift would turn a line into a space. Positions 3 and 10 fit 1-8* because the shift
    // is 2 and b is set.
    if (shift == 0 || shift % 2 != 0) return false;
    if (s.c && (p1 <= 0 || p1 >= 10 || p2 <= 0 || p2 >= 10)) return false;
    return shift < 0 ? s.a : s.b;
}

Match FindRow(int p1, int p2, bool above) {
    for (const TSituation& s : Situations) {
        // For slurs below, the item is mirrored around position 5: 4-5 becomes 6-5.
        const int from = above ? s.from : 10 - s.from, to = above ? s.to : 10 - s.to;
        if (Fits(p1, p2, from, to, s)) return {s.row, false};
        // The same interval read from right to left; the flag makes RowValues swap the sides.
        if (Fits(p2, p1, from, to, s)) return {s.row, true};
    }
    return {};
}

struct Row {
    int xl, yl, xr, yr, hl, il, hr, ir;
};

Row RowValues(const Match& m) {
    // Rows count from 1 here, so row 2 starts at options[9].
    const int* v = options + 9 * (m.row - 1);
    Row r{v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7]};
    // Swaps the end offsets and the height and inset pairs together, so each end keeps its own set
    // of values.
    if (m.exchanged) r = Row{v[2], v[3], v[0], v[1], v[6], v[7], v[4], v[5]};
    return r;
}

// The notes between the ends stay within 3 steps beyond both ends on the slur's side.
bool InsideTheEnds(const EXENTRY& first, int m1, const EXENTRY& last, int m2, int slot, int layer, int staff,
                   int y1, int y2, bool above) {
    // One step is 12 units. With ends at 0 and -24 and a slur above, the limit is 12, so a note at
    // 24 stops the slur from being adjusted.
    const int limit = above ? std::min(y1, y2) + 36 : std::max(y1, y2) - 36;
    for (int m = m1; m <= m2; ++m) {
        EXTGF2005a* f = FX_LoadTGF(0, int16_t(slot), int16_t(m), int16_t(layer), 1, FX_VERSION);
        // A measure without entries in this layer can't get in the way of the slur.
        if (!f) continue;
        const int key = int16_t(FX_GetKeySig(int16_t(m), int16_t(staff), 0, nullptr, FX_VERSION));
        const int shown =
            transposed ? int16_t(FX_GetKeySig(int16_t(m), int16_t(staff), 1, nullptr, FX_VERSION)) : key;
        bool inside = true;
        for (int i = 0; i < f->count && inside; ++i) {
            const EXENTRY& e = f->entries[i];
            if (!(e.flags & EF_NOTE)) continue;
            // Only in the first and last measure are entries at or outside the ends left out;
            // measures between are checked whole.
            if (m == m1 && e.elldur <= first.elldur) continue;
            if (m == m2 && e.elldur >= last.elldur) continue;
            const int y = GetEntryY(staff, m, e, key, transposed, nullptr, above, shown);
            inside = above ? y <= limit : y >= limit;
        }
        // Freed before the test below, so that leaving early does not leak the frame.
        FX_FreeTGF(f, FX_VERSION);
        if (!inside) return false;
    }
    return true;
}

} // namespace

// Adjusts one slur and saves it only if something was set; a false result means nothing was
// written. The tests run first, so a refused slur's shape is also unchanged.
bool ProcessSlur(EDTOldSmartShape& shape, TMiscKernel& k, int shapeNumber, TStaffSystems& systems) {
    if (!(shape.flags & SSF_ENTRYBASED) || shape.termSeg1.endPt.inst != shape.termSeg2.endPt.inst)
        return false;
    const int staff = shape.termSeg1.endPt.inst, m1 = shape.termSeg1.endPt.meas,
              m2 = shape.termSeg2.endPt.meas;
    const int slot = FX_InstToSlot(int16_t(staff), 0, FX_VERSION);
    int key = 0, shown = 0;
    SlurKeys(m1, staff, key, shown);
    const TSlurEnd a = FindSlurEnd(shape.termSeg1.endPt, 0, slot, key, shown),
                   b = FindSlurEnd(shape.termSeg2.endPt, 0, slot, key, shown);
    if (!a.found || !b.found) return false;
    EXENTRY first = a.entry, last = b.entry;
    const bool up1 = a.stemUp, up2 = b.stemUp;
    const int layer1 = a.layer;
    const bool other1 = a.otherLayers;
    if (!(first.flags & EF_NOTE) || !(last.flags & EF_NOTE)) return false;
    const EREGION& r = *PSelRegion;
    // Both ends must lie in the selected region, down to the position within its first and last
    // measure.
    if (m1 == r.start.measure && first.elldur < r.start.eduPosition) return false;
    if (m2 == r.end.measure && last.elldur > r.end.eduPosition) return false;
    // A horizontal distance between the ends has meaning only when both are on the same system.
    if (systems.GetSystemOfMeasure(m1) != systems.GetSystemOfMeasure(m2)) return false;

    const bool above = k.IsSlurAbove(shape, up1, up2, layer1, other1);
    // Continues only when both stems point the same way and the slur is on the opposite side, at
    // the noteheads.
    if (above == up1 || up1 != up2) return false;
    int64_t dx = CalculateDistance(staff, m1, first, m2, last);
    // Works from the spacing of the measures instead, so the entries' own horizontal shifts are
    // added by hand.
    if (dx == 0)
        dx = int64_t(k.CalculateDistance(m1, first.elldur, m2, last.elldur)) + last.posi - first.posi;
    const int minimum = options[kGlobals + 4], maximum = options[kGlobals + 6];
    // The limits count only when their check boxes are on: with a maximum of 70, a distance of 70
    // passes and 71 doesn't.
    if (dx == 0 || (options[kGlobals + 3] && dx < minimum) || (options[kGlobals + 5] && dx > maximum))
        return false;

    const int y1 = GetEntryY(staff, m1, first, key, transposed, nullptr, above, shown);
    const int y2 = GetEntryY(staff, m2, last, key, transposed, nullptr, above, shown);
    if (!InsideTheEnds(first, m1, last, m2, slot, layer1, staff, y1, y2, above)) return false;
    // The straight line between the two ends, which the contour calculation below starts from.
    const int64_t length = int64_t(std::sqrt(double(dx) * double(dx) + double(y1 - y2) * double(y1 - y2)));
    if (options[kGlobals] && !SlurContourUntouched(shape)) return false;

    // Positions grow downward: y = -36 and -48 give 4 and 5. For a slur above, the default item
    // 4-5 then selects the second row.
    const Row row = RowValues(FindRow((12 - y1) / 12, (12 - y2) / 12, above));
    const int rowNumber = FindRow((12 - y1) / 12, (12 - y2) / 12, above).row;
    bool changed = false, xSet = false;
    // Both x values must be set. With the distance check on, they apply only to slurs shorter than
    // the given distance.
    if (row.xl && row.xr && (!options[kGlobals + 1] || dx < options[kGlobals + 2])) {
        // A positive number moves its end outward, the right one to the right and the left one to
        // the left.
        shape.termSeg2.endPtAdj.offset.x = int16_t(row.xr);
        shape.termSeg1.endPtAdj.offset.x = int16_t(-row.xl);
        xSet = changed = true;
    }
    if (row.hl || row.il || row.hr || row.ir) {
        int inset = 0;
        // Adds five percent, so a length of 200 is calculated as 210.
        const int span = int(std::clamp<int64_t>(length * 105 / 100, 0, INT32_MAX));
        const int height = int(int64_t(k.CalculateSlurContour(span, inset)) * 105 / 100);
        // Zero in the row takes the calculated value: the second default row fixes the height at
        // 20 and leaves the inset to the calculation.
        const int16_t il = int16_t(row.il ? row.il : inset), hl = int16_t(row.hl ? row.hl : height);
        const int16_t ir = int16_t(row.ir ? row.ir : inset), hr = int16_t(row.hr ? row.hr : height);
        shape.termSeg1.ctlPtAdj = SSCTLPTADJ{ETOFFSET(il, hl), ETOFFSET(short(-il), hl), 0x4200};
        shape.termSeg2.ctlPtAdj = shape.termSeg1.ctlPtAdj;
        shape.ctlPtAdj = SSCTLPTADJ{ETOFFSET(ir, hl), ETOFFSET(short(-ir), hr), 0x4200};
        changed = true;
    }
    // Once x is set, y is written too, even when it is 0. Without x, the first row's y values are
    // not used, so slurs that fit no situation keep their height.
    if (xSet || (row.yl && row.yr && rowNumber != 1)) {
        const int16_t placement = above ? 0x4201 : 0x4103;
        shape.termSeg1.endPtAdj.context = shape.termSeg2.endPtAdj.context = placement;
        // The sign turns with the side, so a positive number moves the end away from the notes
        // both above and below.
        shape.termSeg1.endPtAdj.offset.y = int16_t(above ? row.yl : -row.yl);
        shape.termSeg2.endPtAdj.offset.y = int16_t(above ? row.yr : -row.yr);
        changed = true;
    }
    if (changed) fx_savesmartshape(shapeNumber, shape);
    return changed;
}

bool DoSlurs() {
    TMiscKernel k;
    warnedEM = false;
    // Without stored contour settings the record is cleared, so no leftover values enter the
    // calculation.
    if (!fx_loadother(kContourPrefs, -2, 0, k.slurContour.words, sizeof k.slurContour)) k.slurContour = {};
    LoadLayerPrefs();
    TStaffSystems systems(nullptr);
    // A copy, so the limits of the loops stay fixed while slurs are being written.
    const EREGION r = *PSelRegion;
    const int slots = r.end.slot - r.start.slot + 1, measures = r.end.measure - r.start.measure + 1;
    const bool fourTimes = MV_GetShowLayer(1) && MV_GetShowLayer(2);
    // The count is at least 1, even for an empty region. If no handle comes back, the run goes on
    // without progress.
    FXMassEditHandle edit =
        FX_StartMassEdit(&r, std::max(1, slots * measures * (fourTimes ? 4 : 1)), FX_VERSION);
    for (int m = r.start.measure; m <= r.end.measure; ++m) {
        if (edit && !FX_MassEditProgress(edit, std::max(1, slots), 0, m, -1, FX_VERSION)) {
            FX_EndMassEdit(edit, 1, FX_VERSION);
            return false;
        }
        // Goes through the measure's marks until none loads; a mark whose shape can't be loaded is
        // passed over.
        for (int inci = 0;; ++inci) {
            EDTSmartShapeMeasMarkNative mark;
            if (!fx_loadother(ot_smartshapemeasmark, m, inci, &mark, sizeof mark)) break;
            EDTOldSmartShape shape;
            if (!fx_loadsmartshape(mark.shapeNum, shape)) continue;
            const int t = shape.shapeType;
            if (!(t == 0 || t == 1 || t == 8 || t == 9 || t == 15 || t == 16) ||
                !(shape.flags & SSF_ENTRYBASED))
                continue;
            const int slot = FX_InstToSlot(shape.termSeg1.endPt.inst, r.start.staffList, FX_VERSION);
            // The slot follows the staff list of the region, so slurs on staves outside the
            // selection are left alone.
            if (slot < r.start.slot || slot > r.end.slot) continue;
            // The result is not needed here: a refused slur does not end the run.
            ProcessSlur(shape, k, mark.shapeNum, systems);
        }
    }
    if (edit) FX_EndMassEdit(edit, 0, FX_VERSION);
    return true;
}

void FinetuneSlursKernel() {
    EREGION current{};
    FX_GetCurERegions(&current, &Immediate_SelRegion, &Immediate_DocRegion, FX_VERSION);
    const bool keep = selregioncanask;
    // Allowed just for this call and put back before the region is tested, so leaving early can't
    // keep it switched on.
    selregioncanask = true;
    EREGION* region = SelRegion(true, 0);
    selregioncanask = keep;
    if (!region) return;
    // Must be set before DoSlurs, since the key signatures and staff positions depend on it.
    transposed = FX_GetShowTransposed();
    // Works on the texts that ReadOptions or ShowOptions left in sSituations, so one of them has
    // to run first.
    ParseSituations();
    FX_StartHostEdit("MV Fine-Tune Slurs", FX_VERSION);
    // A cancelled run also returns here, so the edit that was started is always ended.
    DoSlurs();
    FX_EndHostEdit(FX_VERSION);
}

int FinetuneSlursDialog(OpaqueCocoaWindow* window) {
    if (FinetuneSlursDialogHandle) return 0;
    FX_Dialog(int16_t(FTS_DLG_ID), &FinetuneSlursDialogProc, window, 0x3000, nullptr, FX_VERSION);
    return 0;
}

bool FinetuneSlursDialogProc(OpaqueCocoaWindow* window, unsigned int message, long wparam, long, void*) {
    if (message == kDlgMsgDestroy) {
        // Allows FinetuneSlursDialog to open the dialog again.
        FinetuneSlursDialogHandle = nullptr;
        return true;
    }
    if (message == kDlgMsgInit) {
        FinetuneSlursDialogHandle = window;
        const TFineTuneStore store = LoadFineTuneStore();
        // Without a stored position the window stays where it was opened.
        if (!store.position.empty()) {
            int x = 0, y = 0;
            WindowPositionFromString(AnsiString(store.position.c_str()), x, y);
            PositionWindow(window, x, y, -1, -1);
        }
        ShowOptions(window);
        // The byte 9A is the o with two dots in Mac Roman; the g after it is no hex digit and so
        // ends the escape.
        MVWindowTitle(window, language == 1 ? "B\x9Agen feineinstellen" : "Fine-Tune Slurs", true);
        // The resource leaves these texts empty; in English the dialog writes them itself.
        if (language != 1)
            for (const auto& [item, text] : kEnglishItemTexts)
                SetText(window, item, text);
        for (int p = 0; p < kFineTuneProfiles; ++p)
            FX_SetDlgItemVal(window, int16_t(kFirstProfile + p), 0, p == CurrentPage, FX_VERSION);
        return true;
    }
    if (message == kDlgMsgSystemCommand && wparam == kDlgCloseBox) {
        FX_EndDialog(window, FX_VERSION);
        return true;
    }
    if (message != kDlgMsgCommand) return false;
    if (wparam == kGo) {
        // After a bad entry the message counts as handled, the dialog stays open and no slur is
        // changed.
        if (!ReadOptions(window)) return true;
        FinetuneSlursKernel();
        FX_RedrawMusic(nullptr, FX_VERSION);
        return true;
    }
    if (wparam == kClose || wparam == kDlgCloseBox) {
        FX_EndDialog(window, FX_VERSION);
        return true;
    }
    if (wparam >= kFirstProfile && wparam < kFirstProfile + kFineTuneProfiles) {
        // Stores the fields under the old profile before switching. If they can't be read, the
        // buttons are set back to the profile still shown.
        if (!ReadOptions(window)) {
            for (int p = 0; p < kFineTuneProfiles; ++p)
                FX_SetDlgItemVal(window, int16_t(kFirstProfile + p), 0, p == CurrentPage, FX_VERSION);
            return true;
        }
        // Changed only after ReadOptions has saved, as both it and ShowOptions work on this
        // profile.
        CurrentPage = int(wparam - kFirstProfile);
        for (int p = 0; p < kFineTuneProfiles; ++p)
            FX_SetDlgItemVal(window, int16_t(kFirstProfile + p), 0, p == CurrentPage, FX_VERSION);
        ShowOptions(window);
        return true;
    }
    // Changes only the fields on screen; they are stored with the next run or change of profile.
    if (wparam == kDefault) {
        // Up to three passes, each further than the one before, stopping after one that changed a control.
        for (int pass = 1; pass <= 3; ++pass) {
            bool changed = false;
            auto put = [&](int item, const std::string& text) {
                // A field that already has the text does not count as changed, which is what lets
                // the loop go on to the next pass.
                if (GetText(window, item) == text) return;
                SetText(window, item, text);
                changed = true;
            };
            for (int i = 0; i < kFineTuneValues; ++i) {
                if (IsTextPlace(i)) continue;
                const int d = Default(i);
                if (i >= kGlobals) {
                    if (pass > 1) continue;
                    if (IsCheck(i)) {
                        if ((FX_GetDlgItemVal(window, int16_t(Control(i)), 0, FX_VERSION) != 0) != (d != 0)) {
                            FX_SetDlgItemVal(window, int16_t(Control(i)), 0, d != 0, FX_VERSION);
                            changed = true;
                        }
                    } else {
                        put(Control(i), std::to_string(d));
                    }
                } else if (d != 0) {
                    // The first pass restores general settings, numbers other than zero and texts
                    // that have a default; additions in other fields survive it.
                    if (pass == 1) put(Control(i), std::to_string(d));
                } else if (pass >= 2) {
                    // The second pass empties fields whose default is 0, and below it the texts of
                    // rows without a default.
                    put(Control(i), "");
                }
            }
            for (int row = 0; row < kFineTuneRows; ++row) {
                const std::string d = DefaultText(row);
                if (pass == 1 && !d.empty()) put(TextControl(row), d);
                if (pass == 2) put(TextControl(row), d);
                // Reached only when the dialog already shows the defaults, so pressing once more
                // clears the situation texts.
                if (pass == 3) put(TextControl(row), "");
            }
            if (changed) break;
        }
        return true;
    }
    return false;
}
