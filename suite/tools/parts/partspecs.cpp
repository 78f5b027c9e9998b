// Part specifications ('1.', 'a2', 'SOLO', 'II', ...) parsed into part assignments.
#include "partspecs.h"

#include <algorithm>

#include "mvmsgs.h"

namespace {

const char* const kRoman[9] = {"I", "II", "III", "IV", "V", "VI", "VII", "VIII", "IX"};

// Returns 0 for a text that matches no table entry, so callers can test the result directly: "IV"
// gives 4, "X" gives 0.
int RomanValue(const AnsiString& text) {
    for (int k = 0; k < 9; k++)
        if (text == AnsiString(kRoman[k])) return k + 1;
    return 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Compares as unsigned, so that bytes from 128 up count as high characters where char is signed.
bool Above(char c, char limit) {
    return static_cast<unsigned char>(c) > static_cast<unsigned char>(limit);
}

bool IsSolo(const AnsiString& text) {
    return text == AnsiString("SOLO") || text == AnsiString("SOLA");
}

// A parsed number outside the parts a distribution handles is no part number.
bool IsPart(int n) {
    return n >= 1 && n <= kMaxParts;
}

} // namespace

void AddPA(TPartAss pa, std::vector<TPartAss>& list) {
    auto at = list.begin();
    // Passing equal positions too puts pa behind them, which is how arrival order survives.
    while (at != list.end() && at->position >= pa.position)
        ++at;
    list.insert(at, pa);
}

// The question is put once per object; later calls return the stored answer.
bool TPartSpecs::LoneIIsPartOne() {
    if (loneI == 0) {
        bool yes = askLoneI
                       ? askLoneI()
                       : _Question(static_cast<OpaqueCocoaWindow*>(nullptr),
                                   L"A single capital I without enclosure was found. Can this safely be "
                                   L"interpreted as instrument 1.?",
                                   L"Ein einfacher großer Buchstabe I ohne Einrahmung wurde gefunden. Kann "
                                   L"dies als Instrument 1. interpretiert werden?",
                                   0, 0);
        loneI = yes ? 1 : -1;
    }
    return loneI > 0;
}

// Edits text in place (spaces and brackets go), so callers pass a copy they can spare.
bool TPartSpecs::MakePA(AnsiString& text, std::vector<TPartAss>& list, int position, int, bool enclosed) {
    TPartAss pa;
    pa.position = position;
    bool marked = false;
    if (IsSolo(text)) {
        pa.mode = 1;
        marked = true;
    }
    if (text == AnsiString("TUTTI")) {
        pa.mode = 255;
        marked = true;
    }
    for (int i = text.Pos(" "); i > 0; i = text.Pos(" "))
        text.Delete(i, 1);
    // Brackets and boxes drawn with characters: '[A2]', '[1.]'.
    if (text.Length() >= 2 && Above(text[1], 'Z') && (text[2] == 'A' || IsDigit(text[2]))) {
        // "[A2]" becomes "A2]" and then "A2"; "[1.]" becomes "1.]" and then "1.". The closing
        // character goes only if a period or digit stands before it.
        text.Delete(1, 1);
        int n = text.Length();
        if (n > 2 && (text[n - 1] == '.' || IsDigit(text[n - 1])) && Above(text[n], 'Z')) text.Delete(n, 1);
    }
    if (pa.mode == 0 && text.Length() == 2 && text[1] == 'A' && text[2] >= '1' && text[2] <= '9')
        pa.mode = text[2] - '0';
    if (pa.mode != 0) {
        AddPA(pa, list);
        // The assignment is already in the list here; the options decide just the return value.
        return marked ? option10 : option9;
    }
    int numbers[kMaxPartNumbers] = {};
    int count = 0, kind = 0;
    bool r = InterpretInstNum(text, numbers, count, enclosed, kind);
    if (!r) return false;
    for (int k = 0; k < count; k++) {
        pa.part = numbers[k];
        AddPA(pa, list);
    }
    return true;
}

bool TPartSpecs::InterpretInstNum(AnsiString text, int (&numbers)[kMaxPartNumbers], int& count, bool enclosed,
                                  int& kind) {
    kind = 0;
    count = 0;
    if (text.IsEmpty()) return false;
    if (text == AnsiString("I") && (enclosed || !LoneIIsPartOne())) return false;
    count = 1;
    int n = text.Length();
    if (n == 3) {
        const char* const ordinals[3] = {"1ST", "2ND", "3RD"};
        for (int k = 0; k < 3; k++)
            if (text == AnsiString(ordinals[k])) {
                numbers[0] = k + 1;
                return true;
            }
        if (text[2] == 'T' && text[3] == 'H') {
            numbers[0] = text[1] - '0';
            if (IsPart(numbers[0])) return true;
            count = 0;
            return false;
        }
    }
    if (n == 2 && text[2] == '.') {
        if (text[1] >= '1' && text[1] <= '9') {
            numbers[0] = text[1] - '0';
            kind = 1;
            return true;
        }
        if (!synonyms.IsEmpty()) {
            // The letter's place in the synonyms is its part: with "SATB", "T." gives 3. A letter
            // not found there goes on to the Roman numerals, so "V." gives 5.
            int p = synonyms.UpperCase().Pos(AnsiString(text[1]).UpperCase());
            if (IsPart(p)) {
                numbers[0] = p;
                kind = 2;
                return true;
            }
        }
    }
    if (n > 1 && text[n] == '.') {
        if (int v = RomanValue(text.SubString(1, n - 1))) {
            numbers[0] = v;
            kind = 3;
            return true;
        }
    }
    if (int v = RomanValue(text)) {
        numbers[0] = v;
        kind = 3;
        return true;
    }
    // Where the text splits into two specifications of the same kind.
    int q = 0, rightStart = 0;
    // The first separator kind present wins, and its first occurrence splits: "1.,2.,3." gives
    // "1." and "2.,3.", and the recursion takes the rest apart.
    for (const char* separator : {",", " ", "/", "&", "-"}) {
        q = text.Pos(separator);
        if (q > 0) {
            rightStart = q + 1;
            break;
        }
    }
    if (q == 0) {
        // Without a separator the cut falls behind an inner period, "1.2." giving "1." and "2.",
        // or else in the middle: "1ST2ND" gives "1ST" and "2ND", "IIIII" gives "II" and "III".
        int dot = text.Pos(".");
        if (dot >= 2 && n - dot >= 2)
            q = rightStart = dot + 1;
        else if (n > 2)
            q = rightStart = n / 2 + 1;
    }
    count = 0;
    if (q == 0 || q >= n) return false;
    AnsiString left = text.SubString(1, q - 1).Trim();
    AnsiString right = text.SubString(rightStart, 100).Trim();
    if (left.IsEmpty() || right.IsEmpty() || !InterpretInstNum(left, numbers, count, enclosed, kind)) {
        count = 0;
        return false;
    }
    // The numbers on the left stand alone here; the SOLO itself leaves no mode behind.
    if (IsSolo(right)) return true;
    int more[kMaxPartNumbers] = {};
    int moreCount = 0, moreKind = 0;
    // Both sides must be written the same way: "1.,2." passes, "1.,II" fails with kinds 1 and 3.
    if (!InterpretInstNum(right, more, moreCount, enclosed, moreKind) || moreKind != kind) {
        count = 0;
        return false;
    }
    for (int k = 0; k < moreCount && count < kMaxPartNumbers; k++)
        numbers[count++] = more[k];
    return true;
}

int RowPart(const TStepRow& row) {
    return row.user & 0xff;
}
int RowMode(const TStepRow& row) {
    return (row.user >> 8) & 0xff;
}
void SetRowPart(TStepRow& row, int part) {
    row.user = (row.user & ~0xff) | (part & 0xff);
}
// Leaves the part byte and the higher bits alone: part 3 with mode 255 gives 0xFF03.
void SetRowMode(TStepRow& row, int mode) {
    row.user = (row.user & ~0xff00) | ((mode & 0xff) << 8);
}

namespace {

// Complementary entries merge: a bare part number fills the first earlier entry without one, a
// bare mode the first earlier entry without one. Returns how many entries have a part number.
int MergeComplementary(std::vector<TPartAss>& list) {
    size_t k = 0;
    // After an erase k stays put, because the next entry has moved into its place. SOLO above "1."
    // thus ends as one entry with part 1 and mode 1.
    while (k < list.size()) {
        const TPartAss e = list[k];
        bool merged = false;
        for (size_t j = 0; j < k && !merged; j++) {
            if (e.part != 0 && e.mode == 0 && list[j].part == 0) {
                list[j].part = e.part;
                merged = true;
            } else if (e.part == 0 && e.mode != 0 && list[j].mode == 0) {
                list[j].mode = e.mode;
                merged = true;
            }
        }
        if (merged)
            list.erase(list.begin() + static_cast<long>(k));
        else
            k++;
    }
    int count = 0;
    for (const TPartAss& e : list)
        count += e.part != 0;
    return count;
}

} // namespace

int TPartSpecs::AssignSteps(TNInfo& grid, const std::vector<TSpecText>& texts,
                            const std::vector<TSpecText>& groupNames, int from, int to, int firstPrev,
                            int duration, int& lowest) {
    int highest = 0;
    lowest = 0;
    bool first = true;
    int firstStep = -1; // the first step of the range
    for (int i = 0; i < grid.steps && i < NINFO_MAX_STEPS; i++) {
        TStepDesc& step = grid.step[i];
        long long p = step.edu;
        if (p < from || p >= to) continue;
        // The very low value at position 0 lets texts placed before the bar line count for that
        // step.
        long long prev = p == 0 ? -214748364 : i == 0 ? firstPrev : grid.step[i - 1].edu;
        long long next = i + 1 < grid.steps ? grid.step[i + 1].edu : duration;
        // The window runs from a fifth of the way after the previous entry to a fifth of the way
        // to the next. With entries at 0, 1024 and 2048, the middle one takes 204 to 1227; the
        // next window starts at 1228, so neighbours neither overlap nor leave a gap.
        long long lo = (4 * prev + p) / 5, hi = (4 * p + next) / 5;
        if (firstStep < 0) firstStep = i;
        std::vector<TPartAss> list;
        // Walked backwards, so that of texts at equal height the last in the vector comes first in
        // the list.
        for (auto t = texts.rbegin(); t != texts.rend(); ++t)
            if (t->edu >= lo && t->edu < hi) {
                AnsiString text = t->text;
                MakePA(text, list, t->y, 0, t->enclosed);
            }
        for (const TSpecText& g : groupNames) {
            AnsiString text = g.text;
            MakePA(text, list, g.y, 0, false);
        }
        int count = MergeComplementary(list);
        // Part numbers are written only if they cover the note rows; otherwise just the entries
        // with a mode are used, and those set the mode alone.
        bool enough = step.noteRows <= count;
        if (enough || count < static_cast<int>(list.size())) {
            // A single numbered player counts as solo, so "1." over one note row gives part 1,
            // mode 1.
            if (list.size() == 1 && list[0].part != 0 && list[0].mode == 0) list[0].mode = 1;
            // Texts over the first notes after leading rests belong to the range's first step.
            TStepDesc& target = first ? grid.step[firstStep] : step;
            int w = 0;
            for (const TPartAss& e : list) {
                if (!enough && e.mode == 0) continue;
                // A step has at most twelve rows, a text may give twelve numbers.
                if (w >= NINFO_MAX_ROWS) break;
                TStepRow& row = target.row[w++];
                if (enough) {
                    SetRowPart(row, e.part);
                    highest = std::max(highest, e.part);
                    if (e.part != 0 && (lowest == 0 || e.part < lowest)) lowest = e.part;
                }
                // More numbers than rows means shared rows: "1.,2." over one row gives both
                // entries mode 2, like "a2".
                SetRowMode(row, step.rows < count && e.mode == 0 ? count : e.mode);
            }
        }
        if (!step.allRests) first = false;
    }
    return highest;
}
