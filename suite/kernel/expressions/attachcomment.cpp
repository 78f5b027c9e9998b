// Measure markers.
#include "attachcomment.h"

#include "eu16string.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "recordhelpers.h"
#include "ttextexpressions.h"

namespace {
// Turns a marker text into a measure expression in three dependent steps: find or make the text
// definition, add the assignment that points to it, then flag and save the measure specification.
// A failed step ends the work, and the wide-string overloads convert their texts and call the
// first one.
constexpr EXTAG TAG_MEASURE_EXPRESSION = MAKETAG('o', 't', 'D', 'Y');

AnsiString FromWide(const wchar_t* s) {
    return eu16stringToAnsiString(eu16string(s));
}
} // namespace

bool AttachComment(int measure, int staff, int edu, int offset, AnsiString text, AnsiString fontName,
                   int size, EDTMeasureSpec2014& spec, int style) {
    const int definition = TextExpressions.GetDy(text, fontName.c_str(), size, style, 0, 0, 0, 0);
    if (definition == 0) return false;
    EDTScoreExpression2009 rec;
    rec.dynumber = int16_t(definition);
    // The position is split over two 16-bit words: 70000 is stored as 4464 here and 1 in eduHigh.
    rec.edu = int16_t(edu & 0xFFFF);
    rec.lineAdd = int16_t(offset);
    rec.inst = int16_t(staff);
    rec.eduHigh = int16_t(edu >> 16);
    if (!AddExpressionAssignment(measure, rec, TAG_MEASURE_EXPRESSION)) return false;
    // Set only now, so that a measure without the new assignment is not flagged by this call.
    spec.flags2 |= MS2_HAS_EXPRESSIONS;
    return fx_savemeasurespec(short(measure), spec);
}

bool AttachComment(int measure, int staff, int edu, int offset, AnsiString text, const wchar_t* fontName,
                   int size, EDTMeasureSpec2014& spec, int style) {
    return AttachComment(measure, staff, edu, offset, text, FromWide(fontName), size, spec, style);
}

bool AttachComment(int measure, int staff, int edu, int offset, const wchar_t* text, const wchar_t* fontName,
                   int size, EDTMeasureSpec2014& spec, int style) {
    return AttachComment(measure, staff, edu, offset, FromWide(text), FromWide(fontName), size, spec, style);
}

// The position is a single short here, so the high word is 0; the last parameter is ignored.
void InitScoreExp(EDTScoreExpression2009& record, short definition, short edu, short offset, short staff,
                  unsigned short) {
    record.dynumber = definition;
    record.edu = edu;
    record.lineAdd = offset;
    record.inst = staff;
    record.flag = 0;
    record.eduHigh = 0;
}
