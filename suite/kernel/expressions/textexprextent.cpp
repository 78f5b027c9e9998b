// Text-expression extents.
#include "textexprextent.h"

#include <cstring>

namespace {

constexpr unsigned int TAG_ENCLOSURE = MAKETAG('o', 't', 'D', 'e');
constexpr uint16_t ENCLOSED = 0x800;

// A 16-bit field of the definition record; 0 when the record is too short to hold it.
uint16_t Field(const TTxtExprRec2012& rec, size_t offset) {
    uint16_t v = 0;
    if (rec.Record() && rec.size >= 0 && size_t(rec.size) >= offset + sizeof v)
        std::memcpy(&v, rec.Record() + offset, sizeof v);
    return v;
}

} // namespace

bool MVHandleExprAlignment(TTxtExprRec2012& rec, TExtent& e, const EEntryMetrics*) {
    if (!rec.Record()) return false;
    // A record too short to hold the field reads as 0 and the extent stays where it is. With x 100
    // and width 40, value 1 moves x to 80 and value 2 moves it to 60.
    switch (int16_t(Field(rec, 14))) {
    case 1:
        e.x -= e.width / 2;
        break;
    case 2:
        e.x -= e.width;
        break;
    default:
        break;
    }
    return true;
}

bool MVHandleEnclosure(TTxtExprRec2012& rec, TExtent& out, TExtent& in) {
    if (!(Field(rec, 10) & ENCLOSED)) return false;
    return MVHandleEnclosure(TAG_ENCLOSURE, rec.number, out, in);
}

bool MVGetTextExprExtent(TTextExpressions2012& cache, int number, const EMeasureMetrics& mm,
                         const EEntryMetrics* em, int& height, int& width, int& x, int& y, bool scaled) {
    TTxtExprRec2012& rec = *cache.Get(number - 1);
    // The enclosure step grows b and copies it over a, so both start equal and get the same
    // measuring and alignment. Without an enclosure, a keeps the plain text extent.
    TExtent a{x, y, width, height}, b = a;
    const bool measured = MVGetTextExtent(mm, rec.text, a, b, 0, scaled);
    const bool aligned = MVHandleExprAlignment(rec, a, em);
    MVHandleExprAlignment(rec, b, em);
    MVHandleEnclosure(rec, a, b);
    x = a.x, y = a.y, width = a.width, height = a.height;
    // The enclosure's result plays no part here, so an expression without one still succeeds.
    return measured && aligned;
}
