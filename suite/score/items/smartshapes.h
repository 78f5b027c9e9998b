// The smart shapes of a range of measures, loaded through their measure marks, with the lookups and
// edits the tools make on them (slurs at an entry, hairpins, glissandi, copies to another staff),
// and free functions on the shape records and their marks.
#pragma once
#include <cstdint>

#include "ansistring.h"
#include "expressions.h"
#include "pdk_records_frames.h"
#include "pdk_types.h"
#include "smartshape.h"

class TSmartShapes : public TExpressions {
  public:
    TSmartShapes();
    ~TSmartShapes();

    // Reloads the list with every shape marked in fromMeasure..toMeasure (0: no upper bound).
    void LoadAll(int fromMeasure, int toMeasure);
    void Update(int fromMeasure, int toMeasure);
    // Appends the shape unless it is listed or does not load.
    void LoadSmS(int shape);
    // The cursor becomes the last existing shape number from `shape` on.
    int DetermineMaxID(int shape);
    // Appends every shape after the cursor; how many were appended.
    int LoadRest();
    // Copies the host's record into the item when the shape still has the item's ends.
    bool VerifyOne(int, TSmartShape& item);
    // Item `index` (from 0); null outside the list.
    TSmartShape* Get(int index);
    int Count() const { return static_cast<int>(items.size()); }

    void DeleteHairpins(int staff, int measure);
    bool SmSInRegion(TSmartShape shape, EREGION region, int);
    void SetHairpins(EREGION region, bool unhide, int y);
    bool HasMAShape(int measure, int staff, int eduPos, int type);
    void CopyMA(int fromStaff, int toStaff, int firstMeasure, int lastMeasure, bool stopIfPresent);
    void DeleteAll(int staff, int firstMeasure, int lastMeasure);
    void UnfreezeNoteAttachedSlurs(int staff, int measure, int entry);
    void DeleteNoteAttachedSlurs(int entry);
    void AdjustEntryNums(int, int, int, int);
    bool ExistInMeasures(int staff, int firstMeasure, int lastMeasure);
    bool ExistInMeasure(int measure, int staff);
    bool StartGliss(int entry);
    // List position + 1 of the glissando ending on that note of the entry; 0 when none.
    int EndGliss(int entry, int note);
    // Slurs starting at the entry count +1, those ending there -1.
    int GetNetSlurs(int entry);
    // Gathers the statistics of the hairpins and custom shapes of the staff in the measures and region;
    // every other shape is skipped.
    void CalcOther(int fromMeasure, int toMeasure, EREGION region, int lines, int staff, bool hairpins,
                   bool kinds26and29, bool testAbove, bool entryFlag, int offset);

    // The record cursor: the shape number DetermineMaxID found last.
    uint16_t cursorShape = 0;
    uint16_t cursorIndex = 0;
    AnsiString text;
    int fromMeasure = 0;
    int toMeasure = 0;
};

// The list the tool kernel loads per run.
extern TSmartShapes SmS;

// The 92-byte shape record as the host delivers it (fx_loadsmartshape and its kin: fxrecords.h).
// The entry moves from the old frame to the entry at the same place in the new one: the same EDU
// position, as many entries at that position before it.
bool TranslateEntry(unsigned int& entry, EXTGF2005a* oldFrame, EXTGF2005a* newFrame);
// Drops the frame's measure marks whose shape is gone, and the shapes attached to the frame's entries
// with their marks.
void ClearSmartShapes(EXTGF2005a* frame);
// Measure marks over the shape's measures, with center shapes for the measures strictly inside.
void CreateMeasureAssignmentRecordsAndCenterShapes(EDTOldSmartShape record, int shape);
// The number of a shape marked on `wanted`'s start entry whose record is `wanted` byte for byte
// (type, ends, offsets, contour, flags); -1 when there is none.
int FindEntryShape(const EDTOldSmartShape& wanted);
// The number of a measure-attached shape marked in `wanted`'s start measure whose record is `wanted`
// byte for byte; -1 when there is none.
int FindMeasureShape(const EDTOldSmartShape& wanted);
// Writes the shape's mark on the entry under a host-chosen inci: 12 bytes, the shape number at +0, as
// the host's own marks are. False when the host refused it.
bool CreateEntryMark(unsigned int entry, int shape);
enum class TEntryShape { Created, Present, Refused };
// Creates the entry-attached shape (the host chooses the number, written to `number`) with its
// measure marks, the smart-shape flag of every measure it spans and a mark on each end entry. When
// FindEntryShape finds the shape already there (a second run on the same notes), nothing is written
// and `number` is the shape found. Refused: the host refused the shape, and nothing was written.
TEntryShape AddEntryShape(const EDTOldSmartShape& shape, int& number);
// Copies the measure-attached shapes that start on fromStaff in the measures to toStaff.
void CopyMASmartShapes(int fromStaff, int toStaff, int firstMeasure, int lastMeasure);
