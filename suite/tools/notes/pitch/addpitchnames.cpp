// Add Pitch Names: each note's name as a staff expression or as a syllable of a new verse.
#include "addpitchnames.h"

#include <cctype>
#include <string>

#include "addsyllable.h"
#include "cleantgf.h"
#include "commandglobals.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "framewalk.h"
#include "fxutilpitch.h"
#include "mainloop.h"
#include "notealerts.h"
#include "rawtext.h"
#include "recordhelpers.h"
#include "staffpositions.h"
#include "tmisckernel.h"
#include "transposedview.h"
#include "ttextexpressions.h"

namespace {

// Names the notes of the selected region and writes the names as staff expressions or as syllables
// of one new verse. AddPitchNames checks the options and walks the frames; NameEntry then takes
// each entry note by note, and NameOf chooses between solfege and letter names. TRun carries what
// must outlast a frame: the verse, its syllable count and the mark for a measure's first
// expression. An empty name means that the note is skipped.
constexpr const char* kGerman[5][7] = {
    {"ceses", "deses", "eses", "feses", "geses", "asas", "heses"},
    {"ces", "des", "es", "fes", "ges", "as", "b"},
    {"c", "d", "e", "f", "g", "a", "h"},
    {"cis", "dis", "eis", "fis", "gis", "ais", "his"},
    {"cisis", "disis", "eisis", "fisis", "gisis", "aisis", "hisis"},
};
// One row per scale degree, with the lowered, plain and raised syllable in columns 0 to 2, so an
// alteration of -1 to 1 is looked up at alt + 1.
constexpr const char* kSolfegeDefaults[7][3] = {
    {"", "Do", "Di"},   {"Ru", "Re", "Ri"}, {"Mu", "Mi", ""}, {"", "Fa", "Fi"},
    {"Su", "So", "Si"}, {"Lu", "La", "Li"}, {"Tu", "Ti", ""},
};
constexpr int kMaxName = 10;
constexpr int kMaxSyllable = 4;
constexpr EXTAG kVerseAssignment = MAKETAG('S', 'd', 'v', 'E');
constexpr uint32_t kLyricFlag = 0x100000;
constexpr int kVerses = 1000;

int Mod7(int v) {
    // The remainder takes the sign of v in C++, so -1 gives -1 here and has to become 6.
    const int r = v % 7;
    return r < 0 ? r + 7 : r;
}

int FloorDiv7(int v) {
    // Rounds down where plain division rounds towards zero: -1 gives (-1 - 6) / 7 = -1, not 0.
    return (v - Mod7(v)) / 7;
}

bool On(const TData* o, int k) {
    // k counts from 1 while the array counts from 0: On(o, 1) tests o[0].
    return o[k - 1].val != 0;
}

AnsiString Repeat(char c, int n) {
    return AnsiString(std::string(size_t(n < 0 ? 0 : n), c));
}

// One fifth up (+1) or down (-1): the degree whose sign changes is corrected so that the note keeps
// its sound, then the degree is counted from the new tonic.
void ShiftOneFifth(int& degree, int& alt, int direction, bool minor) {
    // For example F in C major, degree 3, becomes the lowered degree 6 of G major, since 3 + 3 =
    // 6.
    if (direction > 0 && degree == (minor ? 5 : 3)) --alt;
    // For example B in C major, degree 6, becomes the raised degree 3 of F major, since 6 - 3 = 3.
    if (direction < 0 && degree == (minor ? 1 : 6)) ++alt;
    degree = Mod7(degree + 3 * direction);
}

struct TVerseAssignment {
    int16_t verse = 0;
    int16_t syllable = 0;
    int16_t zero = 0;
    int16_t offset = 0;
    int16_t rest[6] = {};
};
// The record is passed to the host as raw bytes with its size, so its layout must stay at 20
// bytes.
static_assert(sizeof(TVerseAssignment) == 20);

// The first verse from 1 on with no text.
int FirstEmptyVerse() {
    for (int v = 1; v < kVerses; ++v) {
        unsigned short text[2] = {};
        if (!fx_getrawtext(short(v), text, 2, TAG_RAWTEXT_VERSE, 0) || text[0] == 0) return v;
    }
    return kVerses;
}

// A lyric syllable: the name without any '-'.
AnsiString Syllable(const AnsiString& name) {
    AnsiString out;
    for (int i = 1; i <= name.Length(); ++i)
        if (name[i] != '-') out += AnsiString(name[i]);
    return out.Trim();
}

struct TRun {
    TMiscKernel& k;
    const TData* o;
    TSolfege solfege;
    int octaveStart = 0;
    bool lyrics = false;
    int verse = 0, syllables = 0;
    bool firstExpression = true;
};

AnsiString NameOf(const TRun& r, const EXNOTE& note, short key, short shownKey,
                  const EDTStaffSpec2014& spec) {
    if (r.o[5].val == 2) return SolfegeName(r.o, r.solfege, note.harmLev, note.harmAlt, key);
    short alt = 0;
    const int step = GetNormTCD(note, key, shownKey, transposed, &spec, &alt);
    return LetterName(r.o, step, alt, r.octaveStart);
}

// Writes the names of one note entry; true when the frame gained lyric assignments.
bool NameEntry(TRun& r, int measure, int staff, int layer, EXENTRY& entry, short key, short shownKey,
               const EDTStaffSpec2014& spec) {
    // Keeps the loop within the notes array, whatever count the entry holds.
    const int count = entry.numNotes < 0                   ? 0
                      : entry.numNotes > EXENTRY_MAX_NOTES ? EXENTRY_MAX_NOTES
                                                           : entry.numNotes;
    const int spacing = r.o[14].val;
    bool assigned = false;
    for (int n = 0; n < count; ++n) {
        const EXNOTE note = entry.notes[n];
        // A note that ends a tie gets no name of its own.
        if (note.flags & NF_TIEEND) continue;
        const AnsiString name = NameOf(r, note, key, shownKey, spec);
        if (name.IsEmpty()) continue;
        if (!r.lyrics) {
            const int def = TE.GetDy(name, r.o[7].str.c_str(), r.o[8].val, 0, 0xC000, 0, 0, 0);
            if (def == 0) continue;
            EDTStaffExpression expr;
            expr.dynumber = uint16_t(def);
            expr.flags = 0x8000;
            // The last note sits at the layer's base position and each one before it a spacing
            // lower: three notes with spacing 10 give -20, -10 and 0 from the base.
            const int vertical = r.o[9 + layer].val - (count - 1 - n) * spacing;
            fx_addstaffexpression(measure, staff, entry.elldur, vertical, int(entry.entryNumber), expr,
                                  10 - r.o[8].val + r.o[13].val, r.firstExpression, 0, TSameAssignment::Skip);
            continue;
        }
        AnsiString syllable = Syllable(name);
        if (syllable.IsEmpty()) continue;
        // Only the verse's first syllable carries the font and size commands. If adding it fails,
        // the count stays 0 and the next syllable gets them.
        if (r.syllables == 0)
            syllable = AnsiString("^font(") + r.o[7].str + AnsiString(")^size(") + AnsiString(r.o[8].val) +
                       AnsiString(")") + syllable;
        if (!AddSyllable(TAG_RAWTEXT_VERSE, r.verse, syllable.c_str())) continue;
        // Counted once the text is in the verse, even if the assignment below fails, so that later
        // numbers still match their syllables.
        ++r.syllables;
        TVerseAssignment a;
        a.verse = int16_t(r.verse);
        a.syllable = int16_t(r.syllables);
        a.offset = int16_t((n - count + 1) * spacing);
        int inci = -1; // the host's choice
        if (!fx_createentrydetail(kVerseAssignment, entry.entryNumber, inci, &a, sizeof a, FX_VERSION))
            continue;
        entry.flags |= kLyricFlag;
        // Tells the walk to save the frame, because the flag just set lives in the entry.
        assigned = true;
    }
    return assigned;
}

} // namespace

TSolfege SolfegeTable(const TData* o) {
    TSolfege t;
    for (int d = 0; d < 7; ++d) {
        for (int a = 0; a < 3; ++a)
            t[size_t(d)][size_t(a)] = kSolfegeDefaults[d][a];
        // Three comma-separated syllables replace a row: "a,b,c" sets all columns, "a,b" empties
        // the third, and a text without a comma keeps the defaults.
        const std::string text = o[15 + d].str.std_str();
        std::vector<std::string> words;
        size_t at = 0;
        for (size_t comma; (comma = text.find(',', at)) != std::string::npos && words.size() < 2;
             at = comma + 1)
            words.push_back(text.substr(at, comma - at));
        if (words.empty()) continue;
        words.push_back(text.substr(at));
        if (words.size() < 2) continue;
        for (size_t a = 0; a < 3; ++a) {
            const std::string word = a < words.size() ? words[a] : std::string();
            t[size_t(d)][a] = AnsiString(word.substr(0, kMaxSyllable));
        }
    }
    return t;
}

int OctaveStart(const AnsiString& option) {
    const AnsiString letter = option.Trim().UpperCase();
    if (letter.Length() != 1) return -1;
    switch (letter[1]) {
    case 'C':
        return 0;
    case 'D':
        return 1;
    case 'E':
        return 2;
    case 'F':
        return 3;
    case 'G':
        return 4;
    case 'A':
        return 5;
    // B is the English name of H: a user who writes B means H, not C. Any other text is refused.
    case 'B':
    case 'H':
        return 6;
    default:
        return -1;
    }
}

AnsiString LetterName(const TData* o, int step, int alt, int octaveStart) {
    // Beyond a double flat or double sharp there is no table row or suffix.
    if (alt < -2 || alt > 2) return AnsiString();
    const int letter = Mod7(step);
    const bool german = o[5].val == 1;
    AnsiString name;
    if (german) {
        name = kGerman[alt + 2][letter];
    } else {
        // Option numbers from 1 for the suffixes of -2 to 2. The 0 in the middle would index
        // before the array, so the test of alt below must stay.
        static const int kSuffix[5] = {25, 23, 0, 24, 26};
        name = AnsiString("CDEFGAB"[letter]);
        if (alt != 0) name += o[kSuffix[alt + 2] - 1].str;
        // Cut before the octave is added, so the octave number is not lost.
        if (name.Length() > kMaxName) name.SetLength(kMaxName);
    }
    if (!On(o, 1)) return name;
    // Octaves begin at octaveStart: with A (5), step 5 gives octave 0 and step 4 gives -1, before
    // the option's shift is added.
    const int octave = FloorDiv7(step - octaveStart) + o[3].val;
    // English names carry the octave's number, whatever the octave.
    if (!german) return name + AnsiString(octave + 4);
    const bool numbers = On(o, 2);
    // In German names octave -1 is the bare small name, -2 has a capital first letter, and -3 adds
    // the first mark; from 0 up the marks start at one, as in c'.
    if (octave <= -2) name[1] = char(std::toupper(static_cast<unsigned char>(name[1])));
    if (octave <= -3) {
        const AnsiString mark = numbers ? AnsiString(-2 - octave) : Repeat('\'', -2 - octave);
        return On(o, 3) ? mark + name : name + mark;
    }
    if (octave >= 0) return name + (numbers ? AnsiString(octave + 1) : Repeat('\'', octave + 1));
    return name;
}

AnsiString SolfegeName(const TData* o, const TSolfege& table, int level, int alt, short key) {
    int degree = Mod7(level);
    bool minor = GetKeyMode(key) == 1;
    if (On(o, 27)) {
        const int fifths = o[27].val;
        // Moves one fifth at a time, because the degree that needs correcting depends on where the
        // step before left the note.
        for (int i = 0; i < (fifths < 0 ? -fifths : fifths); ++i)
            ShiftOneFifth(degree, alt, fifths < 0 ? -1 : 1, minor);
        if (On(o, 29) && minor) {
            // Goes over to the relative major: the tonic of A minor becomes degree 5 of C major.
            // The other branch does the reverse, with C becoming degree 2 of A minor.
            degree = Mod7(degree + 5);
            minor = false;
        } else if (!On(o, 29) && !minor) {
            degree = Mod7(degree + 2);
            minor = true;
        }
    }
    // These degrees lie a semitone lower in minor than in major, so they take the lowered
    // syllable. This needs the final degree and mode and therefore follows the shifts.
    if (minor && (degree == 2 || degree == 5 || degree == 6)) --alt;
    if (alt < -1 || alt > 1) return AnsiString();
    return table[size_t(degree)][size_t(alt + 1)];
}

bool AddPitchNames(TMiscKernel& k) {
    TRun r{k, k.data, SolfegeTable(k.data)};
    // The starting letter matters only for letter names with octaves, so a bad one is refused only
    // then, before anything is written.
    if (On(k.data, 1) && k.data[5].val != 2) {
        r.octaveStart = OctaveStart(k.data[4].str);
        if (r.octaveStart < 0) {
            NoteAlert(
                k.data[4].str,
                L"names no pitch for the octaves to start with. Write one letter: C, D, E, F, G, A, B or H.",
                L"ist kein Tonname für den Oktavenbeginn. Bitte einen Buchstaben schreiben: C, D, E, F, G, "
                L"A, B oder H.");
            return false;
        }
    }
    if (!PSelRegion) return false;
    const EREGION region = *PSelRegion;
    r.lyrics = k.data[6].val == 1;
    // Chosen once before the walk; a later search would pass over this verse as soon as it held
    // text.
    if (r.lyrics) r.verse = FirstEmptyVerse();
    int namedMeasure = 0;
    // Every note's name is an assignment of its measure: the measure's are read once, not per name.
    const TAssignmentsHeld held;
    return WalkRegionFrames(region, k.massEdit, [&](TFrameStep& f) {
        k.curMeasure = uint64_t(f.measure);
        if (f.measure != namedMeasure)
            r.firstExpression = true; // every measure that receives names is marked
        namedMeasure = f.measure;
        const short key = FX_GetKeySig(int16_t(f.measure), int16_t(f.staff), 0, nullptr, FX_VERSION);
        const short shownKey =
            FX_GetKeySig(int16_t(f.measure), int16_t(f.staff), transposed ? 1 : 0, nullptr, FX_VERSION);
        EDTStaffSpec2014 spec;
        fx_loadother(MAKETAG('S', 'O', 'I', 'S'), f.staff, 0, &spec, sizeof spec);
        bool assigned = false;
        for (int i = 0; i < f.frame->count; ++i) {
            EXENTRY& e = f.frame->entries[i];
            // Both ends of the selection window are included.
            if (!(e.flags & EF_NOTE) || e.numNotes <= 0 || e.elldur < f.start || e.elldur > f.end) continue;
            // NameEntry has to stand left of the ||, or entries after the first assignment would
            // be skipped.
            assigned = NameEntry(r, f.measure, f.staff, f.layer, e, key, shownKey, spec) || assigned;
        }
        // Only lyric assignments change the frame's entries; expressions are stored apart from it,
        // so in that mode the frame is not saved.
        return assigned;
    });
}
