// Text extents from the host's metrics or a per-character estimate.
#include "textextent.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fontnames.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "pdk_records_expressions.h"

namespace {

// Measures characters, runs and caret-formatted texts into two boxes, ink and box. Runs of 8-bit
// text add up a per-character estimate based on MVGetCharWidth, while UTF-16 runs take the host's
// metrics for the whole run. For caret-formatted text, MeasureCaretText cuts off one run at a time
// with NextRun, measures it with the font, size and effects then in force, and joins the results
// through RunAccumulator. The boxes are both input and output: their incoming positions are where
// measuring starts, so callers must set them first.
enum class MusicFont { None, Maestro, Petrucci };

int FixedWidth(unsigned int ch, MusicFont f, int size) {
    int w = 0;
    switch (ch) {
    case '#':
        w = f == MusicFont::None ? 27 : 23;
        break;
    case 'b':
        w = f == MusicFont::Maestro ? 20 : f == MusicFont::Petrucci ? 21 : 23;
        break;
    case 'n':
        w = f == MusicFont::Maestro ? 19 : f == MusicFont::Petrucci ? 18 : 20;
        break;
    default:
        return -1;
    }
    // Multiplying before dividing keeps small sizes alive: 23 * 12 / 24 gives 11, whereas 12 / 24
    // taken first would give 0.
    return w * size / 24;
}

// Must name the same characters as the switch in FixedWidth; one listed only here would get a
// width of -1.
bool HasFixedWidth(unsigned int ch) {
    return ch == '#' || ch == 'b' || ch == 'n';
}

// The staff scaling per 10000; a measure that reports none is at 100 %.
int StaffScaling(const EMeasureMetrics& mm) {
    const int s = mm.staffScaling;
    return s == 0 ? 10000 : s;
}

EHostFont FontOf(int font, int size, int efx) {
    EHostFont f;
    f.font = uint16_t(font);
    f.size = uint16_t(size);
    f.effects = uint16_t(efx);
    return f;
}

// The extents of a text measured piece by piece: widths add up, the bottom is the lowest seen and
// the top the highest seen. Every piece stands on the text's own baseline, so a long text does not
// sink by a descent per piece.
struct RunAccumulator {
    TExtent& ink;
    TExtent& box;
    // Copied from ink at construction, before Add changes it, and declared after ink because
    // members are initialised in declaration order.
    const TExtent start = ink;
    bool any = false;
    // The tops are kept apart from the heights because a later piece can lower y, and the height
    // must then be worked out anew from the same top.
    int inkTop = 0, boxTop = 0;

    // Copies of the starting ink with no width and height, ready to measure a piece into.
    void Start(TExtent& i, TExtent& b) const {
        i = start;
        i.width = i.height = 0;
        b = i;
    }
    void Add(const TExtent& i, const TExtent& b) {
        // The first piece replaces the incoming bottom and top, which would otherwise take part in
        // the minimum and maximum as if they were a piece.
        if (!any) {
            ink.x = i.x;
            ink.y = i.y, box.y = b.y;
            inkTop = i.y + i.height, boxTop = b.y + b.height;
            any = true;
        }
        ink.width += i.width;
        // Adds to the width the caller passed in, as only ink.width is reset before the first
        // piece.
        box.width += b.width;
        ink.y = std::min(ink.y, i.y);
        box.y = std::min(box.y, b.y);
        inkTop = std::max(inkTop, i.y + i.height);
        boxTop = std::max(boxTop, b.y + b.height);
        // A piece from -10 to 20 followed by one from -4 to 36 gives y = -10, a top of 36 and a
        // height of 46.
        ink.height = inkTop - ink.y;
        box.height = boxTop - box.y;
    }
};

eu16string Sub(const eu16string& s, size_t from, size_t n) {
    return eu16string(s.substr(from, n));
}
std::string Narrow(const eu16string& s) {
    std::string out;
    // A character outside ASCII becomes '?', so a command name containing one matches none of the
    // known commands.
    for (unsigned short c : s)
        out += char(c < 0x80 ? c : '?');
    return out;
}

// The caret commands that set the font, size and effects; others leave them.
void ApplyCommand(const std::string& command, const eu16string& argument, int& font, int& size, int& efx) {
    if (command == "font" || command == "fontTxt" || command == "fontMus" || command == "fontNum") {
        // Only the part before the first comma is the font name; without a comma find returns npos
        // and the whole argument is taken.
        const size_t comma = argument.find(u',');
        const eu16string name = Sub(argument, 0, comma);
        // "Font0" means font number 0 directly, without asking the host.
        font = name == eu16string("Font0") ? 0 : FX_FontNameToNum_UTF16(name.c_str(), FX_VERSION);
    } else if (command == "size") {
        size = StrToIntDef(argument, -1);
    } else if (command == "nfx") {
        efx = StrToIntDef(argument, 0);
    }
}

// One step of a caret-formatted text: its leading commands, then the next run, both removed.
// A '^' that starts no complete command is part of the run, so the text always shrinks.
eu16string NextRun(eu16string& text, int& font, int& size, int& efx) {
    // With "^size(12)Hi^nfx(1)!" the loop applies the size command, the run becomes "Hi", and
    // "^nfx(1)!" is left for the next call.
    while (!text.empty() && text[0] == u'^') {
        const size_t open = text.find(u'(');
        const size_t close = text.find(u')');
        if (open == eu16string::npos || close == eu16string::npos || close < open) break;
        // In "^size(12)" open is 5 and close is 8, so the name is the 4 characters from 1 and the
        // argument the 2 characters from 6.
        ApplyCommand(Narrow(Sub(text, 1, open - 1)), Sub(text, open + 1, close - open - 1), font, size, efx);
        text.erase(0, close + 1);
    }
    // Searching from 1 steps over a caret that starts no command; from 0 the run would be empty,
    // nothing would be removed, and the loop in MeasureCaretText would not end.
    const size_t end = text.find(u'^', text.empty() ? 0 : 1);
    eu16string run = Sub(text, 0, end);
    text.erase(0, end == eu16string::npos ? text.size() : end);
    return run;
}

eu16string FromAnsi(const AnsiString& s) {
    eu16string u;
    // AnsiString counts from 1. Each byte becomes one unit of the same value without decoding, so
    // ToAnsi can later turn the run back into the same bytes.
    for (int i = 1; i <= s.Length(); ++i)
        u.push_back(static_cast<unsigned char>(s[i]));
    return u;
}

AnsiString ToAnsi(const eu16string& u) {
    std::string s;
    for (unsigned short c : u)
        s += char(c);
    return AnsiString(s.c_str());
}

// A caret-formatted text measured run by run with `measure` (run, font, size, effects, ink, box);
// the font and size start at -1, the effects at 0. False when a run was not measured.
template <class Measure> bool MeasureCaretText(eu16string text, TExtent& ink, TExtent& box, Measure measure) {
    int font = -1, size = -1, efx = 0;
    ink.width = 0;
    RunAccumulator acc{ink, box};
    bool ok = true;
    while (!text.empty()) {
        const eu16string run = NextRun(text, font, size, efx);
        // Happens when the text ends in commands with nothing after them.
        if (run.empty()) continue;
        TExtent ri, rb;
        acc.Start(ri, rb);
        // measure stands left of && so that later runs are still measured after one has failed.
        ok = measure(run, font, size, efx, ri, rb) && ok;
        acc.Add(ri, rb);
    }
    return ok;
}

} // namespace

int MVGetCharWidth(unsigned int ch, int font, int size) {
    if (HasFixedWidth(ch)) {
        unsigned short name[512] = {};
        MusicFont f = MusicFont::None;
        // When the host gives no name, f stays None and the widths for other fonts apply.
        if (FX_FontNumToName_UTF16(int16_t(font), name, 512, FX_VERSION)) {
            const eu16string n(name);
            if (n == eu16string("Maestro"))
                f = MusicFont::Maestro;
            else if (n == eu16string("Petrucci"))
                f = MusicFont::Petrucci;
        }
        return FixedWidth(ch, f, size);
    }
    const eu16string text(ch);
    const EHostFont f = FontOf(font, size, 0);
    ETextMetrics m;
    if (!FX_GetTextMetrics_UTF16(text.c_str(), &f, &m, 100.0, FX_VERSION)) return 0;
    // Entry 5 is the advance of the second group of metrics, the same value ETextMetricsToTExtent
    // reads when second is set.
    return int(std::lround(m.m[5]));
}

int OldGetCharWidth(char ch, int font, int size) {
    const unsigned int c = static_cast<unsigned char>(ch);
    if (!HasFixedWidth(c)) return MVGetCharWidth(c, font, size);
    char name[256] = {};
    MusicFont f = MusicFont::None;
    if (FX_FontNumToName(short(font), &name)) {
        std::string upper(name);
        for (char& x : upper)
            if (x >= 'a' && x <= 'z') x = char(x - 'a' + 'A');
        // A part of the name is enough here, while MVGetCharWidth wants the exact name: "Maestro
        // Wide" counts as Maestro only in this function.
        if (upper.find("MAESTRO") != std::string::npos)
            f = MusicFont::Maestro;
        else if (upper.find("PETRUCCI") != std::string::npos)
            f = MusicFont::Petrucci;
    }
    return FixedWidth(c, f, size);
}

void MVGetTextExtent(const EMeasureMetrics& mm, unsigned int ch, int font, int size, int, TExtent& ink,
                     TExtent& box, bool scaled) {
    // Asking for the width at 16 times the size makes the loss from whole-number widths small once
    // f scales the result down.
    const int16_t w16 = int16_t(MVGetCharWidth(ch, font, 16 * size));
    int16_t h16 = int16_t(size * 192 / 5);
    const double u = size / 24.0;
    // extra is the whole gain in height and d the share of it below the baseline, so the top rises
    // by extra - d: with 150 and 150 it stays, with 1300 and 750 it rises by 550, before scaling.
    int extra = int(150 * u), d = int(150 * u);
    if (font == 0) {
        switch (ch) {
        case '&':
            extra = int(1300 * u), d = int(750 * u);
            break;
        case 'V':
            extra = int(1500 * u), d = int(950 * u);
            break;
        case 't':
            extra = int(100 * u), d = int(100 * u);
            break;
        case 160:
            extra = int(1500 * u), d = int(750 * u);
            break;
        case 230:
            extra = int(100 * u), d = 0;
            break;
        default:
            break;
        }
    }
    h16 = int16_t(h16 + extra);
    // Example for '#' at size 24 in a font other than Maestro or Petrucci, unscaled: w16 is 432,
    // h16 is 921 + 150 = 1071 and d is 150, giving width 31, height 78 and a y lowered from 0 to
    // -11.
    double f = 5.0 / 68.0;
    if (scaled) f *= StaffScaling(mm) / 10000.0;
    // Only ink.y moves down; box.y stays where the caller put it.
    ink.y = int(ink.y - d * f);
    ink.width = box.width = int(w16 * f);
    ink.height = box.height = int(h16 * f);
}

void MVGetTextExtent(const EMeasureMetrics& mm, const AnsiString& text, int font, int size, int efx,
                     TExtent& ink, TExtent& box, bool scaled) {
    ink.width = 0;
    RunAccumulator acc{ink, box};
    for (int i = 1; i <= text.Length(); ++i) {
        TExtent ci, cb;
        acc.Start(ci, cb);
        // The cast keeps bytes above 127 positive, so that the cases 160 and 230 of the estimate
        // can match.
        MVGetTextExtent(mm, static_cast<unsigned char>(text[i]), font, size, efx, ci, cb, scaled);
        acc.Add(ci, cb);
    }
}

bool MVGetTextExtent(const EMeasureMetrics& mm, const eu16string& text, int font, int size, int efx,
                     TExtent& ink, TExtent& box, bool scaled) {
    ink.width = 0;
    const EHostFont f = FontOf(font, size, efx);
    ETextMetrics m;
    // The host takes a percentage, while the staff scaling is per 10000: 7500 becomes 75.0.
    const double scale = scaled ? StaffScaling(mm) / 100.0 : 100.0;
    if (!FX_GetTextMetrics_UTF16(text.c_str(), &f, &m, scale, FX_VERSION)) return false;
    TExtent e;
    ETextMetricsToTExtent(m, e, false, true);
    OffsetTextExtent(e, box.x, box.y);
    // The incoming ink takes part even with zero width: ink.x = 0 and a measured box from 3 to 13
    // give x = 0 and width 13.
    UnionTextExtent(ink, e, ink);
    ETextMetricsToTExtent(m, e, true, true);
    // box still has its incoming position here, so both boxes are shifted by the same amount; the
    // union below may change it.
    OffsetTextExtent(e, box.x, box.y);
    UnionTextExtent(box, e, box);
    return true;
}

bool MVGetTextExtent(const EMeasureMetrics& mm, const eu16string& text, TExtent& ink, TExtent& box, int,
                     bool scaled) {
    return MeasureCaretText(text, ink, box,
                            [&](const eu16string& run, int font, int size, int efx, TExtent& i, TExtent& b) {
                                return MVGetTextExtent(mm, run, font, size, efx, i, b, scaled);
                            });
}

bool MVGetTextExtent(const EMeasureMetrics& mm, const AnsiString& text, TExtent& ink, TExtent& box, int,
                     bool scaled) {
    return MeasureCaretText(FromAnsi(text), ink, box,
                            [&](const eu16string& run, int font, int size, int efx, TExtent& i, TExtent& b) {
                                MVGetTextExtent(mm, ToAnsi(run), font, size, efx, i, b, scaled);
                                return true;
                            });
}

void ETextMetricsToTExtent(const ETextMetrics& m, TExtent& e, bool advanceOnly, bool second) {
    // Each group holds five values in the order advance, left, top, right, bottom.
    const double* g = m.m + (second ? 5 : 0);
    const int advance = int(g[0]), left = int(g[1]), top = int(g[2]), right = int(g[3]), bottom = int(g[4]);
    e.x = advanceOnly ? 0 : left;
    e.width = advanceOnly ? advance : right - left;
    e.y = bottom;
    e.height = top - bottom;
}

void OffsetTextExtent(TExtent& e, int dx, int dy) {
    e.x += dx;
    e.y += dy;
}

void UnionTextExtent(const TExtent& a, const TExtent& b, TExtent& out) {
    const int x = std::min(a.x, b.x), y = std::min(a.y, b.y);
    const int right = std::max(a.x + a.width, b.x + b.width), top = std::max(a.y + a.height, b.y + b.height);
    // All four edges are worked out before out is written, which is why out may be one of the
    // inputs.
    out = {x, y, right - x, top - y};
}

bool MVHandleEnclosure(unsigned int tag, int id, TExtent& out, TExtent& in) {
    EDTEnclosure rec;
    if (!fx_loadother(tag, id, 0, &rec, sizeof rec)) return false;
    int w = rec.width, h = rec.height;
    const uint16_t flags = rec.flags;
    if (flags & 0x1000)
        w = std::max(w, h);
    else if (flags & 0x4000)
        w = h = std::max(w, h);
    // The box shrinks to its centre, so the record's size replaces the text's size instead of
    // adding to it: x = 10 and width 40 become x = 30 and width 0, and a record width of 60 then
    // gives x = 0 and width 60.
    if (flags & 0x800) {
        in.x += in.width / 2, in.width = 0;
        in.y += in.height / 2, in.height = 0;
        w = std::abs(w), h = std::abs(h);
    }
    // Half of the added size goes to each side, which keeps the box centred apart from xAdd and
    // yAdd.
    in.x += rec.xAdd - w / 2;
    in.width += w;
    in.y += rec.yAdd - h / 2;
    in.height += h;
    out = in;
    return true;
}
