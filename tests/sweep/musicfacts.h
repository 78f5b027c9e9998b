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
    int oddEntries = 0;   // notes and rests (not grace notes) of a few EDU or of a value no note has
    std::string odd;      // the first of them, as the score text writes its duration
};

struct MusicFacts {
    // By staff, measure and layer (1..4).
    std::map<std::tuple<int, int, int>, LayerFacts> layers;
    std::vector<int> scoreStaves;                 // the score's staff list
    std::map<int, std::vector<int>> systemStaves; // each staff system's own list
    std::map<std::string, int> graceNotes;        // by their pitches ("B3", "C4+E4"): how many
    // By staff: the grace notes no note follows in their voice and measure (a rest or the bar line
    // does), as "B3 in measure 3 layer 2".
    std::map<int, std::vector<std::string>> loneGraceNotes;
    std::map<int, std::map<std::string, int>> sounds; // by staff: each pitch, how many times it sounds
    std::map<int, std::map<std::string, int>> ties;   // by staff: ties that join two pitches ("E4~B4")
};

// The facts of the document file; nothing, with the reason, when it does not open.
std::optional<MusicFacts> ReadMusicFacts(const std::string& path, std::string& error);

// The checks, by the names the sweep's lists of allowed changes use.
//   meter         a layer of a measure made shorter or longer than its meter where it matched it
//   durations     a note or rest of a few EDU, or of a value no note has (e1023), made where none was
//   staves        a staff in a system's staff list that the score's list lacks
//   grace         a grace note duplicated (its pitches stand more often in the score)
//   lone grace    a grace note left without the note it leads to
//   pitches       a staff's sounding pitches changed, as a multiset (a note tied from the same
//                 pitch goes on sounding)
//   score pitches the whole score's sounding pitches changed so
//   new pitches   a staff sounds a pitch it did not (a new staff: one no staff did)
//   ties          a tie made between two pitches
inline const char* const kChecks[] = {"meter",   "durations",     "staves",      "grace", "lone grace",
                                      "pitches", "score pitches", "new pitches", "ties"};

struct Broken {
    std::string check;
    int staff = 0; // the staff it is found on; 0 for the score
    std::string what;
    bool onlyMore = false; // pitches, score pitches: no pitch sounds less often than before
};
// Every case of what the document `after` breaks that `before` kept, in the order of kChecks.
std::vector<Broken> BrokenInvariants(const MusicFacts& before, const MusicFacts& after);

} // namespace sweep
