// The host's bookkeeping of smart shapes ('O\x08Sx' {n}): the measures a shape is marked in ('otMx'
// {measure, inci}, with a center shape 'D\x03Cx' {n, k} for a measure strictly inside the span), and
// the ends of shapes attached to entries, which name their entry by staff, measure and entry number
// and follow it when a save of entry frames carries it into another measure or staff.
//
// A moved end takes the shape's marks along: a measure the shape no longer spans loses its marks
// (and their center shapes); a measure it now spans gains one as the host marks a new shape (a center
// shape inside the span unless the shape is a slur); a mark left at a new end loses its center shape
// and one at an old end now inside the span of a shape other than a slur gains one. A shape marked
// in no measure of its span stays unmarked. An end carried before the other end's measure leaves the
// shape spanning from the earlier to the later measure. Entry marks ('edEx' {entry, inci}) are kept
// by entry number and move with their entries unchanged.
#pragma once
#include <cstdint>
#include <vector>

#include "pdk_records_smartshapes.h"

namespace host::score {

// A measure a shape is marked in; center: with a center shape for that measure.
struct ShapeMark {
    int measure = 0;
    bool center = false;
};

// Slur types; every other type is another kind of shape.
constexpr bool IsSlurType(int type) {
    return type == 0 || type == 1 || type == 8 || type == 9 || type == 15 || type == 16;
}

// The marks the host gives a shape over its span: a slur in every measure it spans; another shape in
// its first and last measure and with a center shape in each between.
std::vector<ShapeMark> StandardMarks(const EDTSmartShapeNative& shape);

// One save of entry frames. Its own writes (cells and entry records) leave every shape as it was, so
// the index of shapes by entry it keeps stays good across them, and a run of saves (a rebar, say)
// builds it once.
class EntrySave {
  public:
    EntrySave();
    ~EntrySave();
    EntrySave(const EntrySave&) = delete;
    EntrySave& operator=(const EntrySave&) = delete;
    // The entries came into this staff's and measure's cell from elsewhere: the ends of the shapes
    // attached to them move there, with the shapes' marks. Called after the save's last other write.
    void Moved(int staff, int measure, const std::vector<uint32_t>& numbers);

  private:
    bool fresh_ = false; // the index was good when the save began
};

} // namespace host::score
