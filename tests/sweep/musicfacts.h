// What the fault sweep's class invariants reads of a document's music, and the checks it makes of a
// run's document against the one the run was given: what a command changed that it is not there to
// change. The document is read through the host's own store and frames (one at a time: the host keeps
// one open document).
#pragma once
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace sweep {

// One layer of one staff's measure that holds entries.
struct LayerFacts {
    long long length = 0; // the latest end of an entry, as the host times them
    long long meter = 0;  // the staff's measure duration
    int shortEntries = 0; // notes and rests (not grace notes) of a few EDU
    std::string shortest; // the first of them, as the score text writes its duration
};

struct MusicFacts {
    // By staff, measure and layer (1..4).
    std::map<std::tuple<int, int, int>, LayerFacts> layers;
    std::vector<int> scoreStaves;                  // the score's staff list
    std::map<int, std::vector<int>> systemStaves;  // each staff system's own list
    std::map<std::string, int> graceNotes;         // by their pitches ("B3", "C4+E4"): how many
    std::map<int, std::map<std::string, int>> sounds; // by staff: each pitch, how many times it sounds
    std::map<int, std::map<std::string, int>> ties;   // by staff: ties that join two pitches ("E4~B4")
};

// The facts of the document file; nothing, with the reason, when it does not open.
std::optional<MusicFacts> ReadMusicFacts(const std::string& path, std::string& error);

// The checks, by the names the sweep's lists of allowed changes use.
inline const char* const kChecks[] = {"meter", "short", "staves", "grace", "pitches", "new pitches", "ties"};

struct Broken {
    std::string check, what;
};
// What the document `after` breaks that `before` kept, each check at most once (its first case and
// how many there are).
std::vector<Broken> BrokenInvariants(const MusicFacts& before, const MusicFacts& after);

} // namespace sweep
