// The extent of characters and texts in EVPU: fixed widths for the accidentals of the music fonts,
// the host's text metrics, a per-character estimate, caret-formatted texts measured run by run,
// and the enclosure around a measured text.
#pragma once
#include "ansistring.h"
#include "eu16string.h"
#include "pdk_records_metrics.h"

// A box in EVPU: y is the bottom and y + height the top (upward positive).
struct TExtent {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The width of one character: '#', 'b' and 'n' from the fixed table of the font ("Maestro",
// "Petrucci" or any other) scaled by size / 24, any other character by the host's metrics.
int MVGetCharWidth(unsigned int ch, int font, int size);
// The same fixed widths, the music fonts recognised by a part of their upper-cased 8-bit name.
int OldGetCharWidth(char ch, int font, int size);

// Per-character estimate (`efx` is not read).
void MVGetTextExtent(const EMeasureMetrics& mm, unsigned int ch, int font, int size, int efx, TExtent& ink,
                     TExtent& box, bool scaled);
// A run measured character by character with the estimate.
void MVGetTextExtent(const EMeasureMetrics& mm, const AnsiString& text, int font, int size, int efx,
                     TExtent& ink, TExtent& box, bool scaled);
// A run measured by the host's text metrics; false when the host did not measure it.
bool MVGetTextExtent(const EMeasureMetrics& mm, const eu16string& text, int font, int size, int efx,
                     TExtent& ink, TExtent& box, bool scaled);
// A caret-formatted text measured run by run (the UTF-16 form by the host, the 8-bit form by the
// estimate); `spareValue` is not read. False when the host failed to measure a run.
bool MVGetTextExtent(const EMeasureMetrics& mm, const eu16string& text, TExtent& ink, TExtent& box,
                     int spareValue, bool scaled);
bool MVGetTextExtent(const EMeasureMetrics& mm, const AnsiString& text, TExtent& ink, TExtent& box,
                     int spareValue, bool scaled);

// The box of one group of the metrics (the second when `second`); from 0 to the advance when
// `advanceOnly`.
void ETextMetricsToTExtent(const ETextMetrics& m, TExtent& e, bool advanceOnly, bool second);
void OffsetTextExtent(TExtent& e, int dx, int dy);
// The smallest box holding both (out may be a or b).
void UnionTextExtent(const TExtent& a, const TExtent& b, TExtent& out);

// Grows `in` by the enclosure record {id, 0} of the tag and copies it to `out`; false, leaving
// both, when the record does not load.
bool MVHandleEnclosure(unsigned int tag, int id, TExtent& out, TExtent& in);
