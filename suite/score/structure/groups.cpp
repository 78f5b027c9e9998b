// Staff groups: loading with names, and the queries over staff-list slots.
#include "groups.h"

#include "fxcalls.h"
#include "fxrecords.h"
#include "textblock.h"

#include <string>

namespace {

// Keeps the score's group records in a vector and answers questions about them. LoadSystem fills
// the list, both constructors run it, and CheckUpdate runs it again when a probe of the host's
// data fails. Some queries measure a group by the slots of a TInstruments the caller passes,
// others ask the host for slots through HostSlot; the HostSlot queries take slot 0 as "not in that
// list". Group arguments are 0-based indexes, whereas NthGroupNumThatStartsAt returns a 1-based
// position.
constexpr int MAX_GROUP = 100;

eu16string BlockText(short block) {
    return block ? eu16string(fx_gettextblock2004_utf16(block, true, nullptr)) : eu16string();
}

int HostSlot(int staff, int list) {
    return FX_InstToSlot(int16_t(staff), uint16_t(list), FX_VERSION);
}

} // namespace

TGroups::TGroups(bool makeNames, bool skipSingle) {
    LoadSystem(makeNames, skipSingle);
}

TGroups::TGroups(unsigned short, bool makeNames, bool skipSingle) {
    LoadSystem(makeNames, skipSingle);
}

int TGroups::LoadSystem(unsigned short, bool makeNames, bool skipSingle) {
    return LoadSystem(makeNames, skipSingle);
}

int TGroups::LoadSystem(bool makeNames, bool skipSingle) {
    groups.clear();
    for (int g = 1; g <= MAX_GROUP; ++g) {
        TGroupRec r;
        if (!fx_loadgroupspec(0, short(g), r.spec)) continue;
        r.id = static_cast<unsigned short>(g);
        r.value = 0;
        r.name = BlockText(r.spec.fullNameID);
        if (r.name.empty()) r.name = BlockText(r.spec.abbrvNameID);
        // The opening bracket matters: SmallestGroupNameFor takes a name that starts with it for a
        // placeholder and passes the group over.
        if (r.name.empty() && makeNames) r.name = eu16string(("[Group " + std::to_string(g) + "]").c_str());
        if (skipSingle && r.First() == r.Last()) continue;
        groups.push_back(std::move(r));
    }
    count = int(groups.size());
    flag = false;
    return count;
}

bool TGroups::CheckUpdate(TInstruments& staves) {
    if (groups.empty()) return false;
    const TGroupRec& last = groups.back();
    EDTGroupSpec probe;
    if (!fx_loadgroupspec(staves.listId, short(last.id), probe)) {
        staves.LoadSystem(staves.listId, 30);
        LoadSystem(false, false);
        return true;
    }
    // The group's last staff first, then the list's last slot.
    if (!staves.CheckUpdate(last.Last()) && !staves.CheckUpdate(-1)) return false;
    // The staves.CheckUpdate call that returned true has already reloaded the staff list, so only
    // the groups remain to be read.
    LoadSystem(false, false);
    return true;
}

int TGroups::CountGroupsThatStartAt(unsigned int staff) const {
    int n = 0;
    for (const TGroupRec& g : groups)
        if (unsigned(g.First()) == staff) ++n;
    return n;
}

// Counting starts at 1, so n = 0 matches nothing and gives 0. With groups starting at staves 3, 1
// and 3, staff 3 and n = 2 give position 3.
int TGroups::NthGroupNumThatStartsAt(unsigned int staff, unsigned int n) const {
    unsigned int seen = 0;
    for (size_t k = 0; k < groups.size(); ++k)
        if (unsigned(groups[k].First()) == staff && ++seen == n) return int(k) + 1;
    return 0;
}

TGroupRec& TGroups::NthGroupThatStartsAt(unsigned int staff, unsigned int n) {
    int k = NthGroupNumThatStartsAt(staff, n);
    if (k > 0) return groups[size_t(k - 1)];
    // Reset on each miss, because the caller gets a writable reference and may have changed the
    // record since.
    none_ = TGroupRec();
    return none_;
}

int TGroups::GroupSize(int group, const TInstruments& staves) const {
    if (group < 0 || size_t(group) >= groups.size()) return 0;
    const TGroupRec& g = groups[size_t(group)];
    int a = staves.InstToSlot(unsigned(g.First())), b = staves.InstToSlot(unsigned(g.Last()));
    int n = 0;
    for (int s = 1; s <= staves.Size(); ++s)
        if (a <= s && s <= b) ++n;
    return n;
}

eu16string TGroups::SmallestGroupNameFor(int staff, const TInstruments& staves, bool) const {
    int t = staves.InstToSlot(unsigned(staff));
    if (t == 0) return eu16string();
    int best = -1, bestSize = 9999;
    for (size_t k = 0; k < groups.size(); ++k) {
        const TGroupRec& g = groups[k];
        if (staves.InstToSlot(unsigned(g.First())) > t || t > staves.InstToSlot(unsigned(g.Last()))) continue;
        int size = GroupSize(int(k), staves);
        // The strict comparison lets the lower id win between groups of equal size. Around slot 4,
        // groups over slots 1 to 8 and 3 to 5 have sizes 8 and 3, so the second gives the name.
        if (size < bestSize && !g.name.empty() && g.name[0] != u'[') {
            best = int(k);
            bestSize = size;
        }
    }
    if (best < 0) return eu16string();
    eu16string name = groups[size_t(best)].name;
    name.push_back(u' ');
    return name;
}

bool TGroups::IsInGroup(int staff, int list) const {
    int t = HostSlot(staff, list);
    if (t == 0) return false;
    for (const TGroupRec& g : groups) {
        int a = HostSlot(g.First(), list), b = HostSlot(g.Last(), list);
        if (a && b && a <= t && t <= b) return true;
    }
    return false;
}

bool TGroups::IsOuterInstrument(int staff, int list, bool atTop, bool atBottom) const {
    int t = HostSlot(staff, list);
    if (t == 0) return false;
    for (size_t k = 0; k < groups.size(); ++k) {
        int a = HostSlot(groups[k].First(), list), b = HostSlot(groups[k].Last(), list);
        if (!a || !b) continue;
        if (((atTop && a == t) || (atBottom && b == t)) && IsAnOutermostGroup(int(k), list)) return true;
    }
    return false;
}

// A group is outermost unless another reaches further on one side and at least as far on the
// other. Slots 2 to 5 lose to 1 to 5, but not to an identical 2 to 5 or an overlapping 4 to 8.
bool TGroups::IsAnOutermostGroup(int group, int list) const {
    if (group < 0 || size_t(group) >= groups.size()) return false;
    int a = HostSlot(groups[size_t(group)].First(), list), b = HostSlot(groups[size_t(group)].Last(), list);
    for (const TGroupRec& j : groups) {
        int c = HostSlot(j.First(), list), d = HostSlot(j.Last(), list);
        if ((c < a && d >= b) || (c <= a && d > b)) return false;
    }
    return true;
}
