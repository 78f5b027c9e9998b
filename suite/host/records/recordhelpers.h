// Record operations beside the plain wrappers: placing an expression on a staff, a measure's duration
// that is never zero, percentages kept in a high half, and the search of a separate placement.
#pragma once
#include "pdk_records_expressions.h"

// Whether an expression assignment the measure already holds byte for byte is written again.
enum class TSameAssignment {
    Place, // every text a tool places is placed, a second import or copy included
    Skip,  // a mark a second run on the same notes would draw over itself: the one there stays
};

// Adds a 24-byte assignment of the descriptor's expression to the measure under a host-chosen inci
// (AddExpressionAssignment, as `same` asks). With markMeasure set it is cleared and the measure is
// marked as holding expressions. Always true.
bool fx_addstaffexpression(int measure, int staff, int edu, int word3, int ignored, EDTStaffExpression expr,
                           int word2, bool& markMeasure, int flagAdd,
                           TSameAssignment same = TSameAssignment::Place);

// Adds the expression assignment to the measure under a host-chosen inci (tag 'SODY', or 'otDY' for
// a measure expression). With TSameAssignment::Skip, a measure that already holds the very same
// assignment (the same definition on the same staff at the same position with the same offsets and
// flags, as a second run on the same notes would write) keeps that one, and nothing is written. False
// when the host refused the record.
bool AddExpressionAssignment(int measure, const EDTScoreExpression2009& assignment,
                             EXTAG tag = MAKETAG('S', 'O', 'D', 'Y'),
                             TSameAssignment same = TSameAssignment::Place);

// While one lives, AddExpressionAssignment with TSameAssignment::Skip reads each measure's assignments
// once and keeps them with those it adds, where it would read them all again at every add: for a tool
// that adds many assignments to a measure and changes them in no other way meanwhile.
class TAssignmentsHeld {
  public:
    TAssignmentsHeld();
    ~TAssignmentsHeld();
    TAssignmentsHeld(const TAssignmentsHeld&) = delete;
    TAssignmentsHeld& operator=(const TAssignmentsHeld&) = delete;
};

// Sets (or clears) bits of the measure specification's first or second flag word, writing it back
// only when it changes; false without the measure.
bool SetMeasureFlag(int measure, uint16_t bits, bool on = true);
bool SetMeasureFlag2(int measure, uint16_t bits, bool on = true);

// The measure's duration in EDU on the staff (0 = the score's); a whole note where the host has none.
int SafeGetMeasureDuration(short staff, short measure);

// v, or its high half when the low half is zero.
int HandleHorzPercent(int v);

// The inci of cmper's 'otDI' record whose first two words are first and second, the record in rec;
// -1 when there is none. With deleteMatching the record found is also deleted.
int LoadSeparatePlacement(int cmper, EDTSeparatePlacement& rec, int second, int first, bool deleteMatching);
