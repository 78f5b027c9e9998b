// Rotate music (Shift, page 6): the end of the region's music moves, entry by entry, to its start;
// each further rotation is written as a copy after the region, optionally section by section between
// repeat signs.
#include <algorithm>
#include <vector>

#include "cleantgf.h"
#include "commandglobals.h"
#include "eu16string.h"
#include "fxcalls.h"
#include "fxrecords.h"
#include "layeroptimization.h"
#include "mvmsgs.h"
#include "noteservices.h"
#include "notetokey.h"
#include "rhythmwrite.h"
#include "tieslurs.h"
#include "tmisckernel.h"

namespace {

constexpr int kMaxRotations = 100;
// Far beyond any region; a larger amount would only cycle a short region's music round and round
// for as long as the amount lasts, one load and save per entry.
constexpr int kMaxAmount = 0x7FFF * 4096;

// One entry of a layer as the host's rebar takes it, with the voice-2 entries it launches.
struct RebarUnit {
    int32_t length = 0;
    bool splittable = false; // a plain note or rest, which the rebar splits at a bar line
    bool member = false;     // of a tuplet
    bool inside = false;     // a member after the tuplet's first
    int measure = 0;         // where it stands before the rebar
};

// The units of one layer of the region's measures, by measure (those whose frame loads).
std::vector<std::pair<int, std::vector<RebarUnit>>> RebarUnits(const EREGION& region, int slot, int layer) {
    std::vector<std::pair<int, std::vector<RebarUnit>>> measures;
    int64_t at = 0, tupletEnd = 0;
    bool afterMember = false;
    for (int m = region.start.measure; m <= region.end.measure; ++m) {
        EXTGF2005a* frame =
            FX_LoadTGF(region.start.staffList, int16_t(slot), int16_t(m), int16_t(layer), 1, FX_VERSION);
        if (!frame) continue;
        std::vector<RebarUnit>& units = measures.emplace_back(m, std::vector<RebarUnit>{}).second;
        for (int i = 0; i < frame->count; ++i) {
            const EXENTRY& e = frame->entries[i];
            if ((e.flags & EF_VOICE2) && !units.empty()) {
                units.back().splittable = false;
                continue;
            }
            const bool grace = (e.flags & EF_GRACE) != 0;
            RebarUnit u;
            u.length = e.actdur;
            u.measure = m;
            u.splittable = !grace && !(e.flags & EF_V2LAUNCH) && e.duration == e.actdur && e.actdur > 0;
            u.member = !grace && e.duration != e.actdur;
            if (u.member) {
                // The tuplet's span comes from its record; a member without one belongs with the
                // members just before it.
                EDTTuplet2005 tuplet;
                if (at < tupletEnd)
                    u.inside = true;
                else if ((e.flags & EF_TUPLET) && fx_loadtuplet(int(e.entryNumber), 0, tuplet))
                    tupletEnd = at + int64_t(tuplet.refNum) * tuplet.refDur;
                else
                    u.inside = afterMember && !(e.flags & EF_TUPLET);
            }
            if (!grace) afterMember = u.member;
            at += e.actdur;
            units.push_back(u);
        }
        FX_FreeTGF(frame, FX_VERSION);
    }
    return measures;
}

// The measure of a tuplet the rebar would cut in one layer of the region, 0 when none. The walk is
// the rebar's own: every measure but the last filled up to its meter, a plain note or rest split at
// the bar line, any other entry that does not fit carried on with everything after it.
int TupletCut(const EREGION& region, int slot, int layer) {
    const auto measures = RebarUnits(region, slot, layer);
    const int staff = FX_SlotToInst(int16_t(slot), region.start.staffList, FX_VERSION);
    size_t memberAt = 0; // the measure the tuplet's member before stands in
    std::vector<RebarUnit> carry;
    for (size_t mi = 0; mi < measures.size(); ++mi) {
        const bool last = mi + 1 == measures.size();
        const int64_t length = SafeGetMeasureDuration(short(staff), short(measures[mi].first));
        std::vector<RebarUnit> queue = std::move(carry);
        carry.clear();
        queue.insert(queue.end(), measures[mi].second.begin(), measures[mi].second.end());
        int64_t p = 0;
        for (const RebarUnit& u : queue) {
            if (!carry.empty() || (!last && p >= length)) {
                carry.push_back(u);
            } else if (last || p + u.length <= length || (!u.splittable && p == 0)) {
                if (u.inside && memberAt != mi) return u.measure;
                if (u.member) memberAt = mi;
                p += u.length;
            } else if (!u.splittable) {
                if (u.member) return u.measure;
                carry.push_back(u);
            } else {
                RebarUnit remainder = u;
                remainder.length = int32_t(u.length - (length - p));
                p = length;
                carry.push_back(remainder);
            }
        }
    }
    return 0;
}

struct Rotation {
    explicit Rotation(TMiscKernel& kernel) : k(kernel) {}
    TMiscKernel& k;
    int amount = 0, rebar2 = 0, rebar4 = 0, rotations = 1;
    bool copies = false, sections = false;
    int Slur(int item) const { return k.subData[0][item - 1].val; }

    bool Progress(int measure) const {
        return !k.massEdit || FX_MassEditProgress(k.massEdit, 1, 0, measure, -1, FX_VERSION);
    }
    bool Alert(const wchar_t* english, const wchar_t* german) const {
        _AlertMessage(nullptr, english, german, 0, 0);
        return false;
    }
    // The alert with its "%1" and "%2" filled in.
    bool Alert(const wchar_t* english, const wchar_t* german, int one, int two) const {
        const auto fill = [&](const wchar_t* text) {
            return FillNumber(FillNumber(AnsiString(eu16string(text)), "%1", one, false), "%2", two, false);
        };
        _AlertMessage(0, fill(english), fill(german), 0, 0);
        return false;
    }
    bool Layer(const EREGION& region, int slot, int layer);
    bool CopyFits(const EREGION& region, int target) const;
    bool TupletsWhole(const EREGION& region) const;
    bool Rotate(EREGION region, int target, int stride);
    bool Run();
};

// Moves `amount` EDU of one layer's music from the end of the region's last measure to the start of
// its first; false after the tuplet alert. An entry moved whole takes the grace notes before it
// along; the moved music is stored against the first measure's key at the pitch it sounds.
bool Rotation::Layer(const EREGION& region, int slot, int layer) {
    const uint16_t list = region.start.staffList;
    const int first = region.start.measure, last = region.end.measure;
    const int staff = FX_SlotToInst(int16_t(slot), list, FX_VERSION);
    for (int remaining = amount; remaining > 0;) {
        EXTGF2005a* frame = FX_LoadTGF(list, int16_t(slot), int16_t(last), int16_t(layer), 1, FX_VERSION);
        if (!frame) return true;
        if (frame->count == 0 || FX_GetTGFDuration(frame, FX_VERSION) == 0) {
            FX_FreeTGF(frame, FX_VERSION);
            return true;
        }
        int index = frame->count - 1;
        EXENTRY main = frame->entries[index];
        const int length = main.actdur;
        if (length != 0 && length != main.duration) {
            FX_FreeTGF(frame, FX_VERSION);
            return Alert(L"Tuplets are not supported", L"X-Tolen werden nicht unterstützt");
        }
        const bool note = (main.flags & EF_NOTE) != 0;
        std::vector<EXENTRY> moved;
        if (length <= remaining) {
            // A grace note belongs to the note after it: it is not left behind at the bar line.
            if (!(main.flags & EF_GRACE))
                while (index > 0 && (frame->entries[index - 1].flags & EF_GRACE))
                    --index;
            moved.assign(frame->entries + index, frame->entries + frame->count);
            FX_DeleteEXENTRY_PreservingEnharmonics(frame, short(index), short(frame->count - index));
        } else {
            // Split at the cut: the part moved to the front is a new entry tied from the end. Its
            // detail flags are cleared, as the details stay with the old entry's number, and a rest
            // takes no ties.
            EXENTRY& kept = frame->entries[index];
            kept.duration = int16_t(length - remaining);
            kept.actdur = length - remaining;
            main.duration = int16_t(remaining);
            main.actdur = remaining;
            main.entryNumber = 0;
            main.flags &= ~EF_ALLDETAILS;
            main.flags2 &= uint16_t(~EF2_SMARTMARKS);
            for (int n = 0; note && n < NoteCount(main); ++n) {
                main.notes[n].flags |= NF_TIEEND;
                kept.notes[n].flags |= NF_TIESTART;
            }
            moved.push_back(main);
        }
        for (EXENTRY& e : moved)
            EntryToMeasure(e, staff, last, staff, first);
        const bool slur =
            Slur(1) != 0 && remaining <= length && CheckConvertTrailingTieToSlur(frame, Slur(4), Slur(5));
        FX_SaveTGF(frame, FX_VERSION);
        FX_FreeTGF(frame, FX_VERSION);
        // The last measure is saved without the moved entries: a failure from here on must fail the
        // run, whose edit is then rolled back, or they would be lost.
        const int count = int(moved.size());
        frame = FX_LoadTGF(list, int16_t(slot), int16_t(first), int16_t(layer), 1, FX_VERSION);
        bool placed = frame && FX_InsertEXENTRY(frame, 0, int16_t(count), FX_VERSION);
        if (placed) {
            std::copy(moved.begin(), moved.end(), frame->entries);
            placed = FX_SaveTGF(frame, FX_VERSION) != 0;
        }
        if (frame) FX_FreeTGF(frame, FX_VERSION);
        if (!placed)
            return Alert(
                L"Rotate music: the music could not be moved to the start of the region.",
                L"Musik rotieren: Die Musik konnte nicht an den Anfang des Bereichs verschoben werden.");
        if (slur) {
            // The moved entry has its number only now that it is saved; its grace notes stand
            // before it.
            frame = FX_LoadTGF(list, int16_t(slot), int16_t(first), int16_t(layer), 1, FX_VERSION);
            if (frame) {
                if (ConvertLeadingTieToSlurAt(frame, count - 1, true, Slur(2), Slur(3)))
                    FX_SaveTGF(frame, FX_VERSION);
                FX_FreeTGF(frame, FX_VERSION);
            }
        }
        remaining -= length; // a grace note costs nothing; a frame of them alone has no duration
    }
    return true;
}

// A copy is the region's music rebarred in the copy's measures: where those last longer or shorter
// in all than the region's on a staff, the copy would leave a measure short or overfull.
bool Rotation::CopyFits(const EREGION& region, int target) const {
    const int n = region.end.measure - region.start.measure + 1;
    for (int slot = region.start.slot; slot <= region.end.slot; ++slot) {
        const short staff = short(FX_SlotToInst(int16_t(slot), region.start.staffList, FX_VERSION));
        int64_t source = 0, copy = 0;
        for (int i = 0; i < n; ++i) {
            source += SafeGetMeasureDuration(staff, short(region.start.measure + i));
            copy += SafeGetMeasureDuration(staff, short(target + i));
        }
        if (source != copy)
            return Alert(
                L"Rotate music: measures %1 to %2, where the copy goes, are not as long as the "
                L"measures of the region: the copy would not fill them.",
                L"Musik rotieren: Die Takte %1 bis %2, in die die Kopie kommt, sind nicht so lang wie "
                L"die Takte des Bereichs: Die Kopie würde sie nicht füllen.",
                target, target + n - 1);
    }
    return true;
}

// The rebar that follows the rotation cuts the music at the bar lines again, and a tuplet it meets
// at one (a member on each side, or the whole tuplet carried on and the measure before it left
// short) falls into pieces; such a rotation is refused as a tuplet at the cut is.
bool Rotation::TupletsWhole(const EREGION& region) const {
    for (int slot = region.start.slot; slot <= region.end.slot; ++slot)
        for (int layer = 0; layer < 4; ++layer)
            if (const int measure = TupletCut(region, slot, layer))
                return Alert(L"Tuplets are not supported: the rotation would carry the tuplet of measure %1 "
                             L"on staff %2 over a bar line.",
                             L"X-Tolen werden nicht unterstützt: Die Rotation würde die X-Tole aus Takt %1 "
                             L"im Notensystem %2 über einen Taktstrich schieben.",
                             measure, FX_SlotToInst(int16_t(slot), region.start.staffList, FX_VERSION));
    return true;
}

// Rotates one region (or section); each rotation after the first, or every one with copies, goes
// into a copy of the music before it, the first copy at target, each further one `stride` measures on:
// copying every rotation to the one target would write each over the last, keeping only the final
// rotation where every rotation is to be kept as a copy.
bool Rotation::Rotate(EREGION region, int target, int stride) {
    const int n = region.end.measure - region.start.measure + 1;
    for (int r = 0; r < rotations; ++r) {
        if (r >= 1 || copies) {
            // The copy may lie past the document's last measure: those measures are added first, or
            // its music would go to measures that do not exist and be lost.
            if (!EnsureCopyMeasures(target + n - 1, target - region.start.measure))
                return Alert(L"The measures for the copy could not be created.",
                             L"Die Takte für die Kopie konnten nicht angelegt werden.");
            if (!CopyFits(region, target)) return false;
            CopyEntries(region, region.start.slot, target);
            region.start.measure = int16_t(target);
            region.end.measure = int16_t(target + n - 1);
            target += stride;
        }
        for (int slot = region.start.slot; slot <= region.end.slot; ++slot) {
            if (!Progress(region.start.measure)) return false;
            for (int layer = 0; layer < 4; ++layer)
                if (!Layer(region, slot, layer)) return false;
        }
        if (!TupletsWhole(region)) return false;
        FX_RebarRegion(&region, 4, int16_t(rebar2), 1, int16_t(rebar4), FX_VERSION);
    }
    return true;
}

bool Rotation::Run() {
    if (!PSelRegion) return false;
    amount = k.data[22].val;
    rebar2 = k.data[23].val;
    rebar4 = k.data[24].val;
    rotations = k.data[25].val;
    copies = k.data[26].val != 0;
    sections = k.data[27].val != 0;
    // Refused with a message: an amount of 0 would fail without a word, a negative amount or a count
    // below 1 would do nothing and report success, and rebar values past 16 bits would reach the
    // host cut short.
    if (amount < 1 || amount > kMaxAmount)
        return Alert(L"Rotate music: give the rotation amount in EDU (1 or more).",
                     L"Musik rotieren: Bitte den Betrag der Rotation in EDU angeben (1 oder mehr).");
    if (rotations < 1 || rotations > kMaxRotations)
        return Alert(L"Rotate music: the number of rotations must be 1 to 100.",
                     L"Musik rotieren: Die Anzahl der Rotationen muss 1 bis 100 sein.");
    if (rebar2 < -32768 || rebar2 > 32767 || rebar4 < -32768 || rebar4 > 32767)
        return Alert(
            L"Rotate music: the rebar settings must be -32768 to 32767.",
            L"Musik rotieren: Die Einstellungen für die Neutaktierung müssen -32768 bis 32767 sein.");
    const EREGION region = *PSelRegion;
    const int n = region.end.measure - region.start.measure + 1;
    // Every copy must fit the document's measure numbers: one copy for each rotation after the
    // first, and one for the first too when every rotation is copied.
    if (int64_t(region.end.measure) + int64_t(n) * (rotations - (copies ? 0 : 1)) > 32767)
        return Alert(L"Rotate music: the copies would lie past the last possible measure.",
                     L"Musik rotieren: Die Kopien lägen hinter dem letzten möglichen Takt.");
    if (!sections) return Rotate(region, region.end.measure + 1, n);
    for (int m = region.start.measure; m <= region.end.measure;) {
        int e = m;
        for (EDTMeasureSpec2014 spec; e <= region.end.measure; ++e)
            if (fx_loadmeasurespec(short(e), spec) && (spec.flags2 & kRepeatEnd)) break;
        // A last section without a repeat ends with the region, not a measure after it: the music
        // past the selection is not the user's to rotate.
        e = std::min<int>(e, region.end.measure);
        if (copies) {
            if (!EnsureCopyMeasures(e + n, n))
                return Alert(L"The measures for the copy could not be created.",
                             L"Die Takte für die Kopie konnten nicht angelegt werden.");
            SetMeasureFlag2(m + n, kRepeatStart);
            SetMeasureFlag2(e + n, kRepeatEnd);
            CreateBackwardRepeat(e + n, m + n);
        }
        EREGION section = region;
        section.start.measure = int16_t(m);
        section.end.measure = int16_t(e);
        if (!Rotate(section, m + n, n)) return false;
        m = e + 1;
    }
    return true;
}

} // namespace

bool RotateMusic(TMiscKernel& k) {
    Rotation run(k);
    return run.Run();
}
