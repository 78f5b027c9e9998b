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
#include "pdk_records_specs.h"
#include "scoretext/scorewords.h"
#include "store/store.h"
#include "store/tagregistry.h"

namespace sweep {

namespace {

using namespace host;

// The shortest notes the score text writes by their value are 128ths; anything shorter is the
// remainder of a computation gone wrong.
constexpr int kShortestValue = 32;

template <typename T> T Read(const Bytes* image) {
    T record{};
    if (image) std::memcpy(&record, image->data(), std::min(image->size(), sizeof record));
    return record;
}

// The note's sounding pitch as the score text writes it (concert pitch, spelt as stored).
std::string PitchName(const EXNOTE& n, int keyWord) {
    const int step = music::levelToStep(n.harmLev, keyWord);
    const int alteration = music::noteToMidi(n.harmLev, n.harmAlt, keyWord) - music::stepToMidi(step, 0);
    return scoretext::WritePitch({step, alteration});
}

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

void ReadLayer(MusicFacts& facts, const frames::CellKey& cell, int keyWord, std::map<int, Voice>& voices) {
    std::vector<EXENTRY> entries = frames::ReadCell(cell);
    if (entries.empty()) return;
    std::vector<EXENTRY> derived = entries;
    frames::DeriveTiming(derived.data(), int(derived.size()),
                         [](const EXENTRY& e, int) { return frames::ReadTuplets(e.entryNumber); });
    LayerFacts& layer = facts.layers[{cell.staff, cell.measure, cell.layer + 1}];
    layer.length = scoretext::MeasureLength(entries, derived);
    layer.meter = music::MeasureDuration(cell.staff, cell.measure);
    for (Voice* v : {&voices[1], &voices[2]})
        if (v->measure < cell.measure - 1) *v = {};
    std::map<std::string, int>& sounds = facts.sounds[cell.staff];
    for (const EXENTRY& e : entries) {
        const bool grace = e.flags & EF_GRACE;
        if (!grace && e.duration < kShortestValue && ++layer.shortEntries == 1)
            layer.shortest = e.duration > 0 ? scoretext::WriteDuration(e.duration) : std::to_string(e.duration);
        Voice& voice = voices[e.flags & EF_VOICE2 ? 2 : 1];
        const int count = e.flags & EF_NOTE ? std::clamp<int>(e.numNotes, 0, EXENTRY_MAX_NOTES) : 0;
        std::vector<std::string> pitches, tiedOn;
        for (int k = 0; k < count; ++k) {
            const EXNOTE& n = e.notes[k];
            const std::string name = PitchName(n, keyWord);
            pitches.push_back(name);
            if (n.flags & NF_TIESTART) tiedOn.push_back(name);
            // A note tied from the same pitch goes on sounding; one tied from another is a sound of
            // its own, and a tie that joins two pitches.
            if (!grace && n.flags & NF_TIEEND) {
                if (std::find(voice.pitches.begin(), voice.pitches.end(), name) != voice.pitches.end()) continue;
                ++facts.ties[cell.staff][Joined(voice.tiedOn.empty() ? voice.pitches : voice.tiedOn) + "~" + name];
            }
            ++sounds[name];
        }
        if (grace) {
            if (count) ++facts.graceNotes[Joined(pitches)];
            continue;
        }
        voice = {cell.measure, pitches, tiedOn};
    }
}

// The first few differences between two counts of names, as "+B4 -E4".
std::string Differences(const std::map<std::string, int>& before, const std::map<std::string, int>& after) {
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

} // namespace

std::optional<MusicFacts> ReadMusicFacts(const std::string& path, std::string& error) {
    static std::mutex open;
    std::lock_guard<std::mutex> one(open);
    if (!OpenDocument(path, error)) return std::nullopt;
    const Store& store = TheStore();
    MusicFacts facts;
    std::map<int, std::vector<int>> lists;
    for (const auto& [key, bytes] : store.Records(TAG_STAFF_LIST_SLOT))
        lists[int(key.major)].push_back(Read<EDTInstrumentUsed>(&bytes).inst);
    facts.scoreStaves = lists[0];
    for (const auto& [key, bytes] : store.Records(TAG_SYSTEM_SPEC))
        if (key.minor == 0 && key.inci == 0) facts.systemStaves[int(key.major)] = lists[int(key.major)];
    const int measures = store.MeasureCount();
    std::vector<int> keys(size_t(std::max(measures, 0)) + 1);
    for (int m = 1; m <= measures; ++m)
        keys[size_t(m)] = Read<EDTMeasureSpec2014>(store.Find(TAG_MEASURE_SPEC, {uint32_t(m), 0, 0})).key;
    // Cells come by staff, then measure, then layer: each layer's voices are followed from measure to
    // measure.
    std::map<std::pair<int, int>, std::map<int, Voice>> voices; // by staff and layer
    for (const auto& [key, bytes] : store.Records(frames::TAG_FRAME_CELL)) {
        const frames::CellKey cell{int(key.major), int(key.minor), key.inci};
        if (cell.measure < 1 || cell.measure > measures) continue;
        ReadLayer(facts, cell, keys[size_t(cell.measure)], voices[{cell.staff, cell.layer}]);
    }
    return facts;
}

std::vector<Broken> BrokenInvariants(const MusicFacts& before, const MusicFacts& after) {
    std::map<std::string, std::pair<std::string, int>> cases; // by check: the first and how many
    auto found = [&](const char* check, const std::string& what) {
        auto& [first, count] = cases[check];
        if (count++ == 0) first = what;
    };
    for (const auto& [at, layer] : after.layers) {
        const auto& [staff, measure, number] = at;
        const std::string where = "staff " + std::to_string(staff) + " measure " + std::to_string(measure) +
                                  " layer " + std::to_string(number);
        const auto was = before.layers.find(at);
        if (was != before.layers.end() && was->second.length == was->second.meter && layer.length != layer.meter)
            found("meter", where + " lasts " + std::to_string(layer.length) + " EDU, its meter " +
                               std::to_string(layer.meter) + " (it lasted as long before)");
        if (layer.shortEntries > (was == before.layers.end() ? 0 : was->second.shortEntries))
            found("short", where + " holds an entry of " + layer.shortest + " (" +
                               std::to_string(layer.shortEntries) + " of a few EDU, " +
                               std::to_string(was == before.layers.end() ? 0 : was->second.shortEntries) +
                               " before)");
    }
    for (const auto& [system, staves] : after.systemStaves)
        for (int staff : staves) {
            if (std::find(after.scoreStaves.begin(), after.scoreStaves.end(), staff) != after.scoreStaves.end())
                continue;
            const auto was = before.systemStaves.find(system);
            if (was != before.systemStaves.end() &&
                std::find(was->second.begin(), was->second.end(), staff) != was->second.end() &&
                std::find(before.scoreStaves.begin(), before.scoreStaves.end(), staff) == before.scoreStaves.end())
                continue;
            found("staves", "system " + std::to_string(system) + " lists staff " + std::to_string(staff) +
                                ", which the score's staff list lacks");
        }
    for (const auto& [pitches, n] : after.graceNotes)
        if (const int had = CountOf(before.graceNotes, pitches); had > 0 && n > had)
            found("grace", "the grace note " + pitches + " stands " + std::to_string(n) + " times, " +
                               std::to_string(had) + " before");
    std::map<std::string, int> everyPitch; // of every staff before
    for (const auto& [staff, sounds] : before.sounds)
        for (const auto& [name, n] : sounds)
            everyPitch[name] += n;
    static const std::map<std::string, int> none;
    for (const auto& [staff, sounds] : after.sounds) {
        const auto was = before.sounds.find(staff);
        const std::string of = "staff " + std::to_string(staff);
        if (was != before.sounds.end() && was->second != sounds)
            found("pitches", of + " sounds " + Differences(was->second, sounds));
        const std::map<std::string, int>& had = was == before.sounds.end() ? everyPitch : was->second;
        for (const auto& [name, n] : sounds)
            if (n > 0 && CountOf(had, name) == 0) {
                found("new pitches", of + " sounds " + name + ", which it did not" +
                                         (was == before.sounds.end() ? " (nor any staff)" : ""));
                break;
            }
    }
    for (const auto& [staff, ties] : after.ties) {
        const auto was = before.ties.find(staff);
        for (const auto& [tie, n] : ties)
            if (n > CountOf(was == before.ties.end() ? none : was->second, tie)) {
                found("ties", "staff " + std::to_string(staff) + " ties " + tie + ", two pitches");
                break;
            }
    }
    std::vector<Broken> broken;
    for (const char* check : kChecks)
        if (const auto it = cases.find(check); it != cases.end())
            broken.push_back({check, it->second.first + (it->second.second > 1
                                                             ? " (and " + std::to_string(it->second.second - 1) +
                                                                   " more)"
                                                             : "")});
    return broken;
}

} // namespace sweep
