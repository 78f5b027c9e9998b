// Staff groups: the bracketed or named ranges of staves of the score (first to last staff), with a
// display name each, and the questions the tools ask of them: which groups start at a staff, how
// many slots a group spans in a staff list, the smallest named group around a staff, outermost groups.
#pragma once
#include "eu16string.h"
#include "instruments.h"
#include "pdk_records_score.h"

#include <vector>

// One group.
struct TGroupRec {
    unsigned short id = 0; // the host's group number, 1 to 100
    short value = 0;       // 0 for every group LoadSystem reads
    EDTGroupSpec spec;
    eu16string name;

    TGroupRec() = default;
    TGroupRec(const TGroupRec&) = default;
    TGroupRec& operator=(const TGroupRec&) = default;
    ~TGroupRec() = default;

    int First() const { return spec.startInst; }
    int Last() const { return spec.endInst; }
};

class TGroups {
  public:
    std::vector<TGroupRec> groups; // ascending group id
    int count = 0;
    bool flag = false;

    // Both constructors load the score's groups; the staff-list id is not read.
    TGroups(bool makeNames, bool skipSingle);
    TGroups(unsigned short list, bool makeNames, bool skipSingle);
    ~TGroups() = default;

    // Reloads the groups of the score's list (ids 1 to 100; missing ids are passed over): names from
    // the full, else the abbreviated name block, else "[Group <id>]" with makeNames; one-staff groups
    // left out with skipSingle. Returns their number.
    int LoadSystem(bool makeNames, bool skipSingle);
    int LoadSystem(unsigned short list, bool makeNames, bool skipSingle);
    // True when the groups (and possibly the staff list shown with them) were found stale and reloaded.
    bool CheckUpdate(TInstruments& staves);

    int CountGroupsThatStartAt(unsigned int staff) const;
    // 1-based position in the list of the n-th group (from 1) starting at the staff; 0 when fewer.
    int NthGroupNumThatStartsAt(unsigned int staff, unsigned int n) const;
    // That group; an n out of range gives an empty record.
    TGroupRec& NthGroupThatStartsAt(unsigned int staff, unsigned int n);
    // Slots of the staff list from the slot of the group's first staff to that of its last.
    int GroupSize(int group, const TInstruments& staves) const;
    // The name of the smallest named group holding the staff, and one blank; empty when none.
    eu16string SmallestGroupNameFor(int staff, const TInstruments& staves, bool unused) const;
    // Questions in the host's slots of a staff list.
    bool IsInGroup(int staff, int list) const;
    bool IsOuterInstrument(int staff, int list, bool atTop, bool atBottom) const;
    bool IsAnOutermostGroup(int group, int list) const;

  private:
    TGroupRec none_;
};
