// Custom Chord Styles: chord roots and basses renamed and transposed through their suffixes.
#include "chordrename.h"

#include <algorithm>
#include <cstring>

#include "eu16string.h"
#include "findorcreate.h"
#include "fontnames.h"
#include "fxgeneric.h"
#include "mainloop2.h"
#include "mvmsgs.h"
#include "notealerts.h"
#include "staffpositions.h"
#include "textextent.h"
#include "tmisckernel.h"
#include "transposedview.h"
#include "transposition.h"

namespace {

// Renames and transposes chord symbols by building new lists of suffix elements and pointing the
// chord at a stored suffix that holds them. RenameChordsStep sends an entry or a measure to its
// loader loop, which passes the chord's words by reference to RenameChordCore. That reads the
// present suffix, lets the dialog page put a name in front, append the bass or move pitches, and
// hands the result to FindOrMakeSuffix. The words may already be altered when RenameChordCore
// returns false, so the loops save on true alone. Existing suffixes keep their elements, as other
// chords can share them.
constexpr EXTAG kEntryChord = MAKETAG('E', '\x02', 'C', 'h');
constexpr EXTAG kMeasureChord = MAKETAG('S', 'D', 'C', 'h');
constexpr EXTAG kSuffixInfo = MAKETAG('o', 'n', 'I', 'K');
constexpr int kSuffixes = 1999;
constexpr int kMaxChords = 1000;
constexpr uint16_t kShown = 0x40, kHasSuffix = 0x2000;
constexpr uint16_t kFlatElement = 128, kSharpElement = 64;

struct TSuffixInfo {
    uint8_t bytes[34] = {};
};
static_assert(sizeof(TSuffixInfo) == 34);

using TElements = std::vector<EDTChordSuffix2012>;

int StepOf(short word) {
    return word & 0x1F;
}
// Four bits in two's complement, giving -8 to 7: a nibble of 15 is 15 - 16 = -1, a flat.
int AltOf(short word) {
    const int a = (word >> 8) & 0xF;
    return a > 7 ? a - 16 : a;
}
// Replaces the step and alteration bits and keeps the others, among them kShown and kHasSuffix.
// Word 0x2040 with step 4 and alteration -1 becomes 0x2040 | 0x04 | 0xF00 = 0x2F44.
short Rewrite(short word, int step, int alt) {
    return short((uint16_t(word) & ~0x0F1Fu) | (unsigned(step) & 0x1F) | ((unsigned(alt) & 0xF) << 8));
}

bool Same(const TElements& a, const TElements& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (!ChordSuffixEqual(a[i], b[i], false)) return false;
    return true;
}

size_t CommonLength(const TElements& a, const TElements& b) {
    size_t n = 0;
    while (n < a.size() && n < b.size() && ChordSuffixEqual(a[n], b[n], false))
        ++n;
    return n;
}

int FontNumber(const AnsiString& name) {
    char buffer[256] = {};
    std::strncpy(buffer, name.c_str(), sizeof buffer - 1);
    return FX_FontNameToNum(&buffer);
}

// Casts position, font and size to 16 bits, so a position past 32767 must be caught before the
// suffix is stored; RenameChordCore does that for a name in front. The vertical position field6 is
// left to the caller.
EDTChordSuffix2012 Element(unsigned symbol, int x, int font, int size) {
    EDTChordSuffix2012 e;
    e.symbol = symbol;
    e.field4 = int16_t(x);
    e.field8 = int16_t(font);
    e.field10 = int16_t(size);
    return e;
}

// The grown accumulator after one character in the font, size and spacing of page 3.
int Advance(const TMiscKernel& k, unsigned symbol, int font) {
    // Multiplies before the one division, so rounding happens once: a width of 100 at a scaling of
    // 100 gives 100 * 100 * 42 / 1000 = 420.
    return MVGetCharWidth(symbol, font, k.data[9].val) * k.data[10].val * 42 / 1000;
}

// The suffix with these elements, or a new one carrying the info record.
int FindOrMakeSuffix(TElements& elements, const TSuffixInfo& info) {
    TElements stored;
    // The lowest matching id wins. The info record is not compared, so a suffix that is found
    // keeps its own record and `info` is dropped.
    for (int id = 1; id <= kSuffixes; ++id) {
        fx_loadchordsuffix(id, stored);
        if (!stored.empty() && Same(stored, elements)) return id;
    }
    // 0xFFFF asks for a new id, which the save puts into `id`; if it is still there afterwards
    // nothing was stored, and 0 reports the failure.
    int id = 0xFFFF;
    fx_savechordsuffix(id, elements);
    if (id == 0xFFFF) return 0;
    fx_saveother(kSuffixInfo, id, 0, &info, sizeof info);
    return id;
}

// A hidden root's suffix without an info record takes a copy of the one of the suffix that shares
// the most elements with it.
void SupplyInfo(int suffix, const TElements& elements) {
    TSuffixInfo info;
    if (suffix == 0 || fx_loadother(kSuffixInfo, suffix, 0, &info, sizeof info)) return;
    TElements stored;
    size_t best = 0;
    int from = 0;
    for (int id = 1; id <= kSuffixes; ++id) {
        if (id == suffix || !fx_loadchordsuffix(id, stored)) continue;
        const size_t n = CommonLength(stored, elements);
        // A candidate needs both a longer common start and a record of its own. Since `best`
        // starts at 0, a suffix sharing nothing is not used, and on a tie the lower id stays.
        if (n > best && fx_loadother(kSuffixInfo, id, 0, &info, sizeof info)) {
            best = n;
            from = id;
        }
    }
    if (from && fx_loadother(kSuffixInfo, from, 0, &info, sizeof info))
        fx_saveother(kSuffixInfo, suffix, 0, &info, sizeof info);
}

// Works on local copies and writes the word last, so an interval that iTranspose rejects leaves it
// untouched.
bool TransposeWord(short& word, const AnsiString& interval, int key, int transposedKey, bool simplify,
                   EDTStaffSpec2014& spec) {
    int step = StepOf(word), alt = AltOf(word);
    if (!iTranspose(step, alt, interval, true, 1, short(key))) return false;
    if (simplify) Simplify(step, alt, key, transposedKey, transposed, &spec);
    word = Rewrite(word, step, alt);
    return true;
}

// Indexed by alteration + 2, from double flat to double sharp; AlterationFromLetter must map the
// same symbols back.
constexpr unsigned kAccidentals[5] = {186, 'b', 'n', '#', 220};
constexpr int kAccidentalFont = 0, kAccidentalSize = 18;
constexpr char kLetters[] = "CDEFGAB";

// Valid for -2 to 2 alone: -1 reads entry 1, 'b'. Callers check the range first, and skip 0 so
// that no natural is written.
unsigned Accidental(int alt) {
    return kAccidentals[alt + 2];
}

int Width(const EDTChordSuffix2012& e) {
    return MVGetCharWidth(e.symbol, e.field8, e.field10);
}

// The root's letter in the chord font, with its accidental in the alteration font.
int RootWidth(const TMiscKernel& k, short root) {
    const int step = StepOf(root), alt = AltOf(root);
    int width = MVGetCharWidth(unsigned(kLetters[((step % 7) + 7) % 7]), k.chordFont.font, k.chordFont.size);
    if (alt != 0 && alt >= -2 && alt <= 2)
        width += MVGetCharWidth(Accidental(alt), k.suffixFont.font, k.suffixFont.size);
    return width;
}

// The key-independent step and alteration of a root or bass word, respelled first when the chord
// preferences ask for normalised spelling.
int NormalStep(const TMiscKernel& k, short word, EDTStaffSpec2014& spec, int key, int transposedKey,
               short& alt) {
    EXNOTE note;
    note.harmLev = int16_t(StepOf(word));
    note.harmAlt = int16_t(AltOf(word));
    note.flags = NF_CREATED;
    if (k.chordPrefs[2] | k.chordPrefs[3]) NormalizeNote(note, key, transposedKey, transposed, &spec);
    return GetNormTCD(note, key, transposedKey, transposed, &spec, &alt);
}

// The alternate bass hidden and written after the suffix: separator, letter, accidental. False for a
// bass alteration that has no symbol.
bool AppendBass(const TMiscKernel& k, short& bass, short& position, TElements& elements,
                EDTStaffSpec2014& spec, int key, int transposedKey, int rootWidth) {
    short alt = 0;
    const int step = NormalStep(k, bass, spec, key, transposedKey, alt);
    // Tested before anything is changed, so a refusal leaves the bass word, position and elements
    // as they were.
    if (alt < -2 || alt > 2) return false;
    // Hidden here because the letter appended below takes over; a second run then finds no shown
    // bass and does not append it twice.
    bass = short(uint16_t(bass) & ~kShown);
    if (k.data[22].val == 0) position = 0;
    position = short(position + k.data[21].val);
    int x = 0, y = 0;
    if (k.data[23].val != 0) {
        // A start one root width left of the suffix; LeftAlignBass later recognises such a bass by
        // its negative position.
        x = -rootWidth;
    } else if (!elements.empty() && k.data[24].val == 0) {
        // Two units behind the last element and on its height: an element at 20 with width 10 puts
        // the bass at 32.
        x = elements.back().field4 + Width(elements.back()) + 2;
        y = elements.back().field6;
    }
    // AnsiString counts from 1, so this is the first character; the caller has checked that the
    // text is not empty.
    EDTChordSuffix2012 separator = Element(static_cast<unsigned char>(k.data[13].str[1]), x + k.data[17].val,
                                           FontNumber(k.data[14].str), k.data[15].val);
    separator.field6 = int16_t(y + k.data[16].val);
    EDTChordSuffix2012 letter = Element(unsigned(kLetters[((step % 7) + 7) % 7]), x + k.data[19].val,
                                        FontNumber(k.data[8].str), k.data[9].val);
    letter.field6 = int16_t(y + k.data[18].val);
    elements.push_back(separator);
    elements.push_back(letter);
    if (alt != 0) {
        EDTChordSuffix2012 sign =
            Element(Accidental(alt), letter.field4 + Width(letter) + 2, kAccidentalFont, kAccidentalSize);
        sign.field6 = int16_t(letter.field6 + k.data[20].val);
        elements.push_back(sign);
    }
    return true;
}

// A bass moved into the suffix left-aligned against the root as it was then: the first element
// left of the suffix's start and all after it shifted to start under the root as it is now.
bool LeftAlignBass(TElements& elements, int rootWidth) {
    const auto first = std::find_if(elements.begin(), elements.end(),
                                    [](const EDTChordSuffix2012& e) { return e.field4 < 0; });
    if (first == elements.end()) return false;
    // With a root 30 wide and the first element at -22 the shift is -30 + 22 = -8, which moves it
    // to -30. The elements after it move along and keep their distances.
    const int shift = -rootWidth - first->field4;
    if (shift == 0) return false;
    for (auto e = first; e != elements.end(); ++e)
        e->field4 = int16_t(e->field4 + shift);
    return true;
}

bool IsLetter(unsigned symbol) {
    return symbol >= 'A' && symbol <= 'H';
}

// A pitch letter at the end of the suffix (with the accidental after it) moved by the interval.
bool TransposeSuffixPitch(const TMiscKernel& k, TElements& elements, const AnsiString& interval, int key,
                          int transposedKey, EDTStaffSpec2014& spec) {
    size_t at = elements.size() - 1;
    int alt = 0;
    bool hasSign = false;
    if (!IsLetter(elements[at].symbol)) {
        if (at == 0 || !IsLetter(elements[at - 1].symbol)) return false;
        alt = AlterationFromLetter(static_cast<unsigned char>(elements[at].symbol));
        // -10 marks a symbol that is no accidental, so the letter before it is not a pitch at the
        // end of the suffix.
        if (alt < -2) return false;
        hasSign = true;
        --at;
    }
    int step = ScaleNumFromLetter(char(elements[at].symbol));
    if (!iTranspose(step, alt, interval, true, 1)) return false;
    if (k.data[28].val != 0) Simplify(step, alt, key, transposedKey, transposed, &spec);
    if (alt < -2 || alt > 2) return false;
    EDTChordSuffix2012& letter = elements[at];
    letter.symbol = unsigned(kLetters[step]);
    if (alt == 0) {
        if (hasSign) elements.erase(elements.begin() + long(at) + 1);
        return true;
    }
    // Finished before it is appended: push_back may move the elements and leave `letter` dangling.
    EDTChordSuffix2012 sign =
        Element(Accidental(alt), letter.field4 + Width(letter) + 2, kAccidentalFont, kAccidentalSize);
    sign.field6 =
        int16_t(letter.field6 + (hasSign ? elements[at + 1].field6 - letter.field6 : k.data[20].val));
    if (hasSign)
        elements[at + 1] = sign;
    else
        elements.push_back(sign);
    return true;
}

} // namespace

int ScaleNumFromLetter(char letter) {
    if (letter == 'H') return 6;
    for (int i = 0; i < 7; ++i)
        if (kLetters[i] == letter) return i;
    return 0;
}

int AlterationFromLetter(unsigned char symbol) {
    switch (symbol) {
    case '#':
        return 1;
    case 'b':
        return -1;
    case 'n':
        return 0;
    case 186:
        return -2;
    case 220:
        return 2;
    default:
        return -10;
    }
}

void Simplify(int& step, int& alt, int key, int transposedKey, bool isTransposed, EDTStaffSpec2014* spec) {
    EXNOTE n;
    n.harmLev = int16_t(step);
    n.harmAlt = int16_t(alt);
    n.flags = NF_CREATED;
    NormalizeNote(n, key, transposedKey, isTransposed, spec);
    step = n.harmLev;
    alt = n.harmAlt;
    // Takes off whole octaves, also below zero: 9 becomes 9 - 7 * 1 = 2, and -1 becomes -1 - 7 *
    // -1 = 6.
    step -= 7 * ((step - (((step % 7) + 7) % 7)) / 7);
}

bool RenameChordCore(TMiscKernel& k, short& root, short& suffix, short& bass, short& position,
                     EDTStaffSpec2014& spec, int key, int transposedKey, bool& warned, int& offset, int size,
                     bool* refused) {
    TElements elements;
    TSuffixInfo info;
    if ((root & kHasSuffix) && suffix != 0) {
        fx_loadchordsuffix(suffix, elements);
        if (!fx_loadother(kSuffixInfo, suffix, 0, &info, sizeof info)) info = TSuffixInfo{};
    }
    // A hidden root is not renamed, so a second run puts no further name in front of the first.
    if (!(root & kShown)) {
        SupplyInfo((root & kHasSuffix) ? suffix : 0, elements);
        return false;
    }
    short alt = 0;
    const int step = NormalStep(k, root, spec, key, transposedKey, alt);
    const int degree = ((step % 7) + 7) % 7;
    const int page = k.page;
    if ((page == 1 || page == 2) && (alt > 1 || alt < -1)) {
        if (!warned)
            _AlertMessage(0, AnsiString("No double flats or double sharps, please!"),
                          AnsiString("Bitte keine Doppelkreuze oder -B's!"), 0, 0);
        warned = true;
        return false;
    }
    const int font = FontNumber(k.data[8].str);
    TElements front;
    int placed = 0; // the farthest position given to an element in front
    // data[1] to data[7] hold the names for C to B; an empty one keeps the root as it is.
    if (page == 2 && !k.data[degree + 1].str.IsEmpty()) {
        const AnsiString& text = k.data[degree + 1].str;
        for (int i = 1; i <= text.Length(); ++i) {
            const unsigned c = static_cast<unsigned char>(text[i]);
            // The position is noted before the width is added, since the limit applies to where an
            // element starts. Advances of 40 and 30 give elements at 0 and 40 and leave `offset`
            // at 70.
            placed = std::max(placed, offset);
            front.push_back(Element(c, offset, font, k.data[9].val));
            offset += Advance(k, c, font);
        }
    }
    bool transposedChord = false;
    if (page == 5 && !k.data[25].str.IsEmpty()) {
        const bool simplify = k.data[28].val != 0;
        transposedChord = TransposeWord(root, k.data[25].str, key, transposedKey, simplify, spec);
        if (bass != 0) TransposeWord(bass, k.data[25].str, key, transposedKey, simplify, spec);
    }
    // B natural and B sharp become H; B flat has alt -1 and keeps its B.
    if (page == 1 && k.data[0].val != 0 && degree == 6 && alt >= 0) {
        front.insert(front.begin(), Element('H', 0, font, k.data[9].val));
        offset += Advance(k, 'H', font);
    }
    bool tailChanged = false;
    if (page == 4 && (bass & kShown) && !k.data[13].str.IsEmpty()) {
        if (!AppendBass(k, bass, position, elements, spec, key, transposedKey, RootWidth(k, root)))
            return false;
        tailChanged = true;
    }
    if (page == 5) {
        const AnsiString& text = k.data[26].val != 0 ? k.data[25].str : k.data[27].str;
        if (!text.IsEmpty() && !elements.empty())
            tailChanged = TransposeSuffixPitch(k, elements, text, key, transposedKey, spec) || tailChanged;
        if (k.data[29].val != 0 && k.data[23].val != 0)
            tailChanged = LeftAlignBass(elements, RootWidth(k, root)) || tailChanged;
    }
    // Root and bass words can change without a new suffix; then the suffix id stays and the
    // transposition alone decides.
    if (front.empty() && !tailChanged) return transposedChord;
    // A new name in front of the suffix stands for the root.
    const bool hideRoot = !front.empty();
    if (alt != 0 && !front.empty()) {
        offset += k.data[11].val;
        placed = std::max(placed, offset);
        // The hidden root no longer shows its accidental, so a blank element carries it as a flag.
        // data[11] and data[12] are the spaces before and after.
        EDTChordSuffix2012 blank = Element(' ', offset, font, k.data[9].val);
        blank.flags = alt < 1 ? kFlatElement : kSharpElement;
        front.push_back(blank);
        offset += k.data[12].val;
    }
    // The elements' positions are 16-bit: a name the font size and scaling push past them is refused.
    int farthest = placed;
    // The same sum as in the shift below, taken first so that the cast to 16 bits cannot wrap. An
    // element at 10 with offset 70 and size 24 lands at 10 + 70 + 12 = 92.
    if (!front.empty())
        for (const EDTChordSuffix2012& e : elements)
            farthest = std::max(farthest, e.field4 + offset + size * 5 / 10);
    if (farthest > 32767) {
        if (refused && !*refused) {
            const AnsiString size(k.data[9].val), scaling(k.data[10].val), x(farthest);
            _AlertMessage(
                0,
                AnsiString("The chord names in font size ") + size +
                    AnsiString(" at a horizontal scaling of ") + scaling + AnsiString("% would reach ") + x +
                    AnsiString(" EVPU, past the largest position 32767 of a chord suffix. Nothing was "
                               "changed."),
                AnsiString(eu16string(L"Die Akkordnamen in Schriftgröße ")) + size +
                    AnsiString(" mit einer horizontalen Skalierung von ") + scaling +
                    AnsiString(eu16string(L"% würden bis ")) + x +
                    AnsiString(eu16string(L" EVPU reichen, über die größte Position 32767 eines "
                                          L"Akkordsuffixes hinaus. Es wurde nichts verändert.")),
                0, 0);
        }
        if (refused) *refused = true;
        return false;
    }
    if (!front.empty())
        for (EDTChordSuffix2012& e : elements)
            e.field4 = int16_t(e.field4 + offset + size * 5 / 10);
    front.insert(front.end(), elements.begin(), elements.end());
    const int id = FindOrMakeSuffix(front, info);
    if (id == 0) return false;
    suffix = short(id);
    // kShown is cleared only when a name was put in front; an appended bass or a moved pitch
    // leaves the root visible. The suffix flag is needed when the root had none before.
    root = short((uint16_t(root) & ~(hideRoot ? kShown : 0)) | kHasSuffix);
    return true;
}

bool RenameChords(TMiscKernel& k, int entry, EDTStaffSpec2014& spec, int key, int transposedKey,
                  bool* refused) {
    // Font size taken at the scaling percentage, 24 at 150 giving 36; half of it is the gap
    // between name and suffix.
    const int size = k.data[9].val * k.data[10].val / 100;
    bool warned = false, changed = false;
    for (int inci = 0; inci < kMaxChords; ++inci) {
        // Words 0, 1, 2 and 4 are root, bass, suffix and position; the rest go back as loaded.
        int16_t chord[10] = {};
        if (!fx_loadentrydetail(kEntryChord, entry, inci, chord, sizeof chord)) break;
        // Each chord measures its new name from its own start: an accumulator carried on from the
        // chord before would push this chord's name right by that chord's width.
        int offset = 0;
        if (!RenameChordCore(k, chord[0], chord[2], chord[1], chord[4], spec, key, transposedKey, warned,
                             offset, size, refused))
            continue;
        fx_saveentrydetail(kEntryChord, entry, inci, chord, sizeof chord);
        changed = true;
    }
    return changed;
}

bool RenameChord2010s(TMiscKernel& k, int staff, int measure, EDTStaffSpec2014& spec, int key,
                      int transposedKey, bool* refused) {
    const int size = k.data[9].val * k.data[10].val / 100;
    bool warned = false, changed = false;
    for (int inci = 0; inci < kMaxChords; ++inci) {
        int16_t chord[15] = {};
        if (!fx_loaddetail(kMeasureChord, staff, measure, chord, sizeof chord, inci)) break;
        int offset = 0; // per chord, as above
        if (!RenameChordCore(k, chord[0], chord[2], chord[1], chord[4], spec, key, transposedKey, warned,
                             offset, size, refused))
            continue;
        fx_savedetail(kMeasureChord, staff, measure, chord, sizeof chord, inci);
        changed = true;
    }
    return changed;
}

bool CustomChordStylesTool(TMiscKernel& k) {
    // A transposition text that is no interval is bad input: it is refused before the walk, where every
    // chord would keep its root, bass and suffix pitch and the run would pass for a transposition.
    if (k.page == 5) {
        // Option numbers count from 1, so these are data[25] and data[27], the intervals for the
        // root and for the suffix pitch.
        for (const int option : {26, 28}) {
            const AnsiString& text = k.data[option - 1].str;
            int step = 0, alt = 0;
            if (option == 28 && k.data[26].val != 0) continue;
            // A trial transposition of step 0 tells whether the text is an interval; an empty text
            // means that part is not transposed.
            if (text.IsEmpty() || iTranspose(step, alt, text, true, 1)) continue;
            NoteAlert(text, L"is not an interval. Examples: -maj3, +4, -aug5, +min7",
                      L"ist kein Intervall. Beispiele: -maj3, +4, -aug5, +min7");
            return false;
        }
    }
    return k.MainLoop2();
}

bool RenameChordsStep(TMiscKernel& k, TLoop2Step& s) {
    // A refused name fails the run, which is rolled back: nothing more is renamed.
    if (s.failed) return false;
    // `failed` doubles as the refused flag, so the first refusal stops the later steps at the test
    // above.
    if (!s.frame)
        return RenameChord2010s(k, s.staff, s.measure, s.staffSpec, s.concertKey, s.displayedKey, &s.failed);
    return RenameChords(k, int(s.Entry().entryNumber), s.staffSpec, s.concertKey, s.displayedKey, &s.failed);
}
