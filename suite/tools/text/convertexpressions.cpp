// The Expressions tool: measure texts become text expressions, score expressions' positions are
// multiplied, and expressions shared by several staves become one per staff.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "recordhelpers.h"
#include "createtextexpression.h"
#include "edtscoreexpressionwrap.h"
#include "eu16string.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "measuretext.h"
#include "mvmsgs.h"
#include "pdk_records_fonts.h"
#include "textservices.h"
#include "tmisckernel.h"
#include "tscoreexpressions.h"
#include "ttextexpressions.h"
#include "txtstripcarets.h"

namespace {
constexpr unsigned kMeasureText = MAKETAG('d', 't', 'm', 't');

int On(const TMiscKernel& k, int option) {
    return k.data[option - 1].val;
}

// Option 12's factor: empty text 0; false for a text that is no number or a negative one.
bool ReadFactor(const AnsiString& option, double& factor) {
    std::string text = option.Trim().c_str();
    factor = 0;
    if (text.empty()) return true;
    for (char& c : text)
        if (c == ',') c = '.';
    char* end = nullptr;
    factor = std::strtod(text.c_str(), &end);
    return end && *end == 0 && std::isfinite(factor) && factor >= 0;
}

bool HasLineBreak(const unsigned short* text) {
    for (; *text; ++text)
        if (*text == '\n' || *text == '\r') return true;
    return false;
}

// The document's default text font (record 8), or the fallback where the document lacks it.
struct TDefaultFont {
    int font = 0, size = 0;
};

TDefaultFont DefaultFont() {
    int16_t record[6] = {};
    if (fx_loadglobal(TAG_DEFAULT_FONT, 8, record, sizeof record)) return {record[0], record[1]};
    const uint16_t fallback = FallbackTextFont();
    return {fallback & 0xFF, fallback >> 8};
}

// Converts one measure text into an expression of the staff; false when it stays a measure text.
bool ConvertBlock(const TMiscKernel& k, const TMeasureUText& t, int staff, int measure,
                  const TDefaultFont& defaults) {
    const bool bounded = t.block.word2 != 0;
    if (!(bounded ? On(k, 14) : On(k, 15))) return false;
    if (HasLineBreak(t.text) && !On(k, 16)) return false;
    const eu16string wide(t.text);
    const AnsiString narrow(wide);
    // The definition is 8-bit: a text with characters Mac OS Roman lacks would lose them.
    if (narrow.IsEmpty() != wide.empty()) return false;
    std::string plain = narrow.c_str();
    // Each block starts from the default font and size, not from what the block before it captured.
    caretfont[0] = 0;
    std::snprintf(caretsize, sizeof caretsize, "%d", defaults.size);
    txt_strip_carets(plain.data());
    plain.resize(std::strlen(plain.c_str()));
    std::string font = caretfont;
    font = font.substr(0, font.find(','));
    const int size = caretsize[0] ? std::atoi(caretsize) : 10;
    const int number = TE.GetDy(AnsiString(plain), font.empty() ? nullptr : font.c_str(), size, icaretefx, 0,
                                0, 0, defaults.font);
    if (number <= 0) return false;
    EDTScoreExpressionWrap e;
    e.dynumber = int16_t(number);
    e.edu = int16_t(t.record.horzPos > 0 ? t.record.horzPos : 0);
    e.horzOffset = int16_t(t.record.horzPos < 0 ? t.record.horzPos : 0);
    e.lineAdd = int16_t(t.record.vertPos - size * 36 / 10);
    // The expression is the staff's own: without the flag the staff field would name a staff list.
    e.inst = int16_t(staff);
    e.flag = SEF_ONEINSTONLY;
    return e.fxcreate(measure, -1);
}
} // namespace

bool ConvertScoreExpressions(TMiscKernel& kernel, int firstMeasure, int lastMeasure, EREGION region,
                             TInstruments* staves, TStaffSystems* systems) {
    double factor = 0;
    if (!ReadFactor(kernel.data[11].str, factor)) {
        _AlertMessage(0, L"The factor for horizontal positions must be a number of at least 0.",
                      L"Der Faktor für horizontale Positionen muss eine Zahl ab 0 sein.", 0, 0);
        return false;
    }
    const TDefaultFont defaults = DefaultFont();
    if (On(kernel, 13)) {
        for (int m = firstMeasure; m <= lastMeasure; ++m) {
            bool converted = false;
            for (int slot = region.start.slot; slot <= region.end.slot; ++slot) {
                const int staff = FX_SlotToInst(int16_t(slot), region.start.staffList, FX_VERSION);
                TMeasureUText t;
                for (int inci = 0; fx_loadmeasuretext(staff, m, t, inci);) {
                    // The next measure text moves up into the deleted one's place.
                    if (ConvertBlock(kernel, t, staff, m, defaults) &&
                        fx_deletedetail(kMeasureText, staff, m, inci)) {
                        converted = true;
                    } else {
                        ++inci;
                    }
                }
            }
            if (converted) SetMeasureFlag2(m, MS2_HAS_EXPRESSIONS);
        }
    }
    // Checked once the text blocks are expressions, which are scaled too (a refusal undoes them with
    // the run): a position past its 16-bit field would otherwise be cut to the field's end.
    int measure = 0;
    double scaled = 0;
    if (factor != 0 && FindPositionPastRange(firstMeasure, lastMeasure, region, factor, measure, scaled)) {
        char edu[32];
        std::snprintf(edu, sizeof edu, "%.0f", scaled);
        const AnsiString f = kernel.data[11].str.Trim(), m(measure), at(edu);
        _AlertMessage(
            0,
            AnsiString("The factor ") + f +
                AnsiString(" for horizontal positions would move an expression in measure ") + m +
                AnsiString(" to EDU ") + at +
                AnsiString(", outside the positions -32768 to 32767. Nothing was changed."),
            AnsiString("Der Faktor ") + f +
                AnsiString(eu16string(L" für horizontale Positionen würde einen Ausdruck in Takt ")) + m +
                AnsiString(" auf EDU ") + at +
                AnsiString(eu16string(L" verschieben, außerhalb der Positionen -32768 bis 32767. Es "
                                      L"wurde nichts verändert.")),
            0, 0);
        return false;
    }
    if (On(kernel, 1) || factor != 0) {
        TScoreExpressions list;
        list.Load(firstMeasure, lastMeasure, region, nullptr, 0, false, 0, 0, On(kernel, 1) != 0, false,
                  staves, false, On(kernel, 3) != 0, &kernel, factor, systems, false, false, 0, 0, false);
    }
    return true;
}
