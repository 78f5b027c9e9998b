/*
 * Reduces a document to countable facts about its music and compares two such sets, from before
 * and after a command. ReadMusicFacts opens the file, gathers the staff lists and hands the frame
 * cells one by one to ReadLayer, which adds to the facts and keeps what each voice last sounded,
 * so that ties can be followed over bar lines. That works only while the cells of a layer arrive
 * in measure order. BrokenInvariants needs just the two results, so the two documents never have
 * to be open together.
 */
#include "musicfacts.h"

#include <algorithm>
#include <cstring>
#include <mutex>

#include "doc/document.h"
#include "frames/framecell.h"
#include "frames/timing.h"
#include "music/keysignature.h"
#include "music/meter.h"
#include "music/pitch.h"
#include "pdk_records_frames.h"
#include "pdk_records_score.h"
#include "scoretext/scorewords.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace sweep {

namespace {

using namespace host;

template <typename T> T Read(const Bytes* image) {
    T record{};
    // Copies the smaller of the two sizes, so a short image leaves the remaining fields as T{}
    // sets them, and a null one leaves the whole record so.
    if (image) std::memcpy(&record, image->data(), std::min(image->size(), sizeof record));
    return record;
}

// The note's sounding pitch as the score text writes it (concert pitch, spelt as stored).
std::string PitchName(const EXNOTE& n, int keyWord) {
    const int step = music::levelToStep(n.harmLev, keyWord);
    // The distance from the bare step to the sounding note, with what the key adds counted in:
    // MIDI 66 on a step whose natural is 65 gives 1.
    const int alteration = music::noteToMidi(n.harmLev, n.harmAlt, keyWord) - music::stepToMidi(step, 0);
    return scoretext::WritePitch({step, alteration});
}

// Keeps the order given, so C4+E4 and E4+C4 are different names to the counts. A tie with nothing
// sounding before it reads "a rest~B4".
std::string Joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& n : names)
        text += (text.empty() ? "" : "+") + n;
    return text.empty() ? "a rest" : text;
}

// What one voice of one layer last sounded: the pitches of its last entry (none after a rest), in the
// measure before or this one.
struct Voice {
    int measure = 0;
    std::vector<std::string> pitches, tiedOn;
};

// Whether no note follows the grace note at `at` in its voice and measure.
bool Lone(const std::vector<EXENTRY>& entries, size_t at) {
    const uint32_t voice = entries[at].flags & EF_VOICE2;
    for (size_t i = at + 1; i < entries.size(); ++i) {
        const EXENTRY& e = entries[i];
        // Skipping further grace notes gives a whole run one answer: two of them before a rest are
        // both lone, since the voice's first full entry decides.
        if ((e.flags & EF_VOICE2) != voice || e.flags & EF_GRACE) continue;
        return !(e.flags & EF_NOTE) || e.numNotes <= 0;
    }
    return true;
}

// Adds one cell to the facts and updates `voices`, which the caller keeps for this staff and layer
// between calls.
void ReadLayer(MusicFacts& facts, const frames::CellKey& cell, std::map<int, Voice>& voices) {
    std::vector<EXENTRY> entries = frames::ReadCell(cell);
    if (entries.empty()) return;
    const int keyWord = music::storedKey(cell.measure, cell.staff);
    std::vector<EXENTRY> derived = entries;
    frames::DeriveTiming(derived.data(), int(derived.size()),
                         [](const EXENTRY& e, int) { return frames::ReadTuplets(e.entryNumber); });
    LayerFacts& layer = facts.layers[{cell.staff, cell.measure, cell.layer + 1}];
    layer.length = scoretext::MeasureLength(entries, derived);
    layer.meter = music::MeasureDuration(cell.staff, cell.measure);
    // A voice last heard before the preceding measure cannot be tied into this one: at measure 5,
    // one from measure 3 is cleared and one from measure 4 stays. Empty cells return above without
    // touching the voices, so such gaps do occur.
    for (Voice* v : {&voices[1], &voices[2]})
        if (v->measure < cell.measure - 1) *v = {};
    // Indexing creates the staff's entry even if it holds only rests. BrokenInvariants then takes
    // it for a known staff that sounded nothing, not for a new one.
    std::map<std::string, int>& sounds = facts.sounds[cell.staff];
    for (size_t i = 0; i < entries.size(); ++i) {
        const EXENTRY& e = entries[i];
        const bool grace = e.flags & EF_GRACE;
        // A duration of zero or less is written here, as e0 or e-5, without WriteDuration. The
        // order of the && terms keeps grace notes out of the count.
        if (const std::string value =
                e.duration > 0 ? scoretext::WriteDuration(e.duration) : "e" + std::to_string(e.duration);
            !grace && value[0] == 'e' && ++layer.oddEntries == 1)
            layer.odd = value;
        Voice& voice = voices[e.flags & EF_VOICE2 ? 2 : 1];
        const int count = e.flags & EF_NOTE ? std::clamp<int>(e.numNotes, 0, EXENTRY_MAX_NOTES) : 0;
        std::vector<std::string> pitches, tiedOn;
        for (int k = 0; k < count; ++k) {
            const EXNOTE& n = e.notes[k];
            const std::string name = PitchName(n, keyWord);
            // Listed before the tie test can skip the rest: in C4 tied to C4 tied to C4 the third
            // note still finds its pitch, and the chain counts as one sound.
            pitches.push_back(name);
            if (n.flags & NF_TIESTART) tiedOn.push_back(name);
            // A note tied from the same pitch goes on sounding; one tied from another is a sound of
            // its own, and a tie that joins two pitches.
            if (!grace && n.flags & NF_TIEEND) {
                if (std::find(voice.pitches.begin(), voice.pitches.end(), name) != voice.pitches.end())
                    continue;
                // E4 tied to B4 is counted as "E4~B4" and then falls through to count as a B4 too.
                // If no note of the previous entry starts a tie, all its pitches are named.
                ++facts.ties[cell.staff]
                            [Joined(voice.tiedOn.empty() ? voice.pitches : voice.tiedOn) + "~" + name];
            }
            ++sounds[name];
        }
        // Grace notes leave `voice` alone, so a tie between the main notes around them still finds
        // its start.
        if (grace) {
            if (!count) continue;
            ++facts.graceNotes[Joined(pitches)];
            if (Lone(entries, i))
                facts.loneGraceNotes[cell.staff].push_back(Joined(pitches) + " in measure " +
                                                           std::to_string(cell.measure) + " layer " +
                                                           std::to_string(cell.layer + 1));
            continue;
        }
        // Replaced only after the notes were compared with the previous entry. A rest stores empty
        // lists.
        voice = {cell.measure, pitches, tiedOn};
    }
}

// The first few differences between two counts of names, as "+B4 -E4".
std::string Differences(const std::map<std::string, int>& before, const std::map<std::string, int>& after) {
    // From one B4 and three E4 to three B4 the text is "+B4 x2 -E4 x3". Names come in string
    // order, and a seventh difference becomes " ...".
    std::map<std::string, int> change;
    for (const auto& [name, n] : after)
        change[name] += n;
    for (const auto& [name, n] : before)
        change[name] -= n;
    std::string text;
    int shown = 0;
    for (const auto& [name, n] : change) {
        if (n == 0) continue;
        if (++shown > 6) return text + " ...";
        text += (text.empty() ? "" : " ") + std::string(n > 0 ? "+" : "-") + name +
                (std::abs(n) > 1 ? " x" + std::to_string(std::abs(n)) : "");
    }
    return text;
}

int CountOf(const std::map<std::string, int>& counts, const std::string& name) {
    const auto at = counts.find(name);
    return at == counts.end() ? 0 : at->second;
}

// Whether no pitch of `before` sounds less often in `after`.
bool OnlyMore(const std::map<std::string, int>& before, const std::map<std::string, int>& after) {
    return std::all_of(before.begin(), before.end(),
                       [&](const auto& counted) { return CountOf(after, counted.first) >= counted.second; });
}

} // namespace

std::optional<MusicFacts> ReadMusicFacts(const std::string& path, std::string& error) {
    static std::mutex open;
    // Held until the facts are complete, since the store read below belongs to the one open
    // document, which a second call would replace. The facts are copies and outlive it.
    std::lock_guard<std::mutex> one(open);
    if (!OpenDocument(path, error)) return std::nullopt;
    const Store& store = TheStore();
    MusicFacts facts;
    std::map<int, std::vector<int>> lists;
    for (const auto& [key, bytes] : store.Records(TAG_STAFF_LIST_SLOT))
        lists[int(key.major)].push_back(Read<EDTInstrumentUsed>(&bytes).inst);
    // List 0 is the score's own, the others are numbered by system. Indexing a missing one gives
    // an empty list.
    facts.scoreStaves = lists[0];
    for (const auto& [key, bytes] : store.Records(TAG_SYSTEM_SPEC))
        if (key.minor == 0 && key.inci == 0) facts.systemStaves[int(key.major)] = lists[int(key.major)];
    const int measures = store.MeasureCount();
    // Cells come by staff, then measure, then layer: each layer's voices are followed from measure to
    // measure.
    std::map<std::pair<int, int>, std::map<int, Voice>> voices; // by staff and layer
    for (const auto& [key, bytes] : store.Records(frames::TAG_FRAME_CELL)) {
        const frames::CellKey cell{int(key.major), int(key.minor), key.inci};
        if (cell.measure < 1 || cell.measure > measures) continue;
        ReadLayer(facts, cell, voices[{cell.staff, cell.layer}]);
    }
    return facts;
}

// The loops run over `after`, so a layer or staff that vanished is not visited; its lost pitches
// show only in the score pitches check.
std::vector<Broken> BrokenInvariants(const MusicFacts& before, const MusicFacts& after) {
    std::vector<Broken> broken;
    for (const auto& [at, layer] : after.layers) {
        const auto& [staff, measure, number] = at;
        const std::string where = "staff " + std::to_string(staff) + " measure " + std::to_string(measure) +
                                  " layer " + std::to_string(number);
        const auto was = before.layers.find(at);
        // Measured against the meter after the run: 4096 in 4096 becoming 3072 in 3072 passes,
        // becoming 3072 in 4096 is reported. A layer that did not match its meter before is
        // excused.
        if (was != before.layers.end() && was->second.length == was->second.meter &&
            layer.length != layer.meter)
            broken.push_back({"meter", staff,
                              where + " lasts " + std::to_string(layer.length) + " EDU, its meter " +
                                  std::to_string(layer.meter) + " (it lasted as long before)"});
        if (const int had = was == before.layers.end() ? 0 : was->second.oddEntries; layer.oddEntries > had)
            broken.push_back({"durations", staff,
                              where + " holds a note or rest of " + layer.odd + " (" +
                                  std::to_string(layer.oddEntries) + " of a duration no note value has, " +
                                  std::to_string(had) + " before)"});
    }
    const auto has = [](const std::vector<int>& staves, int staff) {
        return std::find(staves.begin(), staves.end(), staff) != staves.end();
    };
    for (const auto& [system, staves] : after.systemStaves)
        for (int staff : staves) {
            if (has(after.scoreStaves, staff)) continue;
            const auto was = before.systemStaves.find(system);
            // Excuses a staff that the same system already listed while the score's list lacked
            // it.
            if (was != before.systemStaves.end() && has(was->second, staff) &&
                !has(before.scoreStaves, staff))
                continue;
            broken.push_back({"staves", staff,
                              "system " + std::to_string(system) + " lists staff " + std::to_string(staff) +
                                  ", which the score's staff list lacks"});
        }
    // Pitches that no grace note had before are new rather than doubled, as after a transposition,
    // so they are passed over.
    for (const auto& [pitches, n] : after.graceNotes)
        if (const int had = CountOf(before.graceNotes, pitches); had > 0 && n > had)
            broken.push_back({"grace", 0,
                              "the grace note " + pitches + " stands " + std::to_string(n) + " times, " +
                                  std::to_string(had) + " before"});
    for (const auto& [staff, lone] : after.loneGraceNotes) {
        const auto was = before.loneGraceNotes.find(staff);
        // Only the numbers are compared, so the grace note named may be one that was lone before.
        if (const size_t had = was == before.loneGraceNotes.end() ? 0 : was->second.size(); lone.size() > had)
            broken.push_back({"lone grace", staff,
                              "staff " + std::to_string(staff) + " has " + std::to_string(lone.size()) +
                                  " grace notes without the note they lead to, " + std::to_string(had) +
                                  " before: " + lone.front()});
    }
    std::map<std::string, int> wholeBefore, wholeAfter;
    for (const auto& [into, facts] : {std::pair{&wholeBefore, &before}, {&wholeAfter, &after}})
        for (const auto& [staff, sounds] : facts->sounds)
            for (const auto& [name, n] : sounds)
                (*into)[name] += n;
    static const std::map<std::string, int> none;
    for (const auto& [staff, sounds] : after.sounds) {
        const auto was = before.sounds.find(staff);
        const std::string of = "staff " + std::to_string(staff);
        if (was != before.sounds.end() && was->second != sounds)
            broken.push_back({"pitches", staff, of + " sounds " + Differences(was->second, sounds),
                              OnlyMore(was->second, sounds)});
        // A new staff has no earlier counts of its own, so its pitches are looked for in the whole
        // score before. The loop stops at the first one found, for one report a staff.
        const std::map<std::string, int>& had = was == before.sounds.end() ? wholeBefore : was->second;
        for (const auto& [name, n] : sounds)
            if (n > 0 && CountOf(had, name) == 0) {
                broken.push_back({"new pitches", staff,
                                  of + " sounds " + name + ", which it did not" +
                                      (was == before.sounds.end() ? " (nor any staff)" : "")});
                break;
            }
    }
    // A C4 moved between two existing staves breaks the pitches check on both but leaves these
    // sums equal.
    if (wholeBefore != wholeAfter)
        broken.push_back({"score pitches", 0, "the score sounds " + Differences(wholeBefore, wholeAfter),
                          OnlyMore(wholeBefore, wholeAfter)});
    for (const auto& [staff, ties] : after.ties) {
        const auto was = before.ties.find(staff);
        for (const auto& [tie, n] : ties)
            if (n > CountOf(was == before.ties.end() ? none : was->second, tie))
                broken.push_back(
                    {"ties", staff, "staff " + std::to_string(staff) + " ties " + tie + ", two pitches"});
    }
    // The rank is the position in kChecks, an unlisted name coming last; the stable sort keeps the
    // order of finding within a check.
    std::stable_sort(broken.begin(), broken.end(), [](const Broken& a, const Broken& b) {
        const auto rank = [](const std::string& check) {
            return std::find_if(std::begin(kChecks), std::end(kChecks),
                                [&](const char* c) { return check == c; }) -
                   std::begin(kChecks);
        };
        return rank(a.check) < rank(b.check);
    });
    return broken;
}

} // namespace sweep
