// Dynamics markings and hairpins.
#include "dynamics.h"

#include <cstring>
#include <string>

#include "commandglobals.h"
#include "expressions.h"
#include "fxcalls.h"
#include "fxrecords.h"
#include "mvmsgs.h"
#include "recordhelpers.h"
#include "smartshapes.h"
#include "staffpositions.h"
#include "tcsorttables.h"
#include "textservices.h"
#include "tmisckernel.h"
#include "transposedview.h"
#include "tscoreexpressions.h"
#include "ttextexpressions.h"
#include "ttextexpressions2012.h"
#include "txtexprsorter.h"

namespace {

// Reads how loud dynamics markings are and joins neighbouring markings of a staff by hairpins. A
// marking's music glyphs are first replaced by the letters p, m and f, then the letters are turned
// into two numbers, the loudness it starts with and the one it ends with. The run over the
// selected region loads and sorts the markings staff by staff; each pair is compared by the end of
// the first and the start of the second, and a rise or a fall gives the hairpin its direction. The
// smart shape data is updated before the staves are walked and again after it, since new shapes
// are added in between.
struct Glyph {
    unsigned code;
    const char* letters;
};

// An empty string deletes the glyph from the text, whereas a code that is not listed stays as it
// is. The plain letters p, m and f are not listed and so stand for themselves.
constexpr Glyph k8Bit[] = {{'F', "mf"},    {'P', "mp"},   {'s', ""},      {'S', "f"},   {'z', ""},
                           {'Z', "f"},     {0x82, "fp"},  {0xA7, "f"},    {0x8D, "ff"}, {0x8E, ""},
                           {0xAF, "pppp"}, {0xB6, "fpp"}, {0xB8, "ppp"},  {0xB9, "pp"}, {0xBD, "m"},
                           {0xC4, "ff"},   {0xEA, "fp"},  {0xEB, "ffff"}, {0xEC, "fff"}};

// Indexed by the code minus 0xE520, so the order matters and the 30 entries must match the range
// up to 0xE53D that LettersSmufl accepts.
constexpr const char* kSmuflLetters[] = {"p",     "m",    "f",     "",       "f",  "",   "",   "pppppp",
                                         "ppppp", "pppp", "ppp",   "pp",     "mp", "mf", "pf", "ff",
                                         "fff",   "ffff", "fffff", "ffffff", "fp", "f",  "f",  "fp",
                                         "fpp",   "f",    "fp",    "ff",     "f",  "f"};
static_assert(sizeof kSmuflLetters / sizeof kSmuflLetters[0] == 30);

// Replaces the glyphs by their letters and reads the loudness of what is left.
template <class Units, class Lookup>
bool ParseDynamicsCore(Units& text, int& lo, int& hi, Lookup letters, const char* mp, const char* mf,
                       unsigned p, unsigned f) {
    for (size_t i = 0; i < text.size();) {
        const char* with = letters(unsigned(text[i]));
        if (!with) {
            ++i;
            continue;
        }
        // The replacements hold letters only, never a glyph: the walk ends.
        text.erase(i, 1);
        for (size_t k = 0; with[k]; ++k)
            text.insert(text.begin() + long(i + k), typename Units::value_type(with[k]));
        // After a plain deletion the next unit has moved to this index, so the index must not
        // advance.
        if (!*with) continue;
        i += std::strlen(with);
    }
    auto is = [&](const char* word) {
        if (text.size() != std::strlen(word)) return false;
        for (size_t i = 0; i < text.size(); ++i)
            if (unsigned(text[i]) != unsigned(static_cast<unsigned char>(word[i]))) return false;
        return true;
    };
    // The two mezzo markings fill the steps next to zero, mp -1 and mf 1. They need their own test
    // because the counting below knows no m.
    if (is(mp)) {
        lo = hi = -1;
        return true;
    }
    if (is(mf)) {
        lo = hi = 1;
        return true;
    }
    // Counts a run of f and then a run of p. One letter is step 2 and each further one adds a
    // step: f is 2, ff is 3, p is -2, pp is -3.
    size_t k = 0;
    while (k < text.size() && unsigned(text[k]) == f)
        ++k;
    size_t j = 0;
    while (k + j < text.size() && unsigned(text[k + j]) == p)
        ++j;
    // Anything left over, such as an f after a p, makes the text no marking, and lo and hi keep
    // their former values.
    if (k + j != text.size() || text.empty()) return false;
    if (k > 0) {
        lo = int(k) + 1;
        // A marking such as fp starts loud and ends soft, so it gives lo 2 and hi -2; a plain f
        // gives 2 for both.
        hi = j ? -(int(j) + 1) : lo;
        return true;
    }
    lo = hi = -(int(j) + 1);
    return true;
}

const char* Letters8(unsigned code) {
    // The mask undoes sign extension: where char is signed, the byte 0xC4 arrives here as
    // 0xFFFFFFC4.
    for (const Glyph& g : k8Bit)
        if (g.code == (code & 0xFF)) return g.letters;
    return nullptr;
}

const char* LettersSmufl(unsigned code) {
    return code >= 0xE520 && code <= 0xE53D ? kSmuflLetters[code - 0xE520] : nullptr;
}

// Options are numbered from 1 and the array from 0.
int Option(const TData (&options)[kOptionValues], int k) {
    return options[k - 1].val;
}

const TTxtExprRec* CatalogueRecord(TExpression* item) {
    // Expression numbers start at 1, so 0, negative numbers and numbers past the catalogue give
    // null, as does an item that is not a text.
    if (!item->IsText() || item->DyNumber() <= 0 || item->DyNumber() > TE.Count()) return nullptr;
    return TE.Get(item->DyNumber() - 1);
}

// The loudness of a catalogue record's marking, read from a copy of its text.
bool Parse(const TTxtExprRec& rec, int& lo, int& hi) {
    if (GUsingStandardMusicFontLayout) {
        eu16string copy = rec.unicodeText;
        return ParseDynamics(copy, lo, hi);
    }
    AnsiString copy = rec.text;
    return ParseDynamics(copy, lo, hi);
}

void Put16(uint8_t* b, int at, int v) {
    // Keeps the low 16 bits, so a negative position is stored in two's complement: -4 becomes
    // 0xFFFC.
    const uint16_t u = uint16_t(v);
    std::memcpy(b + at, &u, 2);
}
void Put32(uint8_t* b, int at, int32_t v) {
    std::memcpy(b + at, &v, 4);
}

// The hairpin's record, field by field.
EDTOldSmartShape HairpinRecord(bool crescendo, int startStaff, int startMeasure, int32_t start, int y1,
                               int endStaff, int endMeasure, int32_t end, int y2, int width) {
    // The bytes not set below stay zero. The buffer must be at least as large as the record,
    // because the copy at the end reads the record's full size from it.
    uint8_t b[92] = {};
    Put16(b, 0, crescendo ? 3 : 2);
    Put16(b, 2, 0x8200);
    Put16(b, 6, startStaff);
    Put16(b, 8, startMeasure);
    Put32(b, 10, start);
    Put16(b, 16, y1);
    Put16(b, 18, 0x4000);
    Put16(b, 22, width);
    Put16(b, 28, 0x4000);
    Put16(b, 36, endStaff);
    Put16(b, 38, endMeasure);
    Put32(b, 40, end);
    Put16(b, 46, y2);
    Put16(b, 48, 0x4000);
    Put16(b, 52, width);
    Put16(b, 58, 0x4000);
    Put16(b, 68, width);
    Put16(b, 74, 0x4000);
    EDTOldSmartShape rec;
    std::memcpy(&rec, b, sizeof rec);
    return rec;
}

bool SameText(const AnsiString& option, const TTxtExprRec& rec) {
    return option.IsEmpty() || std::strcmp(option.c_str(), rec.text.c_str()) == 0;
}

} // namespace

bool ParseDynamics(AnsiString& text, int& lo, int& hi) {
    if (GUsingStandardMusicFontLayout) return false;
    std::string units = text.c_str();
    const bool ok = ParseDynamicsCore(units, lo, hi, Letters8, "mp", "mf", 'p', 'f');
    // The text is rewritten with letters even when it turns out to be no marking, so a caller that
    // needs the glyphs must pass a copy.
    text = AnsiString(units);
    return ok;
}

bool ParseDynamics(eu16string& text, int& lo, int& hi) {
    if (!GUsingStandardMusicFontLayout) {
        // In the 8-bit layout a narrowed copy is parsed, so the caller's wide text stays
        // unchanged.
        AnsiString narrow(text);
        return ParseDynamics(narrow, lo, hi);
    }
    size_t first = 0;
    // Only the leading units below 0x100 are dropped: two blanks before 0xE520 leave "p", which
    // reads as -2. A text made up of such units alone becomes empty and is no marking.
    while (first < text.size() && text[first] < 0x100)
        ++first;
    text.erase(0, first);
    return ParseDynamicsCore(text, lo, hi, LettersSmufl, "mp", "mf", 'p', 'f');
}

void CreateHairpins(TExpressions& list, const TData (&options)[kOptionValues], const AnsiString& left,
                    const AnsiString& right) {
    // The list must be sorted, because each hairpin joins a marking to the one kept here from an
    // earlier step.
    TExpression* previous = nullptr;
    for (TExpression* item : list.items) {
        if (item->skip) continue;
        const TTxtExprRec* rec = CatalogueRecord(item);
        const TTxtExprRec* prevRec = previous ? CatalogueRecord(previous) : nullptr;
        int a = 0, b = 0, ignored = 0;
        // a is the loudness the earlier marking ends with, b the one this marking starts with.
        // After fp, a following f therefore compares -2 with 2 and gives a crescendo. Equal values
        // give no hairpin.
        if (rec && prevRec && rec->musicFont && prevRec->musicFont && Parse(*prevRec, ignored, a) &&
            Parse(*rec, b, ignored) && SameText(left, *prevRec) && SameText(right, *rec) && a != b &&
            ((b > a && Option(options, 1)) || (b < a && Option(options, 2)))) {
            int y1 = previous->GetY(0, 100000) + previous->refY + 12;
            int y2 = item->GetY(0, 100000) + item->refY + 12;
            // Each end moves a quarter of the height difference towards the other, which halves
            // the slope: 0 and 40 become 10 and 30.
            const int d = y2 - y1;
            y1 += d / 4;
            y2 -= d / 4;
            const int startMeasure = previous->measure;
            int start = previous->eduPos + Option(options, 5);
            const int startDuration = SafeGetMeasureDuration(short(previous->staff), short(startMeasure));
            // The added distance must not push the start out of its measure: with a duration of
            // 4096 it stops at 4095.
            if (start >= startDuration) start = startDuration - 1;
            int endMeasure = item->measure;
            int end = item->eduPos - Option(options, 6);
            // An end moved before its measure continues in the one before: -100 with a previous
            // duration of 4096 becomes 3996. Measure 1 has none before it, so there the end stops
            // at 0.
            while (end < 0) {
                if (endMeasure > 1) {
                    --endMeasure;
                    end += SafeGetMeasureDuration(short(previous->staff), short(endMeasure));
                } else {
                    end = 0;
                }
            }
            // The two distances can make the ends meet or cross when the markings stand close
            // together; no hairpin is made then.
            const bool forward = endMeasure > startMeasure || (endMeasure == startMeasure && start < end);
            // Both end measures count towards option 7, so a hairpin from measure 3 to 4 needs a
            // limit of at least 2.
            if (forward && endMeasure - startMeasure + 1 <= Option(options, 7)) {
                // Positions are scaled from the staff's own measure duration to that of staff 0:
                // 1024 of 2048 becomes 2048 of 4096. The product is formed in 64 bits so that it
                // cannot overflow.
                const int32_t s =
                    int32_t(int64_t(start) * SafeGetMeasureDuration(0, short(startMeasure)) / startDuration);
                const int32_t e = int32_t(int64_t(end) * SafeGetMeasureDuration(0, short(endMeasure)) /
                                          SafeGetMeasureDuration(short(item->staff), short(endMeasure)));
                const EDTOldSmartShape shape =
                    HairpinRecord(b > a, previous->staff, startMeasure, s, y1, item->staff, endMeasure, e, y2,
                                  Option(options, 8));
                int number = 0xFFFF;
                // A second run over the same markings leaves the first run's hairpin alone; a shape
                // the host refused gets no marks and no measure bits.
                if (FindMeasureShape(shape) < 0 && fx_createsmartshape(number, shape)) {
                    // Needs the number that the creation call above put in place of 0xFFFF.
                    CreateMeasureAssignmentRecordsAndCenterShapes(shape, number);
                    // The measures between the two ends get the bit as well.
                    for (int m = startMeasure; m <= endMeasure; ++m)
                        SetMeasureFlag(m, MS_HAS_SMART_SHAPES);
                }
            }
        }
        // Items without a music font do not interrupt a pair. A music font text that is no
        // readable marking does replace the earlier one, so no hairpin is drawn across it.
        if (rec && rec->musicFont) previous = item;
    }
}

bool CreateHairpins(TMiscKernel& kernel) {
    if (!PSelRegion) return false;
    const EREGION region = *PSelRegion;
    // The markings asked for, checked once for the whole run.
    AnsiString left = kernel.data[2].str, right = kernel.data[3].str;
    int lo = 0, hi = 0;
    // An empty option names no marking and is not checked.
    if ((!left.IsEmpty() && !ParseDynamics(left, lo, hi)) ||
        (!right.IsEmpty() && !ParseDynamics(right, lo, hi))) {
        _AlertMessage(0, L"Could not identify the specified dynamics expressions",
                      L"Die angegebenen Dynamikbezeichnungen konnten nicht identifiziert werden", 0, 0);
        return false;
    }
    // A definition or an assignment the host did not give would pass for no marking: the markings
    // around it would be joined by a hairpin that skips it, or go without one, as if nothing were amiss.
    if (TE.readFailed) {
        ShowLoadRefused();
        return false;
    }
    // Systems and staves are set up once and shared by the list of every staff in the loop.
    TStaffSystems systems(nullptr);
    TInstruments staves(short(region.start.staffList));
    PrepareSortRecords(AnsiString());
    SmS.Update(region.start.measure, region.end.measure);
    bool cancelled = false;
    for (int slot = region.start.slot; slot <= region.end.slot; ++slot) {
        // A cancel leaves the loop without returning, so the smart shapes are still updated for
        // the staves already done.
        if (kernel.massEdit && !FX_MassEditProgress(kernel.massEdit, 1, slot, 0, -1, FX_VERSION)) {
            cancelled = true;
            break;
        }
        const int staff = FX_SlotToInst(int16_t(slot), region.start.staffList, FX_VERSION);
        EDTStaffSpec2014 spec;
        fx_loadcurrstaffspec(staff, region.start.measure, 0, spec);
        const int staffCode = GetStaffCode(staff, region.start.measure, &spec, 0);
        SmS.CalcOther(region.start.measure, region.end.measure, region, staffCode, staff, true, false, false,
                      transposed, 0);
        TScoreExpressions list;
        list.Load(region.start.measure, region.end.measure, region, nullptr, staff, false, 0, staffCode,
                  false, false, &staves, false, false, nullptr, 0.0, &systems, true, false, 0, 0, false);
        if (list.refused) {
            ShowLoadRefused();
            return false;
        }
        // Sorting must come before the hairpins, which take neighbours in the list for neighbours
        // in the music.
        list.Sort();
        CreateHairpins(list, kernel.data, left, right);
    }
    SmS.Update(region.start.measure, region.end.measure);
    Macro = 1;
    return !cancelled;
}
