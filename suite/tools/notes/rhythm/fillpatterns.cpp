// Fill's pattern language: permutations of rhythmic patterns as events laid out over measures.
#include "fillpatterns.h"

#include <algorithm>

namespace {

// Events past this size could not be written into any document.
constexpr size_t kMaxEvents = size_t(1) << 22;

bool IsNoteDigit(char c) {
    return c >= '1' && c <= '9';
}

TFillMessage TooMany() {
    return {"The patterns make more music than a document can hold.",
            "Die Patterns ergeben mehr Musik, als ein Dokument fassen kann."};
}

// Counts a permutation just added and reports it; false when the events grew too large or the
// report stopped (a cancel, without a message).
bool Counted(const std::string& events, int& count, TFillMessage& message, const TFillProgress& progress,
             int steps) {
    ++count;
    if (events.size() > kMaxEvents) {
        message = TooMany();
        return false;
    }
    if (progress && !progress(steps)) {
        message = {};
        return false;
    }
    return true;
}

} // namespace

std::string RotatePatternText(std::string rot, int shift) {
    while (shift > 0) {
        const auto q = std::find_if(rot.begin(), rot.end(), IsNoteDigit);
        if (q == rot.end()) break; // no note value to move: searching on for one would never end
        const int v = *q - '0';
        if (v <= shift) {
            const size_t upTo = size_t(q - rot.begin()) + 1;
            rot = rot.substr(upTo) + rot.substr(0, upTo);
            shift -= v;
            continue;
        }
        // Split: the rest of the note stays in front, tied from the end; the split-off part goes
        // to the end, tied onwards.
        const size_t at = size_t(q - rot.begin());
        rot[at] = char('0' + (v - shift));
        rot = "t" + rot + char('0' + shift) + "t";
        shift = 0;
    }
    return rot;
}

bool HandlePermutation(const std::string& permutation, std::string& events, int n, const TFillSettings& s) {
    if (n == 0) n = int(permutation.size());
    for (int d = 1; d <= n; ++d)
        if (d > 9 || permutation.find(char('0' + d)) == std::string::npos) return false;
    std::string music;
    for (int i = 0; i < n && i < int(permutation.size()); ++i)
        if (IsNoteDigit(permutation[size_t(i)])) music += s.patterns[size_t(permutation[size_t(i)] - '1')];
    if (s.rotate) {
        const std::string base = music;
        music = "{" + base + "}";
        for (int r = 1; r <= s.rotations; ++r)
            music += "{" + RotatePatternText(base, r * s.rotateUnits) + "}";
    }
    events += "[" + permutation + "]" + music;
    return true;
}

bool PermutationEvents(long long initial, int maxCount, const TFillSettings& s, std::string& events,
                       int& count, TFillMessage& message, const TFillProgress& progress) {
    count = 0;
    const std::string start = std::to_string(initial);
    const int n = int(start.size());
    // An order that names no permutation would write nothing and still report success: refused.
    if (initial < 1 || n > 9) {
        message = {"The initial order of patterns must name patterns 1 to 9 at most (for example 123456).",
                   "Die erste Reihenfolge darf höchstens die Patterns 1 bis 9 nennen (zum Beispiel 123456)."};
        return false;
    }
    // The permutations of 1..n in numeric order, from the first one not below the initial order.
    std::string p;
    for (int d = 1; d <= n; ++d)
        p += char('0' + d);
    while (p < start)
        if (!std::next_permutation(p.begin(), p.end())) {
            message = {"No order of the patterns follows the initial order " + start + ".",
                       "Auf die erste Reihenfolge " + start + " folgt keine Reihenfolge der Patterns."};
            return false;
        }
    do {
        if (count >= maxCount) break;
        HandlePermutation(p, events, n, s);
        if (!Counted(events, count, message, progress, 1)) return false;
    } while (std::next_permutation(p.begin(), p.end()));
    return true;
}

bool ListEvents(const std::string& list, const TFillSettings& s, std::string& events, int& count,
                TFillMessage& message, const TFillProgress& progress) {
    count = 0;
    std::string item;
    int length = 0; // the item as typed, other characters too
    auto take = [&] {
        const bool ok = !item.empty() && HandlePermutation(item, events, 0, s);
        item.clear();
        const int steps = length + 1;
        length = 0;
        return !ok || Counted(events, count, message, progress, steps);
    };
    for (char c : list) {
        if (c == ',' || c == ';') {
            if (!take()) return false;
            continue;
        }
        ++length;
        if (c >= '0' && c <= '9') item += c;
    }
    if (!take()) return false;
    // As for an initial order: a list without a permutation would write nothing, so it is refused.
    if (count == 0) {
        message = {"The list holds no permutation of the patterns (such as 123, 231).",
                   "Die Liste enthält keine Permutation der Patterns (etwa 123, 231)."};
        return false;
    }
    return true;
}

bool LayOutFillEvents(const std::string& events, int base, int D, int maxMeasures,
                      std::vector<TFillMeasure>& out, TFillMessage& message, bool tieSlurs) {
    out.assign(1, TFillMeasure{});
    if (base < 1 || D < 1) {
        message = {"The base unit and the measure must last at least one EDU.",
                   "Grundeinheit und Takt müssen mindestens ein EDU dauern."};
        return false;
    }
    // Digits in labels are no note values.
    bool anyNote = false;
    for (size_t i = 0; i < events.size() && !anyNote; ++i) {
        const size_t close = events[i] == '[' ? events.find(']', i) : std::string::npos;
        if (close != std::string::npos)
            i = close;
        else
            anyNote = IsNoteDigit(events[i]);
    }
    // Events without a note value would write labels and repeat signs over no music: refused.
    if (!anyNote) {
        message = {"The patterns hold no note values.", "Die Patterns enthalten keine Notenwerte."};
        return false;
    }
    int64_t p = 0;
    int vs = 0;
    bool restNext = false, tieNext = false;
    // A tie that became a slur at a repeat end leads nowhere: the next note is not tied to (its
    // "t" mark, which comes before that note, is still spent on it).
    bool tieReplaced = false;
    // The current variation's first entry and the one before it, taken at its first note value.
    TFillPlace first, before;
    bool variationStarted = false;
    // The entry written last, in any measure, by its place (the vectors grow).
    int lastMeasure = -1;
    auto lastEntry = [&]() -> TFillEntry* {
        return lastMeasure < 0 ? nullptr : &out[size_t(lastMeasure)].entries.back();
    };
    auto current = [&]() -> int {
        if (p >= D) {
            out.emplace_back();
            p = 0;
        }
        return int(out.size()) - 1;
    };
    // The measure index that the next event falls into, without advancing.
    auto upcoming = [&] { return int(out.size()) - 1 + (p >= D ? 1 : 0); };
    for (size_t i = 0; i < events.size(); ++i) {
        const char c = events[i];
        if (int(out.size()) > maxMeasures) {
            message = TooMany();
            return false;
        }
        if (c == '[') {
            const size_t close = events.find(']', i);
            if (close != std::string::npos) {
                const int m = current();
                out[size_t(m)].labels.push_back(events.substr(i, close - i + 1));
                i = close;
            }
        } else if (c == '{') {
            const int m = current();
            out[size_t(m)].repeatStart = true;
            vs = m;
            first = before = TFillPlace{};
            variationStarted = true;
        } else if (c == '}') {
            const int at = upcoming();
            // A "}" before any music would end in the measure before the first: it stays in the first.
            const int me = std::max(0, (p < 1 || p >= D) ? at - 1 : at);
            TFillRepeatEnd end;
            end.back = vs;
            // The tie is the one leaving the variation now; music written later into this measure
            // must not take its place.
            if (lastMeasure == me && lastEntry()->tieStart)
                end.tiedLast = int(out[size_t(me)].entries.size()) - 1;
            end.first = first;
            end.before = before;
            out[size_t(me)].repeatEnds.push_back(end);
            tieReplaced = tieSlurs && end.tiedLast >= 0;
        } else if (c == 'R' || c == 'r') {
            restNext = true;
        } else if (c == 'T' || c == 't') {
            if (!tieNext && lastEntry() && !lastEntry()->rest) lastEntry()->tieStart = true;
            tieNext = true;
        } else if (IsNoteDigit(c)) {
            const bool rest = restNext;
            // A note after a tie mark is tied to, whatever came before the mark.
            bool tiedFrom = tieNext && !rest && !tieReplaced;
            restNext = tieNext = tieReplaced = false;
            if (variationStarted) {
                // Its first piece is the entry about to be appended.
                if (lastMeasure >= 0)
                    before = {lastMeasure, int(out[size_t(lastMeasure)].entries.size()) - 1};
                const int m = upcoming();
                first = {m, m < int(out.size()) ? int(out[size_t(m)].entries.size()) : 0};
                variationStarted = false;
            }
            // Split in EDU, as often as it takes: a rewritten digit (the remainder in whole base units)
            // would lose the part of a unit that does not divide the measure, and one digit cannot hold
            // a remainder of more than nine units.
            for (int64_t remaining = int64_t(base) * (c - '0'); remaining > 0;) {
                const int m = current();
                const int64_t piece = std::min<int64_t>(remaining, D - p);
                TFillEntry e;
                e.duration = int32_t(piece);
                e.rest = rest;
                e.tieEnd = tiedFrom;
                remaining -= piece;
                // A note split at the barline is tied over; a rest goes on as rests.
                e.tieStart = remaining > 0 && !rest;
                out[size_t(m)].entries.push_back(e);
                lastMeasure = m;
                p += piece;
                tiedFrom = e.tieStart;
                if (remaining > 0 && int(out.size()) >= maxMeasures) {
                    message = TooMany();
                    return false;
                }
            }
        }
    }
    return true;
}
