// The fault sweep: every command of the suite run by the muvora program on a score that gives every
// tool work, once as it is and then again and again with the host refusing the command's N-th kit call
// of a class (loads, writes, any call), N = 1, 2, 3, ... up to the calls the plain run made (capped,
// and sampled past the cap; the short form takes the first, the middle and the last). Each run must
// end (no crash, no sanitizer report, no endless loop: a bound on its kit calls and on its time), leave
// sound entry frames, leave the document as it was when it reports failure, and, when it reports
// success after a refused write, say so in its alerts or have written what the plain run wrote, and
// not report success after a refused load with the document left as it was where the plain run
// changes it. The class rerun runs each command twice in a row instead, the second time on the first
// run's document, and finds second runs that stack byte-identical copies of the records the first
// run added. The class after runs each command on the document another command's successful run
// wrote (every pair with --full, else a fixed sample) and finds commands that succeed on the score
// and fail after the other with no kit call refused: a document one command writes is one the others
// must work on. The class roundtrip prints each command's document as score text and builds it again
// from that (dump --score, then new --from): it must give the same document, record for record. The
// class invariants runs each command every way it knows (its plain run, each of its "do this?"
// switches where all are off on its presets, and FurtherWays), then again on what that run wrote,
// and checks after every successful run the music it is not there to change (musicfacts.h: layers as
// long as their meter, no odd durations, no staff in a system that the score lacks, no grace note
// duplicated or left without its note, the same pitches on each staff, no tie between two pitches),
// and that the second run stacks no copies of what the first added. InvariantChangesAllowed lists
// what a command's job changes.
//
//   fault_sweep --muvora PATH --score SCORE.txt [--full]
//               [--class load|write|any|rerun|after|roundtrip|invariants]...
//               [--command PATH|CODE]... [--jobs N] [--cap N] [--samples N] [--timeout SECONDS]
//
// Prints each fault with the run that shows it and, at the end, the runs made by class; exit status 1
// when a fault was found, 2 for a usage error.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include "menucommands.h"
#include "musicfacts.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Settings {
    std::string muvora, score;
    bool full = false;
    std::vector<std::string> classes;
    std::vector<std::string> commands; // label paths or codes
    int jobs = 2, cap = 300, samples = 150, timeout = 240;
};

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

struct Exit {
    int status = -1; // the exit status; -1 when the run did not exit
    int signal = 0;  // the signal that ended it
    std::string out, err;
};

// Runs the program in `dir` with the arguments, stdout and stderr into files there, the preferences
// in a folder of their own, killed after the timeout.
Exit Spawn(const Settings& s, const std::vector<std::string>& args, const fs::path& dir) {
    fs::create_directories(dir);
    const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
    std::vector<std::string> argv = {"timeout", "-s", "KILL", std::to_string(s.timeout), s.muvora};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (std::string& a : argv)
        raw.push_back(a.data());
    raw.push_back(nullptr);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("MUVORA_PREFS_DIR=", 0) != 0) env.emplace_back(*e);
    env.push_back("MUVORA_PREFS_DIR=" + (dir / "prefs").string());
    std::vector<char*> rawEnv;
    for (std::string& e : env)
        rawEnv.push_back(e.data());
    rawEnv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // A file a tool writes into the current folder (Export's export.txt) lands in the run's folder.
    posix_spawn_file_actions_addchdir_np(&files, dir.c_str());
    pid_t pid = 0;
    Exit e;
    if (posix_spawnp(&pid, "timeout", &files, nullptr, raw.data(), rawEnv.data()) == 0) {
        int raw = 0;
        while (waitpid(pid, &raw, 0) < 0) {
        }
        if (WIFEXITED(raw))
            e.status = WEXITSTATUS(raw);
        else if (WIFSIGNALED(raw))
            e.signal = WTERMSIG(raw);
    }
    posix_spawn_file_actions_destroy(&files);
    e.out = Read(out);
    e.err = Read(err);
    return e;
}

// The lines of the text that begin with the prefix.
std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) lines.push_back(line);
    return lines;
}

struct Counts {
    long long loads = 0, writes = 0, all = 0;
    long long Of(const std::string& kind) const {
        return kind == "load" ? loads : kind == "write" ? writes : all;
    }
};

std::optional<Counts> ParseCounts(const std::string& err) {
    for (const std::string& line : Lines(err, "kit calls: ")) {
        Counts c;
        if (std::sscanf(line.c_str(), "kit calls: %lld loads, %lld writes, %lld in all", &c.loads, &c.writes,
                        &c.all) == 3)
            return c;
    }
    return std::nullopt;
}

// The values of N for a class the plain run called `calls` times.
std::vector<long long> Steps(const Settings& s, long long calls) {
    std::set<long long> n;
    if (calls <= 0) return {};
    if (!s.full) {
        n = {1, (calls + 1) / 2, calls};
    } else {
        for (long long i = 1; i <= std::min<long long>(calls, s.cap); ++i)
            n.insert(i);
        const long long rest = calls - s.cap;
        if (rest > 0)
            for (int k = 1; k <= s.samples; ++k)
                n.insert(s.cap + (rest * k + s.samples - 1) / s.samples);
    }
    return {n.begin(), n.end()};
}

// What a run told the user: its alerts and the host commands refused.
std::vector<std::string> Said(const std::string& err) {
    std::vector<std::string> said = Lines(err, "alert ");
    for (const std::string& line : Lines(err, "host command: "))
        if (line.ends_with(" (refused)")) said.push_back(line);
    return said;
}

// The end of the text, for a report.
std::string Tail(const std::string& text, size_t lines = 6) {
    if (text.empty()) return text;
    size_t at = text.size();
    for (size_t i = 0; i <= lines && at != std::string::npos && at > 0; ++i)
        at = text.rfind('\n', at - 1);
    return at == std::string::npos ? text : text.substr(at + 1);
}

// One record of a document file: its tag, its key and what it holds (its bytes or its fields), as the
// file writes them, one record a line.
struct Record {
    std::string tag, key, body;
};

std::vector<Record> Records(const std::string& document) {
    std::vector<Record> records;
    const std::string tagAt = "{\"tag\":\"", keyAt = "\",\"key\":";
    std::istringstream in(document);
    for (std::string line; std::getline(in, line);) {
        const size_t tag = line.find(tagAt), key = line.find(keyAt);
        if (tag == std::string::npos || key == std::string::npos) continue;
        const size_t keyEnd = line.find('}', key);
        if (keyEnd == std::string::npos) continue;
        std::string body = line.substr(keyEnd + 1);
        while (!body.empty() && (body.back() == ',' || body.back() == '\r'))
            body.pop_back();
        records.push_back({line.substr(tag + tagAt.size(), key - tag - tagAt.size()),
                           line.substr(key + keyAt.size(), keyEnd + 1 - key - keyAt.size()), body});
    }
    return records;
}

// Commands whose second run on the same selection rightly adds what the first run added again, each
// with the reason. (Shift's rotation page, which writes each further rotation as a new copy, is not
// the page the sweep runs.)
const std::map<std::string, std::string>& RerunCopiesAllowed() {
    static const std::map<std::string, std::string> allowed = {
        {"Miscellaneous/Import...", "a cue list or MIDI file imported again places its whole set of texts "
                                    "again (a cue list's boxed texts each under a definition of its own), "
                                    "with their streamer lines"},
        {"Music/Fill...", "a fill places every label of its list however many the same the measure holds: "
                          "a second run over the same measures writes its labels again with its music"},
    };
    return allowed;
}

// Commands that rightly fail on the document another command wrote, as "first -> second", each with
// the reason. A command is not run after itself here: the class rerun does that.
const std::map<std::string, std::string>& FailureAfterAllowed() {
    static const std::map<std::string, std::string> allowed = {
        {"Music/Laisser Vibrer -> Parts/Pitches Used, Handbells, Harmonica...",
         "Laisser Vibrer gives the notes notehead records, and the chart takes a measure for each kind "
         "of notehead, more than the score has: it says it needs measure 7 and changes nothing"},
        {"Parts/Smart Distribution of grouped parts ... -> Music/Smart Split Point...",
         "the distribution adds staves: the whole document is no longer the two staves the split "
         "point needs, and it says so"},
        {"Parts/Smart Explosion of multi-part staves... -> Music/Smart Split Point...",
         "the explosion adds a staff: the whole document is no longer the two staves the split point "
         "needs, and it says so"},
    };
    return allowed;
}

// Ways the class invariants runs a command besides its plain run and its other "do this?" switches:
// pages and settings whose work the presets do not reach on the score.
const std::vector<std::pair<std::string, std::vector<std::string>>>& FurtherWays() {
    static const std::vector<std::pair<std::string, std::vector<std::string>>> ways = {
        // Rotation over the key changes: by a beat, the cut in the flute's lower B3, and by a half,
        // the cut between notes and the tied D4 carried over the key change; and rotation with
        // copies after the region.
        {"Modify/Shift...", {"--page", "6", "--select", "1-2:6-7", "--set", "23=1024", "--set", "26=1"}},
        {"Modify/Shift...", {"--page", "6", "--select", "1-2:6-7", "--set", "23=2048", "--set", "26=1"}},
        {"Modify/Shift...", {"--page", "6", "--select", "1-2:6-7", "--set", "23=1024", "--set", "26=2"}},
        // Fill's patterns from the cello's one-chord measure, spilling over the key change after it.
        {"Music/Fill...",
         {"--page", "2", "--select", "2:6", "--set", "9=1", "--set", "10=1", "--set", "12=0", "--set",
          "19=8,4,4"}},
        {"New Spacing...",
         {"--dialog", "check 'Special preparation for complementary rhythms'=on; press Go"}},
    };
    return ways;
}

// What a command may change of what the class invariants checks (musicfacts.h), each with the reason:
// its job is to change it. A staff other than 0: on that staff only; a `when` other than "": in the
// runs whose arguments hold it; `onlyMore` (pitches): where no pitch sounds less often than before.
struct InvariantChange {
    std::string command;
    std::vector<std::string> checks;
    int staff = 0;
    std::string when, why;
    bool onlyMore = false;
};
const std::vector<InvariantChange>& InvariantChangesAllowed() {
    // The checks by what the command changes.
    static const std::vector<std::string> pitches = {"pitches", "score pitches", "new pitches"},
                                          samePitches = {"pitches", "score pitches"},
                                          staffPitches = {"pitches", "new pitches"},
                                          scorePitches = {"score pitches"}, grace = {"grace"};
    static const std::string cut = "a sound the cut falls in is split: the part moved to the front and the "
                                   "part left at the end each sound, tied (or slurred) round from the end";
    static const std::string parts = "it moves each part of a staff onto a staff of its own, or onto the "
                                     "staves after it, a note the parts share going to each";
    // The flute's measure 4 holds three lines (a chord over layer 2's rest), so the flute has three
    // parts: where it has two lines the middle part doubles the lower one (the bottom notes doubled).
    static const std::string partsGrace = "a grace note goes with its note to each part that plays it: the "
                                          "flute's middle part doubles its lower line, the cello's parts "
                                          "share its single notes";
    static const std::string spelling = "its job is the spelling: a note keeps its sound under another name",
                             combine = "it gives the cello's rhythm the flute's pitches",
                             chart = "its chart replaces the flute's measure 1",
                             chartMeter = "its chart takes measure 1, which it gives the chart's length; the "
                                          "other layers and staves of the measure keep their music";
    static const std::vector<InvariantChange> allowed = {
        {"Modify/Transpose...", pitches, 0, "", "it transposes"},
        {"Modify/Replace Pitches...", pitches, 0, "", "it replaces the pitches it is set to"},
        {"Music/Respell Notes", {"pitches"}, 0, "", spelling},
        {"Music/Respell Notes", {"score pitches", "new pitches"}, 0, "", "its job is the spelling"},
        {"Music/Combine Rhythms and Pitches...", staffPitches, 2, "", combine},
        {"Music/Combine Rhythms and Pitches...", scorePitches, 0, "", combine},
        {"Music/Smart Split Point...", staffPitches, 0, "",
         "it moves the notes below the split point to the lower staff, the others to the upper"},
        {"Music/Fill...", samePitches, 0, "--page", "it fills the measures with copies of the model entry"},
        {"Modify/Shift...", samePitches, 0, "26=1", cut, true},
        {"Modify/Shift...", samePitches, 0, "26=2", "the copies repeat the region's music after it"},
        {"Modify/Shift...", grace, 0, "26=2",
         "the copies repeat the region's music, its grace notes with it"},
        {"Parts/Explode to Layers...", samePitches, 0, "",
         "it writes the chords' notes into layers, each single note into two, over what the layers held"},
        {"Parts/Explode to Layers...", grace, 0, "",
         "a single grace note goes into two layers as each single note does"},
        {"Parts/Process extracted parts...", samePitches, 0, "",
         "it keeps of each staff the notes of its part: the top notes of layer 1"},
        {"Parts/Smart Explosion of multi-part staves...", pitches, 0, "", parts},
        {"Parts/Smart Explosion of multi-part staves...", grace, 0, "", partsGrace},
        {"Parts/Smart Distribution of grouped parts ...", pitches, 0, "", parts},
        {"Parts/Smart Distribution of grouped parts ...", grace, 0, "", partsGrace},
        {"Parts/Pitches Used, Handbells, Harmonica...", {"meter"}, 0, "", chartMeter},
        {"Parts/Pitches Used, Handbells, Harmonica...", staffPitches, 1, "", chart},
        {"Parts/Pitches Used, Handbells, Harmonica...", scorePitches, 0, "", chart},
    };
    return allowed;
}

// The pairs the short form runs: every producer's document with a few consumers picked by a fixed
// stride, so that each command is run after a few others and each document is read by a few
// commands, and the pairs below; the same pairs each time.
constexpr size_t kShortConsumers = 3;
// Pairs that once failed: Explode to Layers gives the entries of its other voices the source's flags,
// the lyrics flag among them, without the assignments, which the lyrics tools and New Spacing took
// for records the host did not give (and it lost the source's own lyrics).
constexpr std::pair<const char*, const char*> kShortPairs[] = {
    {"Parts/Explode to Layers...", "Lyrics/Shift Lyrics..."},
    {"Parts/Explode to Layers...", "New Spacing..."},
};

// The records of `second` that copy, byte for byte under a key the first run's document lacks, a
// record the first run added (in `first`, not in `base`) and that `second` still holds under its first
// key. A record that moved to another key (a chart written afresh over the old one) is no copy, nor is
// one the second run rewrote in place (the specification of a measure it works on again).
std::vector<std::string> StackedCopies(const std::string& base, const std::string& first,
                                       const std::string& second) {
    using Content = std::pair<std::string, std::string>; // tag and body
    std::map<Content, std::multiset<std::string>> before, inFirst, inSecond;
    std::set<std::pair<std::string, std::string>> firstKeys; // tag and key
    for (const auto& [into, document] : {std::pair{&before, &base}, {&inFirst, &first}, {&inSecond, &second}})
        for (const Record& r : Records(*document)) {
            (*into)[{r.tag, r.body}].insert(r.key);
            if (into == &inFirst) firstKeys.insert({r.tag, r.key});
        }
    std::vector<std::string> copies;
    for (const auto& [content, keys] : inSecond) {
        const auto had = inFirst.find(content);
        if (had == inFirst.end() || keys.size() <= had->second.size()) continue;
        const auto old = before.find(content);
        if (old != before.end() && old->second.size() >= had->second.size()) continue;
        std::string kept, added;
        for (const std::string& key : keys)
            if (had->second.count(key))
                kept += " " + key;
            else if (!firstKeys.count({content.first, key}))
                added += " " + key;
        if (kept.empty() || added.empty()) continue;
        copies.push_back(content.first + " " + content.second.substr(0, 120) + " at" + added +
                         " copies the first run's at" + kept);
    }
    return copies;
}

struct Sweep {
    Settings s;
    fs::path work, base;
    std::string baseText; // the score's document as built
    std::mutex lock;
    std::map<std::string, long long> runs; // by class
    sweep::MusicFacts baseFacts;
    std::vector<std::string> faults;
    std::atomic<long long> next{0};

    void Fault(const std::string& what) {
        std::lock_guard<std::mutex> g(lock);
        faults.push_back(what);
        std::printf("FAULT %s\n", what.c_str());
        std::fflush(stdout);
    }

    // What is wrong with a run's end, or nothing.
    static std::optional<std::string> Ending(const Exit& e) {
        if (e.err.find("the run went past") != std::string::npos) return "an endless loop of kit calls";
        if (e.signal == SIGKILL || e.status == 124 || e.status == 137)
            return "a hang (killed at the timeout)";
        if (e.signal != 0) return "a crash (signal " + std::to_string(e.signal) + ")";
        if (e.err.find("Sanitizer") != std::string::npos || e.err.find("runtime error:") != std::string::npos)
            return "a sanitizer report";
        if (e.status != 0 && e.status != 1) return "exit status " + std::to_string(e.status);
        return std::nullopt;
    }

    std::vector<std::string> RunArgs(const std::string& command, const std::vector<std::string>& extra,
                                     const fs::path& out) const {
        std::vector<std::string> args = {"run", base.string(), command, "--audit", "-o", out.string()};
        // A way of running it may give a selection of its own (Fill's pattern page takes its model
        // from the first measure of the selection).
        if (std::find(extra.begin(), extra.end(), "--select") == extra.end())
            args.insert(args.begin() + 3, {"--select", "all"});
        args.insert(args.end(), extra.begin(), extra.end());
        return args;
    }

    // The run as a command line to paste into a shell.
    static std::string CommandLine(const std::vector<std::string>& args) {
        std::string line = "muvora";
        for (const std::string& a : args)
            line += " " + (a.find(' ') == std::string::npos ? a : "\"" + a + "\"");
        return line;
    }

    struct Plain {
        std::string command;
        std::vector<std::string> extra; // the answers that let it run
        Exit exit;
        Counts counts;
        std::string document;
        // Where every switch that makes it act is off on its presets: those switches, by item number
        // (the run above has the first on).
        std::vector<std::string> switches;
    };

    std::optional<Plain> PlainRun(const std::string& command, size_t serial) {
        const fs::path dir = work / ("plain-" + std::to_string(serial)), out = dir / "out.json";
        // On its preset options; else as the user who answers yes and presses Go in its dialog.
        const std::vector<std::vector<std::string>> ways = {
            {}, {"--answer", "yes"}, {"--dialog", "press Go"}, {"--dialog", "press Go", "--answer", "yes"}};
        std::vector<std::string> extra;
        Exit e;
        for (const std::vector<std::string>& way : ways) {
            e = Spawn(s, RunArgs(command, way, out), dir);
            extra = way;
            if (e.status != 1) break;
        }
        // A command whose every "do this?" switch is off on its presets refuses, naming the switches:
        // it is swept with the first of them on.
        const std::string off = "every switch that makes it act is off; set one on (--set N=on): ";
        std::vector<std::string> switches;
        if (const size_t at = e.status == 1 ? e.err.find(off) : std::string::npos; at != std::string::npos) {
            // "1 'Label', 3 'Label'; the document is unchanged"
            const std::string list = e.err.substr(at + off.size(), e.err.find('\n', at) - at - off.size());
            static const std::regex item("(?:^|, )([0-9]+) '");
            for (std::sregex_iterator i(list.begin(), list.end(), item), end; i != end; ++i)
                switches.push_back((*i)[1]);
            if (!switches.empty()) {
                const std::vector<std::string> way = {"--set", switches.front() + "=on"};
                if (Exit on = Spawn(s, RunArgs(command, way, out), dir); on.status != 1) e = on, extra = way;
            }
        }
        if (e.status == 1) {
            extra = {};
            e = Spawn(s, RunArgs(command, extra, out), dir);
        }
        const std::string name = command;
        if (std::optional<std::string> bad = Ending(e)) {
            Fault(name + " without refusals: " + *bad + "\n" + Tail(e.err));
            return std::nullopt;
        }
        for (const std::string& line : Lines(e.err, "store: "))
            Fault(name + " without refusals: " + line);
        std::optional<Counts> counts = ParseCounts(e.err);
        if (!counts) {
            Fault(name + " printed no counts of its kit calls\n" + Tail(e.err));
            return std::nullopt;
        }
        Plain p{command, extra, e, *counts, e.status == 0 ? Read(out) : "", switches};
        fs::remove_all(dir);
        return p;
    }

    // A run that reports success after a refused load, yet leaves the document as it was where the
    // plain run changes it, did not do its work and says it did: a load it cannot go on without must
    // fail the run.
    void SuccessWithoutItsWork(const Plain& p, const std::string& kind, const Exit& e, const fs::path& out,
                               const std::string& name) {
        if (kind != "load" || e.status != 0 || p.exit.status != 0 || p.document == baseText) return;
        if (Read(out) == baseText)
            Fault(name +
                  ": it reported success after a refused load and left the document as it was, where the "
                  "plain run changes it\n" +
                  Tail(e.err));
    }

    void RefusedRun(const Plain& p, const std::string& kind, long long n, long long serial) {
        const fs::path dir = work / ("run-" + std::to_string(serial)), out = dir / "out.json";
        std::vector<std::string> args = RunArgs(p.command, p.extra, out);
        const long long bound = std::max<long long>(200000, p.counts.all * 20);
        args.insert(args.end(),
                    {"--refuse", kind + ":" + std::to_string(n), "--call-bound", std::to_string(bound)});
        const Exit e = Spawn(s, args, dir);
        {
            std::lock_guard<std::mutex> g(lock);
            ++runs[kind];
        }
        const std::string name =
            p.command + " refusing " + kind + " call " + std::to_string(n) + " (" + CommandLine(args) + ")";
        if (std::optional<std::string> bad = Ending(e)) {
            Fault(name + ": " + *bad + "\n" + Tail(e.err));
        } else {
            for (const std::string& l : Lines(e.err, "store: "))
                Fault(name + ": " + l);
            if (e.status == 0 && kind == "write" && p.exit.status == 0 && Read(out) != p.document &&
                Said(e.err) == Said(p.exit.err))
                Fault(name +
                      ": it reported success and wrote another document than the plain run, without a "
                      "word of the refused write\n" +
                      Tail(e.err));
            SuccessWithoutItsWork(p, kind, e, out, name);
        }
        fs::remove_all(dir);
    }

    // The records of the second run's document that copy what the first run added.
    void CopiesOf(const std::string& command, const std::string& name, const std::string& first,
                  const std::string& second) {
        const std::vector<std::string> copies = StackedCopies(baseText, first, second);
        if (copies.empty()) return;
        const std::string what = "the second run stacks copies of " + std::to_string(copies.size()) +
                                 " of the first run's records, first " + copies.front();
        Fault(name + ": " + what);
    }

    // The invariants of a run's document against the one it was given (musicfacts.h): one fault a
    // check, its first case and how many there are, leaving out what the command may change. The
    // facts of the run's document, nothing when it does not open.
    std::optional<sweep::MusicFacts> Invariant(const std::string& command,
                                               const std::vector<std::string>& way, const std::string& name,
                                               const sweep::MusicFacts& before, const fs::path& after) {
        std::string error;
        std::optional<sweep::MusicFacts> facts = sweep::ReadMusicFacts(after.string(), error);
        if (!facts) {
            Fault(name + ": its document does not open: " + error);
            return facts;
        }
        std::vector<std::pair<std::string, std::vector<std::string>>> found; // by check, in order
        for (const sweep::Broken& b : sweep::BrokenInvariants(before, *facts)) {
            if (std::any_of(
                    InvariantChangesAllowed().begin(), InvariantChangesAllowed().end(),
                    [&](const InvariantChange& c) {
                        return c.command == command &&
                               std::find(c.checks.begin(), c.checks.end(), b.check) != c.checks.end() &&
                               (!c.staff || c.staff == b.staff) && (!c.onlyMore || b.onlyMore) &&
                               (c.when.empty() || std::find(way.begin(), way.end(), c.when) != way.end());
                    }))
                continue;
            if (found.empty() || found.back().first != b.check) found.push_back({b.check, {}});
            found.back().second.push_back(b.what);
        }
        for (const auto& [check, cases] : found) {
            const std::string what =
                cases.front() +
                (cases.size() > 1 ? " (and " + std::to_string(cases.size() - 1) + " more)" : "");
            Fault(name + ": " + check + ": " + what);
        }
        return facts;
    }

    // The command run one way on the score, then again on what it wrote, with the same preferences:
    // each successful run must leave what its job does not change as it found it (musicfacts.h), and
    // the second must not stack copies of what the first added.
    void Invariants(const Plain& p, const std::vector<std::string>& way, size_t serial) {
        const fs::path dir = work / ("invariants-" + std::to_string(serial)), first = dir / "first.json",
                       second = dir / "second.json";
        fs::create_directories(dir);
        const std::vector<std::string> args = RunArgs(p.command, way, first);
        Exit one;
        if (way == p.extra && p.exit.status == 0) {
            std::ofstream(first, std::ios::binary) << p.document; // the plain run's
            one = p.exit;
        } else {
            one = Spawn(s, args, dir);
        }
        const std::string name = p.command + " (" + CommandLine(args) + ")";
        if (one.status != 0) {
            if (std::optional<std::string> bad = Ending(one))
                Fault(name + ": " + *bad + "\n" + Tail(one.err));
            std::lock_guard<std::mutex> g(lock);
            std::printf("does not run on the score this way: %s\n", name.c_str());
            fs::remove_all(dir);
            return;
        }
        const std::optional<sweep::MusicFacts> facts = Invariant(p.command, way, name, baseFacts, first);
        std::vector<std::string> again = RunArgs(p.command, way, second);
        again[1] = first.string();
        const Exit two = Spawn(s, again, dir);
        {
            std::lock_guard<std::mutex> g(lock);
            runs["invariants"] += 2;
        }
        const std::string twice = p.command + " run again on what it wrote (" + CommandLine(again) + ")";
        if (two.status != 0) {
            if (std::optional<std::string> bad = Ending(two))
                Fault(twice + ": " + *bad + "\n" + Tail(two.err));
        } else if (facts) {
            Invariant(p.command, way, twice, *facts, second);
            if (!RerunCopiesAllowed().count(p.command)) CopiesOf(p.command, twice, Read(first), Read(second));
        }
        fs::remove_all(dir);
    }

    // The command run twice in a row on the score, the second time on the first run's document, with
    // the same preferences: the second run must not stack byte-identical copies of what the first
    // added, unless the command is one whose job that is.
    void Rerun(const Plain& p, size_t serial) {
        if (p.exit.status != 0) return;
        if (const auto allowed = RerunCopiesAllowed().find(p.command);
            allowed != RerunCopiesAllowed().end()) {
            std::lock_guard<std::mutex> g(lock);
            std::printf("a second run may add copies: %s (%s)\n", p.command.c_str(), allowed->second.c_str());
            return;
        }
        const fs::path dir = work / ("rerun-" + std::to_string(serial)), first = dir / "first.json",
                       second = dir / "second.json";
        const Exit one = Spawn(s, RunArgs(p.command, p.extra, first), dir);
        std::vector<std::string> args = RunArgs(p.command, p.extra, second);
        args[1] = first.string();
        const Exit two = one.status == 0 ? Spawn(s, args, dir) : Exit{};
        {
            std::lock_guard<std::mutex> g(lock);
            ++runs["rerun"];
        }
        const std::string name = p.command + " run twice";
        if (one.status != 0 || two.status != 0) {
            if (std::optional<std::string> bad = Ending(one.status != 0 ? one : two))
                Fault(name + ": " + *bad + "\n" + Tail((one.status != 0 ? one : two).err));
        } else {
            CopiesOf(p.command, name, Read(first), Read(second));
        }
        fs::remove_all(dir);
    }

    // The command `p` run on the document the successful run `first` wrote: it must not fail where it
    // runs on the score, unless the pair is one where that is right. It is asked the ways its plain run
    // was, then the others with every question answered yes: a question the other's work raises
    // (whether to overwrite what it wrote) is no failure.
    void After(const Plain& first, const fs::path& document, const Plain& p, size_t serial) {
        const std::string pair = first.command + " -> " + p.command;
        if (const auto allowed = FailureAfterAllowed().find(pair); allowed != FailureAfterAllowed().end()) {
            std::lock_guard<std::mutex> g(lock);
            std::printf("may fail after the other: %s (%s)\n", pair.c_str(), allowed->second.c_str());
            return;
        }
        const fs::path dir = work / ("after-" + std::to_string(serial)), out = dir / "out.json";
        const std::vector<std::vector<std::string>> ways = {p.extra,
                                                            {},
                                                            {"--answer", "=yes"},
                                                            {"--dialog", "press Go"},
                                                            {"--dialog", "press Go", "--answer", "=yes"}};
        Exit e;
        std::vector<std::string> args;
        for (const std::vector<std::string>& way : ways) {
            args = RunArgs(p.command, way, out);
            args[1] = document.string();
            e = Spawn(s, args, dir);
            if (e.status != 1) break;
        }
        {
            std::lock_guard<std::mutex> g(lock);
            ++runs["after"];
        }
        const std::string name = p.command + " after " + first.command + " (" + CommandLine(args) + ")";
        if (std::optional<std::string> bad = Ending(e)) {
            Fault(name + ": " + *bad + "\n" + Tail(e.err));
        } else {
            for (const std::string& l : Lines(e.err, "store: "))
                Fault(name + ": " + l);
            if (e.status == 1 && e.err.find("kit call refused: ") == std::string::npos)
                Fault(name + ": it fails on the document the other wrote, where it runs on the score\n" +
                      Tail(e.err));
        }
        fs::remove_all(dir);
    }

    // The plain run's document as score text, built again from it: the same document, record for
    // record; else the first record dump line where they part.
    void RoundTrip(const Plain& p, size_t serial) {
        if (p.exit.status != 0) return;
        const fs::path dir = work / ("roundtrip-" + std::to_string(serial)), doc = dir / "doc.json",
                       score = dir / "score.txt", back = dir / "back.json";
        fs::create_directories(dir);
        std::ofstream(doc, std::ios::binary) << p.document;
        const Exit dump = Spawn(s, {"dump", doc.string(), "--score"}, dir);
        std::ofstream(score, std::ios::binary) << dump.out;
        const Exit made =
            dump.status == 0 ? Spawn(s, {"new", back.string(), "--from", score.string()}, dir) : dump;
        {
            std::lock_guard<std::mutex> g(lock);
            ++runs["roundtrip"];
        }
        const std::string name = p.command + "'s document through its score text";
        if (made.status != 0) {
            Fault(name + ": " + Ending(made).value_or("exit status 1") + "\n" + Tail(made.err));
        } else if (Read(back) != p.document) {
            std::istringstream want(Spawn(s, {"dump", doc.string()}, dir).out),
                got(Spawn(s, {"dump", back.string()}, dir).out);
            std::string w, g;
            while (std::getline(want, w) && std::getline(got, g) && w == g) {
            }
            Fault(name + ": another document; the first record that differs:\n  " + w + "\n  rebuilt: " + g);
        }
        fs::remove_all(dir);
    }

    // The pairs of the class after: (producer, consumer), producers being the successful plain runs
    // that changed the score and consumers the successful ones.
    std::vector<std::pair<size_t, size_t>> AfterPairs(const std::vector<Plain>& plain,
                                                      const std::vector<bool>& ok) const {
        std::vector<size_t> producers, consumers;
        for (size_t i = 0; i < plain.size(); ++i) {
            if (!ok[i] || plain[i].exit.status != 0) continue;
            consumers.push_back(i);
            if (plain[i].document != baseText) producers.push_back(i);
        }
        std::vector<std::pair<size_t, size_t>> pairs;
        if (!s.full)
            for (const auto& [first, second] : kShortPairs)
                for (size_t a : producers)
                    for (size_t b : consumers)
                        if (plain[a].command == first && plain[b].command == second) pairs.push_back({a, b});
        for (size_t a = 0; a < producers.size(); ++a) {
            if (s.full) {
                for (size_t b : consumers)
                    if (b != producers[a]) pairs.push_back({producers[a], b});
                continue;
            }
            // A stride prime to most counts walks the consumers; each producer starts elsewhere.
            for (size_t k = 0, taken = 0; k < consumers.size() && taken < kShortConsumers; ++k) {
                const size_t b = consumers[(a * 7 + k * 13) % consumers.size()];
                if (b == producers[a] ||
                    std::find(pairs.begin(), pairs.end(), std::pair{producers[a], b}) != pairs.end())
                    continue;
                pairs.push_back({producers[a], b});
                ++taken;
            }
        }
        return pairs;
    }

    int Go() {
        work = fs::temp_directory_path() / ("muvora-sweep-" + std::to_string(getpid()));
        fs::create_directories(work);
        base = work / "score.json";
        Exit made = Spawn(s, {"new", base.string(), "--from", s.score}, work / "new");
        if (made.status != 0) {
            std::fprintf(stderr, "fault_sweep: the score does not build:\n%s", made.err.c_str());
            return 2;
        }
        baseText = Read(base);
        if (s.commands.empty()) {
            s.commands = EveryCommand(Spawn(s, {"menu"}, work / "menu").out);
        }
        std::vector<Plain> plain(s.commands.size());
        std::vector<bool> ok(s.commands.size());
        Parallel(s.commands.size(), [&](size_t i) {
            if (std::optional<Plain> p = PlainRun(s.commands[i], i)) {
                plain[i] = *p;
                ok[i] = true;
            }
        });
        struct Job {
            size_t command;
            std::string kind;
            long long n;
        };
        std::vector<Job> jobs;
        for (size_t i = 0; i < plain.size(); ++i)
            if (ok[i])
                for (const std::string& kind : s.classes)
                    if (kind != "rerun" && kind != "after" && kind != "roundtrip" && kind != "invariants")
                        for (long long n : Steps(s, plain[i].counts.Of(kind)))
                            jobs.push_back({i, kind, n});
        size_t idle = 0;
        for (size_t i = 0; i < plain.size(); ++i)
            if (ok[i] && plain[i].exit.status != 0) {
                ++idle;
                std::printf("does not run on the score: %s\n", plain[i].command.c_str());
            }
        std::printf("%zu commands (%zu of them do not run on the score), %zu refused runs\n",
                    s.commands.size(), idle, jobs.size());
        std::fflush(stdout);
        Parallel(jobs.size(),
                 [&](size_t j) { RefusedRun(plain[jobs[j].command], jobs[j].kind, jobs[j].n, long(j)); });
        if (std::find(s.classes.begin(), s.classes.end(), "invariants") != s.classes.end() &&
            !RunInvariants(plain, ok)) {
            fs::remove_all(work);
            return 2;
        }
        if (std::find(s.classes.begin(), s.classes.end(), "rerun") != s.classes.end())
            Parallel(plain.size(), [&](size_t i) {
                if (ok[i]) Rerun(plain[i], i);
            });
        if (std::find(s.classes.begin(), s.classes.end(), "after") != s.classes.end()) {
            const std::vector<std::pair<size_t, size_t>> pairs = AfterPairs(plain, ok);
            std::map<size_t, fs::path> documents; // each producer's document, written once
            for (const auto& [a, b] : pairs)
                if (!documents.count(a)) {
                    documents[a] = work / ("after-doc-" + std::to_string(a) + ".json");
                    std::ofstream(documents[a], std::ios::binary) << plain[a].document;
                }
            std::printf("%zu runs after another command\n", pairs.size());
            std::fflush(stdout);
            Parallel(pairs.size(), [&](size_t k) {
                const auto& [a, b] = pairs[k];
                After(plain[a], documents[a], plain[b], k);
            });
        }
        if (std::find(s.classes.begin(), s.classes.end(), "roundtrip") != s.classes.end())
            Parallel(plain.size(), [&](size_t i) {
                if (ok[i]) RoundTrip(plain[i], i);
            });
        fs::remove_all(work);
        std::printf("runs:");
        for (const std::string& kind : s.classes)
            std::printf(" %s %lld", kind.c_str(), runs[kind]);
        std::printf("; plain runs %zu; faults %zu\n", s.commands.size(), faults.size());
        return faults.empty() ? 0 : 1;
    }

    // The class invariants: every command each way it runs (musicfacts.h); false when the score's
    // own document does not open.
    bool RunInvariants(const std::vector<Plain>& plain, const std::vector<bool>& ok) {
        std::string error;
        std::optional<sweep::MusicFacts> facts = sweep::ReadMusicFacts(base.string(), error);
        if (!facts) {
            std::fprintf(stderr, "fault_sweep: the score's document does not open: %s\n", error.c_str());
            return false;
        }
        baseFacts = *facts;
        for (const InvariantChange& c : InvariantChangesAllowed())
            for (const std::string& check : c.checks)
                std::printf("may change: %s%s: %s%s%s (%s)\n", c.command.c_str(),
                            c.when.empty() ? "" : (" with " + c.when).c_str(), check.c_str(),
                            c.staff ? (" on staff " + std::to_string(c.staff)).c_str() : "",
                            c.onlyMore ? ", none sounding less often" : "", c.why.c_str());
        std::vector<std::pair<size_t, std::vector<std::string>>> ways;
        for (size_t i = 0; i < plain.size(); ++i) {
            if (!ok[i]) continue;
            const Plain& p = plain[i];
            if (p.exit.status == 0) ways.push_back({i, p.extra});
            for (const std::string& item : p.switches)
                if (std::vector<std::string> on = {"--set", item + "=on"};
                    p.exit.status != 0 || on != p.extra)
                    ways.push_back({i, on});
            for (const auto& [command, way] : FurtherWays())
                if (command == p.command) ways.push_back({i, way});
        }
        std::printf("%zu ways of running the commands for the invariants\n", ways.size());
        std::fflush(stdout);
        Parallel(ways.size(), [&](size_t k) { Invariants(plain[ways[k].first], ways[k].second, k); });
        return true;
    }

    template <class F> void Parallel(size_t count, F&& f) {
        std::atomic<size_t> at{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < std::max(1, s.jobs); ++t)
            threads.emplace_back([&] {
                for (size_t i; (i = at++) < count;)
                    f(i);
            });
        for (std::thread& t : threads)
            t.join();
    }
};

int Usage() {
    std::fputs("usage: fault_sweep --muvora PATH --score SCORE.txt [--full] [--class "
               "load|write|any|rerun|after|roundtrip|invariants]... "
               "[--command PATH|CODE]... [--jobs N] [--cap N] [--samples N] [--timeout SECONDS]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    Sweep sweep;
    Settings& s = sweep.s;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        auto number = [&](int& into) {
            std::optional<std::string> v = value();
            if (!v || v->empty() || v->find_first_not_of("0123456789") != std::string::npos) return false;
            into = std::atoi(v->c_str());
            return true;
        };
        std::optional<std::string> v;
        if (a == "--full") {
            s.full = true;
        } else if (a == "--muvora" && (v = value())) {
            s.muvora = fs::absolute(*v).string();
        } else if (a == "--score" && (v = value())) {
            s.score = fs::absolute(*v).string();
        } else if (a == "--class" && (v = value()) &&
                   (*v == "load" || *v == "write" || *v == "any" || *v == "rerun" || *v == "after" ||
                    *v == "roundtrip" || *v == "invariants")) {
            s.classes.push_back(*v);
        } else if (a == "--command" && (v = value())) {
            s.commands.push_back(*v);
        } else if (!((a == "--jobs" && number(s.jobs)) || (a == "--cap" && number(s.cap)) ||
                     (a == "--samples" && number(s.samples)) || (a == "--timeout" && number(s.timeout)))) {
            return Usage();
        }
    }
    if (s.muvora.empty() || s.score.empty()) return Usage();
    if (s.classes.empty()) s.classes = {"load", "write", "any", "rerun", "after", "roundtrip", "invariants"};
    return sweep.Go();
}
