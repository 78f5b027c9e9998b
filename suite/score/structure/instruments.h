// Staff lists: the staves of the score or of one staff system in their top-to-bottom order, with
// their vertical positions and display names, as the tools read and edit them. Slots are 1-based;
// slot 0 means "not in the list". Staff numbers are the host's staff ids.
#pragma once
#include "eu16string.h"
#include "pdk_records_score.h"

#include <functional>
#include <vector>

// One staff of a list.
struct TInstrRec {
    EDTInstrumentUsed rec; // the host's slot record, carried whole between load and save
    eu16string name;       // display name
    bool flag = false;     // false for every staff LoadSystem reads

    TInstrRec() = default;
    TInstrRec(const TInstrRec&) = default;
    TInstrRec(TInstrRec&&) = default;
    TInstrRec& operator=(const TInstrRec&) = default;
    TInstrRec& operator=(TInstrRec&&) = default;

    int Staff() const { return rec.inst; }
    int Position() const { return rec.separ; }
    void SetPosition(int evpu) { rec.separ = evpu; }
};

class TInstruments {
  public:
    // Staves in list order: index 0 = slot 1 = the top staff.
    std::vector<TInstrRec> staves;
    // The number of staves LoadSystem read; raised by Remove; callers may overwrite it.
    int count = 0;
    // The staff list last loaded or saved.
    unsigned short listId = 0;

    TInstruments() = default;
    explicit TInstruments(short list);
    ~TInstruments() = default;

    // Loading and saving.
    // Replaces the content by the host's list (slots from index 0 until one is missing); the second
    // argument is not read. Returns the number of staves.
    int LoadSystem(unsigned short list, int unused = 30);
    // True when the slot of the staff (negative: the last slot) no longer loads; the list is then
    // reloaded.
    bool CheckUpdate(int staff);
    // Writes the list as list `list` and deletes the host's slots beyond its length.
    void SaveSystem(unsigned short list);

    // Queries; none calls the host.
    int InstToSlot(unsigned int staff) const;
    int SlotToInst(unsigned int slot) const;
    bool HasInst(unsigned int staff) const { return InstToSlot(staff) > 0; }
    bool HasGroupInst(const EDTGroupSpec& group, unsigned int staff) const;
    eu16string InstName(unsigned int staff) const;
    int GetStaffListHeight() const { return 1; }
    // Narrows the group to the staves this list holds, in the order of `full`; false (group unchanged)
    // when none of them is here.
    bool ShrinkGroup(EDTGroupSpec& group, const TInstruments& full) const;
    int Size() const { return int(staves.size()); }

    // Editing.
    // A new staff from the host, placed after the slot (copyNeighbour: with copies of that staff's
    // names and one staff distance opened below it; clearWord12: the new spec's word at +12 cleared).
    // `place`, when given, then sets the positions (the new staff stands at the slot it is passed)
    // before the list is saved. Every other staff list holding it (the score's, the systems') takes
    // it at its place in this list's order, gapped from these final positions, or by `place` too
    // where it is given. False when the host refuses the staff.
    bool NewStaff(int afterSlot, bool copyNeighbour, bool clearWord12,
                  const std::function<void(TInstruments&, int)>& place = nullptr);
    // Takes a staff out of the document: its entries in every measure, its slot in every staff list
    // (the score's and each system's; the staves below move up) and its specification. For a staff
    // a tool adds for a while: what else of the document names it stays.
    static void DeleteStaff(int staff);
    // Removes the staff; the staves below it move up by its distance.
    void Remove(unsigned int staff);
    // Inserts rec after the staff (0 or absent: at the top), opening a gap sized from this list and
    // the reference list `full`, which holds rec's staff.
    void Insert(TInstrRec rec, unsigned int afterStaff, const TInstruments& full);
    // The staff at the slot takes the position of the staff below it, which moves by `by` with every
    // staff below it; the staves above stay. At the last slot, with none below, nothing moves.
    void TakePlaceOfNext(int slot, int by);

  private:
    int PositionAt(int slot) const { return staves[size_t(slot - 1)].Position(); }
    void MoveFrom(int index, int by);
};

// The distance the list edits fall back on when a neighbour is missing or too close.
constexpr int DEFAULT_STAFF_DISTANCE = -200;
