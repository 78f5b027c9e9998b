// Reading dynamics markings (letters or music-font glyphs) into loudness values, and drawing
// hairpins between successive markings of a staff.
#pragma once
#include "ansistring.h"
#include "eu16string.h"
#include "tdata.h"

class TExpressions;
class TMiscKernel;
class TSmartShapes;

// Loudness: p -2, pp -3, ...; mp -1; mf 1; f 2, ff 3, .... lo and hi differ for f's followed by
// p's (fp: 2, -2). The text is changed in place, glyphs replaced by their letters. The 8-bit form
// recognises nothing on a document in the SMuFL layout.
bool ParseDynamics(AnsiString& text, int& lo, int& hi);
// With the SMuFL glyph table on a SMuFL document (the text then changes), else through the 8-bit form.
bool ParseDynamics(eu16string& text, int& lo, int& hi);

// Tool 44 over the selection: one staff at a time; false when cancelled or the left or right
// marking asked for is no dynamics (one alert, nothing changed).
bool CreateHairpins(TMiscKernel& kernel);
// The hairpins between the successive dynamics of one staff's sorted list. left and right are the
// options' markings already checked (empty: any).
void CreateHairpins(TExpressions& list, const TData (&options)[kOptionValues], const AnsiString& left,
                    const AnsiString& right);
