// Marker texts attached to measures, and the filling of an expression assignment.
#pragma once
#include "ansistring.h"
#include "pdk_records_expressions.h"
#include "pdk_records_specs.h"

// Attaches a text expression of the text in the font, size and style to the measure at the EDU
// position, raised by the vertical offset on the staff: the definition is found or made, the
// measure expression ('otDY') created, and the measure's own specification (loaded by the caller)
// marked as carrying expressions and saved. The result is the save's; false, with the
// specification left alone, when the definition or the expression could not be made.
bool AttachComment(int measure, int staff, int edu, int offset, AnsiString text, AnsiString fontName,
                   int size, EDTMeasureSpec2014& spec, int style);
bool AttachComment(int measure, int staff, int edu, int offset, AnsiString text, const wchar_t* fontName,
                   int size, EDTMeasureSpec2014& spec, int style);
bool AttachComment(int measure, int staff, int edu, int offset, const wchar_t* text, const wchar_t* fontName,
                   int size, EDTMeasureSpec2014& spec, int style);

// Writes definition, position, vertical offset and staff into the assignment and zeroes its flag
// word and the high position word; the other bytes stay.
void InitScoreExp(EDTScoreExpression2009& record, short definition, short edu, short offset, short staff,
                  unsigned short);
