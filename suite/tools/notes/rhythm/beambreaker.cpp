// Beam Breaker: primary beams broken on beats and at rests, secondary beams in long runs.
#include "beambreaker.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <vector>

#include "cleantgf.h"
#include "commandglobals.h"
#include "edumath.h"
#include "fxcalls.h"
#include "fxrecords.h"
#include "instname.h"
#include "mainloop.h"
#include "noteservices.h"
#include "selregion.h"
#include "tmisckernel.h"

// Walks the selected measures layer by layer, marks beam starts around beats and rests, and splits
// long runs of short entries with secondary beam breaks. Go loads the measure's spec and hands its
// frames to FramePass, which collects runs and passes them to calldobreak. From there dobreak
// works out the number of parts, and SBBhit stores a break where an entry sits on a part boundary.
// SBBhit calls dobreak again for the halves, so the division is recursive and limited by depth.
// The table is indexed by tuplet number.
const int DefaultDivTable[33] = {0, 0, 2, 3, 4, 5, 0, 7, 2, 3, 2, 0, 0, 0, 2, 3, 4,
                                 0, 6, 0, 4, 3, 2, 0, 6, 5, 2, 0, 4, 0, 3, 0, 8};

namespace {

// Marks a group without a start, and is large enough to serve as the first value of a running
// minimum.
constexpr int kNoStart = 0x7FFF0000;
constexpr int kMaxDepth = 11;

bool IsNote(const EXENTRY& e) {
    return (e.flags & EF_NOTE) != 0;
}
bool IsTupletMember(const EXENTRY& e) {
    return e.duration != e.actdur;
}
// A position on a grid of that length; no grid when it is not positive.
bool OnGrid(int64_t position, int64_t length) {
    // Position 0 is on every grid. The length test comes first, so an option left at 0 does not
    // lead to a division by zero.
    return length > 0 && position % length == 0;
}
void BeamStart(EXENTRY& e) {
    e.flags |= EF_BEAMSTART;
}
bool PowerOfTwo(int v) {
    return v > 0 && (v & (v - 1)) == 0;
}

// The division counter of the run goes back down however the division ends.
struct DepthGuard {
    int& depth;
    explicit DepthGuard(int& d) : depth(d) { ++depth; }
    ~DepthGuard() { --depth; }
    // A copy would count the depth down a second time.
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;
};

// The group under construction in a frame pass.
struct Group {
    int start = kNoStart, count = 0, longest = 0, shortest = kNoStart;
};

} // namespace

TSBBKernel::TSBBKernel() {
    std::copy(std::begin(DefaultDivTable), std::end(DefaultDivTable), divTable);
}

// plainTime is derived here, so the spec should be replaced through this method; CheckTimeSig
// leaves the run alone when it is false.
void TSBBKernel::SetMeasureSpec(const EDTMeasureSpec2014& s) {
    spec = s;
    plainTime = (spec.flags & 0xC0) == 0;
}

void TSBBKernel::Error(const char* detail) {
    const char* name = fx_getinstname(short(staff));
    errors += "Error processing measure " + std::to_string(measure) + ", instrument " + (name ? name : "") +
              detail + ".\n";
}

bool TSBBKernel::Go() {
    depth = 0;
    errors.clear();
    EREGION* region = SelRegion(true, 0);
    if (!region) return false;
    // Item k sits in options[k - 1], so this clears items 16 to 18 when item 15 is off.
    if (!On(15)) options[15] = options[16] = options[17] = 0;
    const EREGION r = *region;
    const int first = r.start.measure, last = r.end.measure;
    void* edit = FX_StartMassEdit(region, std::max(1, last - first + 1), FX_VERSION);
    bool cancelled = false;
    // A failure inside a pass ends the run as cancelled, leaving the document as it was.
    struct EditGuard {
        void*& edit;
        bool& cancelled;
        ~EditGuard() {
            if (edit)
                FX_EndMassEdit(edit, int16_t(cancelled || std::uncaught_exceptions() ? 1 : 0), FX_VERSION);
        }
    } guard{edit, cancelled};
    for (int m = first; m <= last && !cancelled; ++m) {
        if (!FX_MassEditProgress(edit, 1, 0, m, -1, FX_VERSION)) {
            cancelled = true;
            break;
        }
        EDTMeasureSpec2014 loaded;
        // The spec has to be in place before the measure's frames are passed, because the run and
        // beat tests read its beat length.
        if (fx_loadmeasurespec(short(m), loaded)) SetMeasureSpec(loaded);
        for (int s = r.start.slot; s <= r.end.slot; ++s) {
            const int inst = FX_SlotToInst(int16_t(s), r.start.staffList, FX_VERSION);
            int start = 0, end = 0;
            HandlePartialMeasureSelection(m, inst, r, start, end, 0);
            for (int layer = 0; layer < 4; ++layer) {
                if (!MV_GetShowLayer(layer)) continue;
                EXTGF2005a* frame =
                    FX_LoadTGF(r.start.staffList, int16_t(s), int16_t(m), int16_t(layer), 1, FX_VERSION);
                if (!frame) continue;
                // An unchanged frame is not saved, but it is freed either way.
                if (FramePass(frame, m, inst, start, end)) FX_SaveTGF(frame, FX_VERSION);
                FX_FreeTGF(frame, FX_VERSION);
            }
        }
    }
    FX_EndMassEdit(edit, int16_t(cancelled ? 1 : 0), FX_VERSION);
    // With the handle cleared, the guard does not end the edit a second time.
    edit = nullptr;
    if (!errors.empty()) FX_AlertMessage(nullptr, 0, 0, errors.c_str(), FX_VERSION);
    return !cancelled;
}

// One walk over the entries does both jobs: the primary beam marks are set first, then the entry
// is added to the current group or closes it. A group is divided when the next one begins, so
// breaks land on entries the walk has already passed.
bool TSBBKernel::FramePass(EXTGF2005a* frame, int m, int inst, int start, int end) {
    measure = m;
    staff = inst;
    changed = false;
    const int n = frame->count;
    // Setting a flag that was already there is no change, so the old flags are kept for comparison
    // at the end.
    std::vector<uint32_t> before(size_t(std::max(n, 0)));
    for (int i = 0; i < n; ++i)
        before[size_t(i)] = frame->entries[i].flags;

    const int beat = Value(2), limit = Value(4);
    // An entry is short when it lasts less than the limit (item 3), or when it is a rest whose
    // length is not a multiple of the beat (item 5).
    auto shortValue = [&](const EXENTRY& e) {
        return (On(3) && e.actdur < limit) || (On(5) && !IsNote(e) && !OnGrid(e.actdur, beat));
    };
    // When true, every beat gets a beam start. Without items 3 and 5 that is the rule; with item 6
    // a single short entry is enough for the whole layer. Otherwise just the beats around short
    // entries are marked.
    bool measureWide = !On(3) && !On(5);
    if (On(1) && On(6) && !measureWide)
        for (int i = 0; i < n && !measureWide; ++i)
            measureWide = shortValue(frame->entries[i]);

    Group g;
    bool pending = false, restMark = false;
    int beatFirst = -1;
    for (int i = 0; i < frame->count; ++i) {
        EXENTRY* entries = frame->entries;
        EXENTRY& e = entries[i];
        // Drops the group without dividing it. Counting goes on, but calldobreak ignores the group
        // until a closing entry gives it a start.
        if (e.elldur == 0 || (e.flags & EF_PLACEHOLDER)) g = Group{};
        if (e.flags & EF_PLACEHOLDER) continue;
        // Isolates the rest: it begins a beam of its own and so does the entry after it.
        if (On(13) && !IsNote(e) && !(e.flags & EF_BEAMSTART)) {
            BeamStart(e);
            if (i + 1 < frame->count) BeamStart(entries[i + 1]);
        }
        // The beat test must come before the short test, so that a short entry on the beat marks
        // its own beat and not the one before. Example with beat 1024 and limit 512: a 256 entry
        // at 512 marks the entry at 0 at once and sets pending, which then marks the entry at
        // 1024.
        if (On(1) && OnGrid(e.elldur, beat)) {
            if (pending || measureWide) BeamStart(e);
            pending = false;
            beatFirst = i;
        }
        if (On(1) && !pending && shortValue(e)) {
            pending = true;
            if (beatFirst >= 0) BeamStart(entries[beatFirst]);
        }
        // The beat marks above are set for the whole layer; the steps below are limited to the
        // selected positions, both ends included.
        if (e.elldur < start || e.elldur > end) continue;
        if (On(14) && On(16) && IsNote(e) && e.elldur % 1024 == 512 && i > 0 && !IsNote(entries[i - 1])) {
            BeamStart(e);
            BeamStart(entries[i - 1]);
        }
        if (On(14) && On(17) && !IsNote(e)) {
            int q = i;
            while (q > 0 && entries[q].elldur % 1024 != 0)
                --q;
            // A rest at 1536 gives 2048, so the loop covers the quarter from 1024 up to but not
            // including 2048.
            const int64_t quarterEnd = int64_t(e.elldur) / 1024 * 1024 + 1024;
            for (int j = q; j < frame->count && entries[j].elldur < quarterEnd; ++j)
                if (!IsNote(entries[j]) || (On(18) && entries[j].elldur % 1024 == 512)) BeamStart(entries[j]);
        }
        const bool shortRest = !IsNote(e) && e.actdur < 1024 && !IsTupletMember(e);
        // A short rest that begins a beam is cut off from what follows, unless another rest comes
        // before the next beam start or quarter.
        if (On(14) && On(15) && shortRest && (e.flags & EF_BEAMSTART) && i + 1 < frame->count) {
            restMark = false;
            for (int j = i + 1;
                 j < frame->count && !(entries[j].flags & EF_BEAMSTART) && entries[j].elldur % 1024 != 0; ++j)
                if (!IsNote(entries[j])) {
                    restMark = true;
                    break;
                }
            if (!restMark) BeamStart(entries[i + 1]);
        }
        // The mirror case, a short rest that ends on a quarter. With four 256 entries from 0 and
        // the rest at 768, the entries at 512 and 256 are compared with their left neighbours; if
        // they are notes of equal length, the rest begins its own beam.
        if (On(14) && On(15) && !restMark && shortRest && !(e.flags & EF_BEAMSTART) && i > 0 &&
            (int64_t(e.elldur) + e.actdur) % 1024 == 0) {
            restMark = false;
            for (int j = i - 1; j > 0 && !(entries[j].flags & EF_BEAMSTART) && entries[j].elldur % 1024 != 0;
                 --j)
                if (!IsNote(entries[j]) || entries[j].actdur != entries[j - 1].actdur) {
                    restMark = true;
                    break;
                }
            if (!restMark) BeamStart(e);
        }
        if (On(7)) {
            // Old breaks must go before the closing test, which would otherwise end the group at
            // them. Breaks stored later lie on entries already passed, so they are not removed
            // again.
            if (On(12) && (e.flags & EF_SECBEAM)) {
                e.flags &= ~EF_SECBEAM;
                fx_deletesecbeambreak(int(e.entryNumber));
                // Set directly, since a break that is removed and stored again leaves the flags as
                // they were.
                changed = true;
            }
            const int measureBeat = spec.beatDuration;
            // A group ends at a beam start or remaining secondary break, at an entry longer than
            // 512, or at a plain 512 entry that ends on a beat, such as one at 512 with beat 1024.
            // The closing entry itself starts the next group.
            const bool closes =
                ((e.flags & (EF_BEAMSTART | EF_SECBEAM)) && (IsNote(e) || OnGrid(e.elldur, measureBeat))) ||
                e.duration > 512 ||
                (e.duration == 512 && e.actdur == 512 && OnGrid(int64_t(e.elldur) + e.actdur, measureBeat));
            if (closes) {
                calldobreak(frame, g.start, g.count, g.longest, g.shortest, 0);
                g = Group{};
                g.start = i;
                // A length of 0 is left out here and below, because it would pull shortest down to
                // 0.
                if (frame->entries[i].actdur != 0) g.longest = g.shortest = frame->entries[i].actdur;
            }
        }
        const EXENTRY& now = frame->entries[i];
        g.longest = std::max<int>(g.longest, now.duration);
        if (now.duration != 0) g.shortest = std::min<int>(g.shortest, now.duration);
        ++g.count;
    }
    // No entry follows to close the last group.
    if (On(7)) calldobreak(frame, g.start, g.count, g.longest, g.shortest, 0);
    for (int i = 0; i < frame->count && i < n && !changed; ++i)
        changed = frame->entries[i].flags != before[size_t(i)];
    return changed;
}

// Tries the run as it is, then widens it to the left within a beat, half a beat and so on, as long
// as the slot holds four of the shortest entries. Beat 1024 and shortest 128 gives slots of 1024
// and 512.
bool TSBBKernel::calldobreak(EXTGF2005a* frame, int start, int count, int longest, int shortest, int forced) {
    if (start == kNoStart) return false;
    if (dobreak(frame, start, count, longest, shortest, forced)) return true;
    for (int64_t b = spec.beatDuration; b > 0 && b >= 4 * int64_t(shortest); b /= 2) {
        int s = start, c = count;
        // Steps back over notes in the same slot while positions strictly fall, so a rest or the
        // slot's edge stops it. The count grows with each step, which keeps the last entry the
        // same.
        while (s > 0 && s <= frame->count && s - 1 < frame->count && IsNote(frame->entries[s - 1]) &&
               frame->entries[s - 1].elldur / b == frame->entries[s].elldur / b &&
               frame->entries[s - 1].elldur % b < frame->entries[s].elldur % b) {
            --s;
            ++c;
        }
        if (s + c - 1 < frame->count) {
            if (dobreak(frame, s, c, longest, shortest, 0)) return true;
        } else {
            Error("");
        }
    }
    return false;
}

bool TSBBKernel::dobreak(EXTGF2005a* frame, int start, int count, int longest, int shortest, int forced) {
    if (depth >= kMaxDepth) return false;
    const DepthGuard guard(depth);
    if (onDivide) onDivide();
    if (start < 0 || start > frame->count) {
        Error(" (lastbeamstart invalid in TSBBKernel::dobreak)");
        return false;
    }
    // Four entries of equal length are divided just with item 10; fewer than four are left whole.
    if (!(count > 4 || (count == 4 && (longest != shortest || On(10))))) return false;
    TSBBdata d;
    d.frame = frame;
    d.start = start;
    d.count = count;
    d.longest = longest;
    d.shortest = shortest;
    d.forcedParts = forced;
    d.last = start + count - 1;
    if (!calcellduras(d)) return false;
    if (!forced) {
        if (frame->entries[start].flags & EF_TUPLET) SelectTuplet(d);
        // A tuplet has priority over the time signature. SelectTuplet may leave tupletParts at 0,
        // and then the beats are tried.
        if (d.tupletParts == 0 && !CheckTimeSig(d)) return false;
    }
    const int parts = calcparts(d);
    d.partLength = d.total / parts;
    bool broke = false;
    for (int i = 1; i < parts; ++i) {
        const int target = calctargetelldurandaccum(d, i, parts);
        // The tolerance absorbs rounding: 1024 in three parts gives targets 341 and 682, while an
        // entry may sit at 683.
        for (int e = d.start; e <= d.last; ++e)
            if (std::abs(int64_t(frame->entries[e].elldur) - target) < 8 && SBBhit(d, e, parts)) broke = true;
    }
    // Default divisions that hit no entry get one more try in two parts; the forced count rules
    // out a further retry.
    if (!broke && parts > 2 && d.tupletParts == 0 && !forced)
        broke = dobreak(frame, start, count, longest, shortest, 2);
    return broke;
}

bool TSBBKernel::calcellduras(TSBBdata& d) {
    if (d.last < d.start || d.last >= d.frame->count) {
        Error(" (d.lastentry invalid in TSBBKernel::calcellduras)");
        return false;
    }
    const EXENTRY &first = d.frame->entries[d.start], &last = d.frame->entries[d.last];
    const int64_t total = int64_t(last.elldur) + last.actdur - first.elldur;
    if (total < 1 || total > INT32_MAX) return false;
    d.total = int(total);
    d.tupletParts = 0;
    switch (d.total) {
    case 1024:
        d.defaultParts = Value(8);
        break;
    case 512:
        d.defaultParts = Value(9);
        break;
    case 256:
    case 128:
        d.defaultParts = 2;
        break;
    default:
        // Finds dotted lengths: 1536 / 3 * 2 is 1024, a power of two, so three parts; 2048 gives
        // 1364, so two.
        d.defaultParts = PowerOfTwo(d.total / 3 * 2) ? 3 : 2;
    }
    return true;
}

void TSBBKernel::SelectTuplet(TSBBdata& d) {
    const EXENTRY& first = d.frame->entries[d.start];
    EDTTuplet2005 chosen;
    bool found = false;
    for (short inci = 0; inci < 10; ++inci) {
        EDTTuplet2005 t;
        // The tuplet must start on the run's first entry and span exactly the run. Where several
        // do, the last one found wins.
        if (fx_loadtuplet(int(first.entryNumber), inci, t) && t.symbolicDur == t.refDur &&
            int64_t(t.refNum) * t.refDur == d.total) {
            chosen = t;
            found = true;
        }
    }
    if (!found || chosen.symbolicNum < 1 || chosen.symbolicNum > 32 || divTable[chosen.symbolicNum] == 0)
        return;
    d.tupletParts = int16_t(divTable[chosen.symbolicNum]);
    d.subLength = d.total / d.tupletParts;
    // Falls back to the default division when it fits the tuplet number and the tuplet's notes are
    // no longer than the shortest entry. Ten 128s in the time of eight last 102 each; with two
    // default parts and shortest 128 the run is halved.
    if (d.defaultParts > 0 && chosen.symbolicNum % d.defaultParts == 0 &&
        int64_t(chosen.symbolicDur) * chosen.refNum / chosen.symbolicNum <= int64_t(d.shortest) + 8)
        d.tupletParts = 0;
}

// Places the division on the first beat strictly inside the run. A run from 0 of length 1536 with
// beat 1024 gets two parts with subLength 1024. A run from 768 of length 640 is refused: the beat
// lies 256 in, which neither divides 640 nor is a full beat. With no beat inside, the default
// parts stay in force.
bool TSBBKernel::CheckTimeSig(TSBBdata& d) {
    if (d.tupletParts != 0 || !plainTime) return true;
    const int first = d.frame->entries[d.start].elldur;
    for (int k = 1; k < spec.beats; ++k) {
        const int64_t at = int64_t(k) * spec.beatDuration;
        if (!(first < at && at < int64_t(first) + d.total)) continue;
        const int64_t off = at - first;
        if (d.total % off != 0 && off != spec.beatDuration && d.total / off != 1) return false;
        d.tupletParts = int16_t(d.total / off + (d.total % off ? 1 : 0));
        d.subLength = int(off);
        return true;
    }
    return true;
}

int TSBBKernel::calcparts(const TSBBdata& d) const {
    int parts = d.forcedParts    ? d.forcedParts
                : d.tupletParts  ? d.tupletParts
                : d.defaultParts ? d.defaultParts
                                 : 2;
    // At least two parts, as dobreak divides by this number and an option may hold less.
    parts = std::max(parts, 2);
    // When plain and tuplet entries meet at the middle of the run, an odd division would cut
    // across that change, so the run is halved.
    if (parts > 2 && parts % 2 == 1) {
        const EXENTRY* entries = d.frame->entries;
        const int16_t middle = int16_t(entries[d.start].elldur + d.total / 2);
        for (int j = d.start + 1; j < d.last; ++j) {
            if (std::abs(entries[j].elldur - middle) > 1) continue;
            if (IsTupletMember(entries[j]) != IsTupletMember(entries[j - 1])) parts = 2;
            break;
        }
    }
    return parts;
}

int TSBBKernel::calctargetelldurandaccum(const TSBBdata& d, int part, int parts) const {
    const int first = d.frame->entries[d.start].elldur;
    // subLength is needed since parts from a beat can be uneven: for 1536 split at 1024, total /
    // parts would aim at 768.
    return d.tupletParts ? first + part * d.subLength : first + part * (d.total / parts);
}

bool TSBBKernel::SBBhit(TSBBdata& d, int i, int parts) {
    EXENTRY* entries = d.frame->entries;
    if (i <= 0 || i >= d.frame->count) return false;
    short deeper = 0;
    if (parts == 2) {
        // Each half of at least four entries, less the grace notes at its end, is divided first.
        auto half = [&](int from, int to) {
            while (to >= from && (entries[to].flags & EF_GRACE))
                --to;
            // Tested after the trailing grace notes are dropped, so they cannot bring a half up to
            // four entries.
            if (to - from + 1 < 4) return false;
            int longest = 0, shortest = 32767;
            for (int k = from; k <= to; ++k)
                if (!(entries[k].flags & EF_GRACE)) {
                    longest = std::max(longest, (+entries[k].actdur));
                    shortest = std::min(shortest, (+entries[k].actdur));
                }
            return dobreak(d.frame, from, to - from + 1, longest, shortest, 0);
        };
        const bool left = half(d.start, i - 1);
        // Both halves are divided before the results are combined; a direct || would skip the
        // right one after a success on the left.
        const bool right = half(i, d.last);
        if (left || right) deeper = 1;
        entries = d.frame->entries;
    }
    // The entries on both sides of the break must be clearly shorter than a part: with parts of
    // 512, a neighbour of 256 passes and one of 512 does not.
    if (!(int64_t(entries[i].actdur) + 8 < d.partLength && int64_t(entries[i - 1].actdur) + 8 < d.partLength))
        return false;
    return StoreSBB(d, deeper, i);
}

bool TSBBKernel::StoreSBB(TSBBdata& d, short deeper, int i) {
    const int log = d.longest >= 1 ? IntLog2(2 * d.longest - 1) : 0;
    int kept = log > 8 ? 0 : 8 - log;
    if (On(11)) kept = 0;
    // When a half has a break of its own, this one cuts one level more, so the middle of the run
    // stands out. Example: log 7 keeps one level, so breaks[0] is 0 and the rest 1; with deeper
    // set all nine are 1.
    if (deeper) kept = std::max(0, kept - 1);
    EDTSecBeamBreak rec;
    for (int k = 0; k < 9; ++k)
        rec.breaks[k] = k < kept ? 0 : 1;
    rec.alwaysOne = 1;
    EXENTRY& e = d.frame->entries[i];
    fx_savesecbeambreak(int(e.entryNumber), rec);
    // The flag and the stored record belong together; the cleaning step in FramePass removes both.
    e.flags |= EF_SECBEAM;
    changed = true;
    return true;
}

bool BeamBreaker(TMiscKernel& k) {
    TSBBKernel bb;
    for (int item = 1; item <= 18; ++item)
        bb.options[item - 1] = k.data[item - 1].val;
    return bb.Go();
}
