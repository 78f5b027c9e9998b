// The spacing and layout lines of the score text: beat charts, multimeasure rests, staff systems
// with their staff lists, and measure-group locks; built into records and dumped back.
#include <algorithm>
#include <cstring>
#include <map>

#include "layout/layout.h"
#include "pdk_records_layout.h"
#include "pdk_records_score.h"
#include "pdk_records_spacing.h"
#include "pdk_records_specs.h"
#include "score/stafflists.h"
#include "scoretext/scoretext.h"
#include "scoretext/scorewords.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace host::scoretext {

namespace {

// Copies the object byte for byte, padding included, so T has to be a trivially copyable record
// struct whose layout is the stored layout. Read is the inverse.
template <typename T> Bytes Image(const T& record) {
    Bytes image(sizeof record);
    std::memcpy(image.data(), &record, sizeof record);
    return image;
}

// Accepts an image of a different length than T: a shorter one leaves the remaining fields at T's
// own initial values, and the surplus of a longer one is ignored.
template <typename T> T Read(const Bytes& image) {
    T record{};
    std::memcpy(&record, image.data(), std::min(image.size(), sizeof record));
    return record;
}

// The four words that the system line carries as one "words" group. BuildSpacing assigns them back
// by index 0 to 3, so the order here and there must stay the same.
std::array<int, 4> Words(const EDTStaffSystemSpec2005& s) {
    return {s.word0, s.word6, s.flags, s.percent};
}

// Puts a space before each value, so the result goes straight after a keyword with no separator of
// its own.
std::string Join(std::initializer_list<long long> values) {
    std::string out;
    for (long long v : values)
        out += " " + std::to_string(v);
    return out;
}

// A system staff's position when the text gives none: the staff's in the score, else one staff
// distance per slot.
int32_t DefaultPosition(int staff, int slot) {
    // Slot 0 counts as "no position in the score" and takes the fallback, which uses the slot
    // within the system: slot 2 lands at twice kStaffDistance, slot 0 at 0.
    const int scoreSlot = score::SlotOfStaff(0, staff);
    return scoreSlot ? score::SlotPosition(0, scoreSlot) : int32_t(slot) * score::kStaffDistance;
}

} // namespace

// Lists the staves of one staff list, each as " inst" or " inst@position". The position appears
// only where it differs from DefaultPosition, the same function BuildSpacing fills it from, so a
// position left out of the text comes back with the same value as long as the score's own list is
// the same. Slots with no record are passed over, and a list with no slots gives an empty string.
std::string SystemStaves(uint16_t list) {
    std::string out;
    const int n = score::SlotCount(list);
    for (int slot = 0; slot < n; ++slot)
        if (auto used = TheStore().Find(TAG_STAFF_LIST_SLOT, {list, 0, slot})) {
            const auto u = Read<EDTInstrumentUsed>(*used);
            out += " " + std::to_string(u.inst);
            if (u.separ != DefaultPosition(u.inst, slot)) out += "@" + std::to_string(u.separ);
        }
    return out;
}

// Turns the parsed score's spacing lines into store records. Values the text leaves out are
// derived here by the same rules DumpSpacing uses to decide what it may omit, so a change to a
// default has to be made in both.
void BuildSpacing(const Score& score) {
    Store& store = TheStore();
    for (const Chart& chart : score.charts) {
        EDTBeatChartElement header;
        // Measures count from 1, hence the subtraction, which needs chart.measure to be at least
        // 1. A chart beyond the last measure takes its beats from a default Measure.
        const Measure& m = chart.measure <= int(score.measures.size())
                               ? score.measures[size_t(chart.measure - 1)]
                               : Measure{};
        // Without a written total the chart lasts the whole measure: 3 beats of 1024 give 3072.
        header.edu = chart.total.value_or(m.beats * m.beatDuration);
        header.pos = chart.width;
        header.end = chart.autoWidth;
        header.autoPos = chart.word8;
        header.word10 = chart.word10;
        // Inci 0 holds the chart's header and the handles follow from inci 1 without gaps, which
        // is how DumpSpacing tells them apart.
        store.Put(TAG_BEAT_CHART, {uint32_t(chart.measure), 0, 0}, Image(header));
        for (size_t i = 0; i < chart.handles.size(); ++i) {
            const ChartHandle& h = chart.handles[i];
            EDTBeatChartElement e;
            e.edu = h.edu;
            e.pos = h.pos;
            // A handle ends where the next one starts, and the last ends at the chart's width.
            // Handles at 0 and 120 in a chart 300 wide get ends 120 and 300 unless the text gives
            // others.
            e.end = h.end.value_or(i + 1 < chart.handles.size() ? chart.handles[i + 1].pos : chart.width);
            e.autoPos = h.autoPos;
            e.word10 = h.word10;
            store.Put(TAG_BEAT_CHART, {uint32_t(chart.measure), 0, int32_t(i + 1)}, Image(e));
        }
    }
    for (const MultimeasureRest& rest : score.rests) {
        EDTMultimeasureRest r;
        r.width = int16_t(rest.width);
        r.endMeasure = int16_t(rest.end);
        store.Put(TAG_MULTIMEASURE_REST, {uint32_t(rest.measure), 0, 0}, Image(r));
    }
    for (const System& system : score.systems) {
        // Starting from the layout's default system lets every field the line doesn't mention keep
        // the value DumpSpacing later compares against.
        EDTStaffSystemSpec2005 s = layout::DefaultSystem();
        s.firstMeasure = int16_t(system.first);
        // The record keeps the measure after the last one: a system written 5-8 is stored as 5 and
        // 9.
        s.nextMeasure = int16_t(system.last + 1);
        if (system.left) s.leftMargin = int16_t(*system.left);
        if (system.right) s.rightMargin = int16_t(*system.right);
        if (system.factor) s.horzFactor = *system.factor;
        // Same order as Words: word0, word6, flags, percent.
        if (system.words) {
            s.word0 = int16_t((*system.words)[0]);
            s.word6 = int16_t((*system.words)[1]);
            s.flags = uint16_t((*system.words)[2]);
            s.percent = int16_t((*system.words)[3]);
        }
        store.Put(TAG_SYSTEM_SPEC, {uint32_t(system.number), 0, 0}, Image(s));
        // The system's number doubles as the number of its staff list, and slots count from 0. A
        // system that names no staves writes no list records.
        for (size_t slot = 0; slot < system.staves.size(); ++slot) {
            EDTInstrumentUsed used;
            used.inst = int16_t(system.staves[slot]);
            // positions may be shorter than staves, and an entry within it may be unset; both
            // cases fall back to the default.
            used.separ = slot < system.positions.size() && system.positions[slot]
                             ? *system.positions[slot]
                             : DefaultPosition(system.staves[slot], int(slot));
            store.Put(TAG_STAFF_LIST_SLOT, {uint32_t(system.number), 0, int32_t(slot)}, Image(used));
        }
        // A lock is keyed by its first measure and ends, like nextMeasure, one past the last.
        // DumpSpacing relies on that equality to write "locked" on the system's line.
        if (system.locked) {
            EDTMeasureGroupLock lock;
            lock.end = uint16_t(system.last + 1);
            store.Put(TAG_MEASURE_GROUP_LOCK, {uint32_t(system.first), 0, 0}, Image(lock));
        }
    }
    // Region ends are stored as the text gives them, with no step of one as for systems.
    for (const NumberRegion& r : score.regions) {
        EDTMeasureNumberRegion region;
        region.first = int16_t(r.first);
        region.end = int16_t(r.end);
        region.counter = int16_t(r.counter);
        region.flags = uint16_t(r.flags);
        region.word10 = int16_t(r.word10);
        region.word84 = int16_t(r.word84);
        store.Put(TAG_MEASURE_NUMBER_REGION, {uint32_t(r.number), 0, 0}, Image(region));
    }
    for (const Repeat& r : score.repeats) {
        EDTBackwardRepeat repeat;
        // DumpSpacing reads these two values from bytes 2 and 4 of the image, so the pair agrees
        // only while reserved starts the record. With back at 0 the record keeps its initial
        // bytes.
        if (r.back) {
            const uint16_t two = 2, back = uint16_t(r.back);
            std::memcpy(repeat.reserved + 2, &two, sizeof two);
            std::memcpy(repeat.reserved + 4, &back, sizeof back);
        }
        store.Put(TAG_BACKWARD_REPEAT, {uint32_t(r.measure), 0, 0}, Image(repeat));
    }
    // Locks written on lines of their own already give the exclusive end, so nothing is added.
    for (const Lock& l : score.locks) {
        EDTMeasureGroupLock lock;
        lock.end = uint16_t(l.end);
        store.Put(TAG_MEASURE_GROUP_LOCK, {uint32_t(l.first), 0, 0}, Image(lock));
    }
}

// Compares the systems the text asked for with the system records in the store, so it is of use
// only once the layout has written them. Returns an error placed at the first system that differs,
// or nothing when all agree.
std::optional<ParseError> SystemNotHeld(const Score& score) {
    const Store& store = TheStore();
    for (const System& system : score.systems) {
        const std::string number = std::to_string(system.number),
                          written = std::to_string(system.first) + "-" + std::to_string(system.last);
        std::string message;
        if (const Bytes* image = store.Find(TAG_SYSTEM_SPEC, {uint32_t(system.number), 0, 0})) {
            const auto s = Read<EDTStaffSystemSpec2005>(*image);
            // A system written 1-4 passes when the record holds 1 and 5. A record holding 1 and 4
            // is reported as measures 1-3.
            if (s.firstMeasure == system.first && s.nextMeasure == system.last + 1) continue;
            message = "system " + number + " holds measures " + std::to_string(s.firstMeasure) + "-" +
                      std::to_string(s.nextMeasure - 1) + " as the layout places them, not " + written;
        } else {
            message = "system " + number + " is not laid out: the systems before it hold every measure";
        }
        if (!system.locked) message += " (locked keeps a system's measures together)";
        return ParseError{system.line, system.column, message};
    }
    return std::nullopt;
}

// Writes the records back as text lines, leaving out what BuildSpacing would derive again. Systems
// go before locks because a lock already shown as "locked" must not get a line of its own.
std::string DumpSpacing() {
    const Store& store = TheStore();
    std::string out;
    // Charts: each measure's run of records from inci 0.
    std::map<uint32_t, std::vector<EDTBeatChartElement>> charts;
    for (const auto& [key, bytes] : store.Records(TAG_BEAT_CHART)) {
        auto& run = charts[key.major];
        // Appends only the record whose inci is the next expected one, so incis 0, 1, 3 keep the
        // first two. Looking up the run has already created it, so a measure with no usable record
        // leaves an empty run, skipped below.
        if (key.minor == 0 && key.inci == int32_t(run.size()))
            run.push_back(Read<EDTBeatChartElement>(bytes));
    }
    for (const auto& [measure, run] : charts) {
        if (run.empty()) continue;
        const EDTBeatChartElement& h = run[0];
        auto spec = store.Find(TAG_MEASURE_SPEC, {measure, 0, 0});
        // A measure with no spec is compared against this stand-by one when deciding whether the
        // total needs writing.
        const EDTMeasureSpec2014 m =
            spec ? Read<EDTMeasureSpec2014>(*spec) : EDTMeasureSpec2014{4, 0, 0, 0, 4, 1024};
        out += "chart " + std::to_string(measure) + " width " + std::to_string(h.pos);
        if (h.end) out += " auto " + std::to_string(h.end);
        if (h.edu != m.beats * m.beatDuration) out += " total " + std::to_string(h.edu);
        if (h.autoPos || h.word10) out += " words" + Join({h.autoPos, h.word10});
        for (size_t i = 1; i < run.size(); ++i) {
            const EDTBeatChartElement& e = run[i];
            // Eight handles to a line: handles 1, 9 and 17 each start a new one.
            out += i % 8 == 1 ? "\n  " : " ";
            out += std::to_string(e.edu) + "@" + std::to_string(e.pos);
            if (e.autoPos) out += "/" + std::to_string(e.autoPos);
            // The end BuildSpacing would fill in; only a different one is written.
            const int16_t derived = i + 1 < run.size() ? run[i + 1].pos : h.pos;
            if (e.end != derived) out += ",end=" + std::to_string(e.end);
            if (e.word10) out += ",w=" + std::to_string(e.word10);
        }
        out += "\n";
    }
    for (const auto& [key, bytes] : store.Records(TAG_MULTIMEASURE_REST)) {
        auto r = Read<EDTMultimeasureRest>(bytes);
        out += "mmrest " + std::to_string(key.major) + " width " + std::to_string(r.width) + " end " +
               std::to_string(r.endMeasure) + "\n";
    }
    const EDTStaffSystemSpec2005 defaults = layout::DefaultSystem();
    std::map<uint32_t, bool> lockShown;
    // Advances in step with the keys: with systems 1, 2 and 4 stored, the loop stops on reaching
    // 4.
    uint32_t number = 0;
    for (const auto& [key, bytes] : store.Records(TAG_SYSTEM_SPEC)) {
        if (key.major != ++number || key.minor || key.inci) break; // the text numbers systems from 1
        auto s = Read<EDTStaffSystemSpec2005>(bytes);
        out += "system " + std::to_string(key.major) + " measures " + std::to_string(s.firstMeasure) + "-" +
               std::to_string(s.nextMeasure - 1) + " margins" + Join({s.leftMargin, s.rightMargin});
        if (s.horzFactor != defaults.horzFactor) out += " factor " + std::to_string(s.horzFactor);
        // One differing word brings out all four, since the text carries them as a group.
        if (Words(s) != Words(defaults)) {
            out += " words";
            for (int w : Words(s))
                out += " " + std::to_string(w);
        }
        if (const std::string staves = SystemStaves(uint16_t(key.major)); !staves.empty())
            out += " staves" + staves;
        auto lock = store.Find(TAG_MEASURE_GROUP_LOCK, {uint32_t(uint16_t(s.firstMeasure)), 0, 0});
        // The lock must cover exactly this system's measures. One with another end gets a "lock"
        // line below, and a second system starting at the same measure does not claim the lock
        // again.
        if (s.firstMeasure > 0 && lock && Read<EDTMeasureGroupLock>(*lock).end == uint16_t(s.nextMeasure) &&
            !lockShown[uint32_t(s.firstMeasure)]) {
            out += " locked";
            lockShown[uint32_t(s.firstMeasure)] = true;
        }
        out += "\n";
    }
    for (const auto& [key, bytes] : store.Records(TAG_MEASURE_GROUP_LOCK)) {
        // Skips the locks already written as "locked" on a system line.
        if (key.minor || key.inci || lockShown[key.major]) continue;
        out += "lock " + std::to_string(key.major) + " end " +
               std::to_string(Read<EDTMeasureGroupLock>(bytes).end) + "\n";
    }
    for (const auto& [key, bytes] : store.Records(TAG_MEASURE_NUMBER_REGION)) {
        const auto r = Read<EDTMeasureNumberRegion>(bytes);
        out += "region " + std::to_string(key.major) + " " + std::to_string(r.first) + " end " +
               std::to_string(r.end);
        if (r.counter != 1) out += " counter " + std::to_string(r.counter);
        if (r.flags) out += " flags " + WriteHex(r.flags);
        if (r.word10 || r.word84) out += " words" + Join({r.word10, r.word84});
        out += "\n";
    }
    for (const auto& [key, bytes] : store.Records(TAG_BACKWARD_REPEAT)) {
        if (key.minor != 0 || key.inci != 0) continue;
        out += "repeat " + std::to_string(key.major);
        uint16_t kind = 0, back = 0;
        // The two values occupy bytes 2 to 5, so a shorter record is written as a plain repeat.
        if (bytes.size() >= 6) {
            std::memcpy(&kind, bytes.data() + 2, sizeof kind);
            std::memcpy(&back, bytes.data() + 4, sizeof back);
        }
        // Kind 2 is the value BuildSpacing stores along with a back count. Any other kind, or a
        // count outside the range, is left out of the line.
        if (kind == 2 && back >= 1 && back <= 32767) out += " back " + std::to_string(back);
        out += "\n";
    }
    return out;
}

} // namespace host::scoretext
