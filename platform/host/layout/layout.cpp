// The layout update: measures into systems, systems into pages (see layout.h for the rules).
#include "layout/layout.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "pdk_records_spacing.h"
#include "score/stafflists.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace host::layout {
namespace {

// Cuts the measures into units that stay whole, fills systems with them by width, and stacks the
// systems on pages by height. Existing system and page records supply margins and sizes; past
// their end the last one used is copied, or the defaults if there is none. The old records are
// read first and the new layout is built in memory, and only then is it written back and the
// surplus erased. System and page numbers count from 1, one more than the place in the vector.
struct Unit {
    int first = 0, end = 0; // measures first .. end - 1
    bool locked = false;
    int width = 0; // of a free unit
};

// Copies the smaller of the two sizes, so an image shorter or longer than T neither reads nor
// writes past an end.
template <typename T> std::optional<T> Load(EXTAG tag, uint32_t number) {
    const Bytes* image = TheStore().Find(tag, {number, 0, 0});
    if (!image) return std::nullopt;
    T rec;
    std::memcpy(&rec, image->data(), std::min(sizeof rec, image->size()));
    return rec;
}

// Writes only a changed record, so a laid-out document stays untouched.
template <typename T> void Store(EXTAG tag, uint32_t number, const T& rec) {
    Bytes image(sizeof rec);
    std::memcpy(image.data(), &rec, sizeof rec);
    const Bytes* old = TheStore().Find(tag, {number, 0, 0});
    if (!old || *old != image) TheStore().Put(tag, {number, 0, 0}, std::move(image));
}

// Stops at the first gap: with records 1, 2 and 4 it returns two. This keeps number and place in
// the vector in step.
template <typename T> std::vector<T> Numbered(EXTAG tag) {
    std::vector<T> out;
    for (uint32_t n = 1; n < 0x8000; ++n) {
        std::optional<T> rec = Load<T>(tag, n);
        if (!rec) break;
        out.push_back(*rec);
    }
    return out;
}

// A width of zero or less would let any number of measures fit into one system.
int Width(int width) {
    return width >= 1 ? width : kDefaultMeasureWidth;
}

int MeasureWidth(int measure) {
    std::optional<EDTMeasureSpec2014> spec = Load<EDTMeasureSpec2014>(TAG_MEASURE_SPEC, uint32_t(measure));
    return Width(spec ? int(spec->width) : 0);
}

// Locks and rests are looked up only at a measure where a unit starts; one that begins inside an
// earlier unit has no effect. A lock on measure 3 with end 6 makes one unit of 3 to 5.
std::vector<Unit> Units(int measures) {
    std::vector<Unit> units;
    for (int m = 1; m <= measures;) {
        std::optional<EDTMeasureGroupLock> lock =
            Load<EDTMeasureGroupLock>(TAG_MEASURE_GROUP_LOCK, uint32_t(m));
        int end = lock ? int(lock->end) : 0;
        // A lock that does not reach past its own measure is ignored, and the measure is treated
        // as free.
        if (end > m) {
            end = std::min(end, measures + 1);
            units.push_back({m, end, true, 0});
            m = end;
            continue;
        }
        // A multimeasure rest is one free unit of its own width, the measures it covers with it.
        std::optional<EDTMultimeasureRest> rest =
            Load<EDTMultimeasureRest>(TAG_MULTIMEASURE_REST, uint32_t(m));
        // At least one measure is taken, so the loop moves on, and none past the last. A rest at 5
        // with endMeasure 9 covers 5 to 8; with endMeasure 3 it covers only 5.
        end = rest ? std::clamp(int(rest->endMeasure), m + 1, measures + 1) : m + 1;
        units.push_back({m, end, false, rest ? Width(rest->width) : MeasureWidth(m)});
        m = end;
    }
    return units;
}

// A system without a staff list of its own is measured by list 0, the one UpdateLayout later
// copies for it. Slots at 0 and -288 with the default words give 288 + kStaffHeight + 96 + 96.
int SystemHeight(int system, const EDTStaffSystemSpec2005& spec) {
    uint16_t list = score::SlotCount(uint16_t(system)) > 0 ? uint16_t(system) : 0;
    int n = score::SlotCount(list);
    int32_t top = 0, bottom = 0;
    for (int slot = 1; slot <= n; ++slot) {
        int32_t p = score::SlotPosition(list, slot);
        if (slot == 1 || p > top) top = p;
        if (slot == 1 || p < bottom) bottom = p;
    }
    int above = std::max(0, -int(spec.word0)), below = std::max(0, -int(spec.word6));
    return int(top - bottom) + kStaffHeight + above + below;
}

// Right margins are added because inward ones are negative: the default page leaves 2448 - 144 -
// 144 = 2160 before the system's own margins.
int SystemWidth(const EDTPageSpec& page, const EDTStaffSystemSpec2005& system) {
    return int(page.width) - page.leftMargin + page.rightMargin - system.leftMargin + system.rightMargin;
}

// The top margin is negative when it points inward, so the default page has 3168 - 144 - 144 =
// 2880.
int PageRoom(const EDTPageSpec& page) {
    return int(page.height) + page.topMargin - page.bottomMargin;
}

// Takes the next system's measures from the units: a locked unit alone, else free units while they fit.
void Fill(const std::vector<Unit>& units, size_t& next, int width, EDTStaffSystemSpec2005& system) {
    // The first unit is taken even if it is wider than the system, so every call uses up at least
    // one. The caller must make sure that one is left.
    const Unit& first = units[next];
    system.firstMeasure = int16_t(first.first);
    int end = first.end;
    ++next;
    if (!first.locked) {
        int sum = first.width;
        while (next < units.size() && !units[next].locked) {
            int w = units[next].width;
            // An exact fit is allowed. In a width of 2160, free units of 600 and 800 make 1400;
            // another 900 would make 2300 and starts the next system.
            if (sum + w > width) break;
            sum += w;
            end = units[next].end;
            ++next;
        }
    }
    system.nextMeasure = int16_t(end);
}

void CopyScoreList(uint16_t list) {
    int n = score::SlotCount(0);
    for (int slot = 1; slot <= n; ++slot)
        if (const Bytes* image = TheStore().Find(TAG_STAFF_LIST_SLOT, {0, 0, slot - 1}))
            TheStore().Put(TAG_STAFF_LIST_SLOT, {list, 0, slot - 1}, *image);
}

void EraseList(uint16_t list) {
    for (int slot = score::SlotCount(list); slot >= 1; --slot)
        TheStore().Erase(TAG_STAFF_LIST_SLOT, {list, 0, slot - 1});
}

} // namespace

EDTStaffSystemSpec2005 DefaultSystem() {
    EDTStaffSystemSpec2005 s;
    s.word0 = -96;
    s.word6 = -96;
    s.horzFactor = 100;
    s.percent = 100;
    s.word22 = 4 * kStaffHeight;
    return s;
}

EDTPageSpec DefaultPage() {
    EDTPageSpec p;
    p.height = 3168; // 11 inches of 288 EVPU
    p.width = 2448;  // 8.5 inches
    p.topMargin = -144;
    p.leftMargin = 144;
    p.bottomMargin = 144;
    p.rightMargin = -144;
    p.percent = 100;
    return p;
}

namespace {

template <typename T> void Defaults(Bytes& canonical, const T& record) {
    // An image of another size is left as it is, since the struct would not cover it exactly.
    if (canonical.size() != sizeof record) return;
    std::memcpy(canonical.data(), &record, sizeof record);
}

const CreateDefaultsRegistrar kSystemDefaults{TAG_SYSTEM_SPEC,
                                              [](Bytes& image) { Defaults(image, DefaultSystem()); }};
const CreateDefaultsRegistrar kPageDefaults{TAG_PAGE_SPEC,
                                            [](Bytes& image) { Defaults(image, DefaultPage()); }};

} // namespace

LayoutResult UpdateLayout() {
    int measures = TheStore().MeasureCount();
    // Without measures the stored systems and pages stay untouched.
    if (measures < 1) return {};
    std::vector<Unit> units = Units(measures);
    std::vector<EDTStaffSystemSpec2005> oldSystems = Numbered<EDTStaffSystemSpec2005>(TAG_SYSTEM_SPEC);
    std::vector<EDTPageSpec> oldPages = Numbered<EDTPageSpec>(TAG_PAGE_SPEC);

    std::vector<EDTStaffSystemSpec2005> systems;
    std::vector<EDTPageSpec> pages;
    EDTPageSpec lastPage = DefaultPage();
    size_t next = 0, pi = 0;
    while (next < units.size()) {
        EDTPageSpec page = lastPage;
        if (pi < oldPages.size()) {
            page = oldPages[pi++];
            // A page marked -1 holds no systems and keeps its place among the pages. It does not
            // become lastPage, so its settings are not passed on to added pages.
            if (page.firstSystem == -1) {
                pages.push_back(page);
                continue;
            }
        }
        page.firstSystem = int16_t(systems.size() + 1);
        int used = 0;
        for (int onPage = 0; next < units.size(); ++onPage) {
            size_t k = systems.size();
            EDTStaffSystemSpec2005 system = k < oldSystems.size() ? oldSystems[k]
                                            : k > 0               ? systems.back()
                                                                  : DefaultSystem();
            int height = SystemHeight(int(k + 1), system);
            // The first system goes on the page whatever its height, or the outer loop would never
            // end. With room for 2880 and heights of 600, four fit and the fifth would reach 3000.
            // Breaking before Fill leaves its measures for the next page, whose width may differ.
            if (onPage > 0 && used + height > PageRoom(page)) break;
            Fill(units, next, SystemWidth(page, system), system);
            systems.push_back(system);
            used += height;
        }
        pages.push_back(page);
        lastPage = page;
    }
    // Of the old pages not reached, only those marked -1 are kept; they close up behind the last
    // page with music.
    for (; pi < oldPages.size(); ++pi)
        if (oldPages[pi].firstSystem == -1) pages.push_back(oldPages[pi]);

    for (size_t k = 0; k < systems.size(); ++k) {
        Store(TAG_SYSTEM_SPEC, uint32_t(k + 1), systems[k]);
        if (score::SlotCount(uint16_t(k + 1)) == 0) CopyScoreList(uint16_t(k + 1));
    }
    // Systems no longer needed lose their staff list along with their record, so that a later
    // system of that number starts from list 0 again.
    for (size_t k = systems.size(); k < oldSystems.size(); ++k) {
        TheStore().Erase(TAG_SYSTEM_SPEC, {uint32_t(k + 1), 0, 0});
        EraseList(uint16_t(k + 1));
    }
    for (size_t p = 0; p < pages.size(); ++p)
        Store(TAG_PAGE_SPEC, uint32_t(p + 1), pages[p]);
    for (size_t p = pages.size(); p < oldPages.size(); ++p)
        TheStore().Erase(TAG_PAGE_SPEC, {uint32_t(p + 1), 0, 0});
    return {int(systems.size()), int(pages.size())};
}

} // namespace host::layout
