// muvora run with the host refusing each of the last loads a command makes on the sweep's score, one
// run a load: a command that cannot go on without what did not load fails, says so and leaves the
// document as it was; none reports success with the document unchanged where the plain run changes
// it. The loads of a command's own work come last; what every command reads first (the expression
// catalogue, the settings) the sweep in tests/sweep covers.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "childrun.h"

namespace {

constexpr long long kLastLoads = 300;

struct RefusedLoads : ChildRun {
    void SetUp() override {
        Start("refusedloads", "staff 1\nmeasure 1\n");
        ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + MUVORA_TEST_SOURCE_DIR +
                         "/tests/sweep/everything.txt"),
                  0);
    }
    struct Refused {
        int status = -1;
        std::string err;
        bool wrote = false, changed = false; // the output was written; it differs from the document
    };
    // The run refusing load n, in a folder of its own (the runs go in parallel).
    Refused Run(const std::string& run, long long n, const std::string& original) {
        const std::filesystem::path at = dir / ("refused-" + std::to_string(n)), o = at / "out.json";
        std::filesystem::create_directories(at);
        const std::string line = "MUVORA_PREFS_DIR=" + (at / "prefs").string() + " " + MUVORA_BIN + " " +
                                 run + " --refuse load:" + std::to_string(n) + " -o " + o.string() +
                                 " >/dev/null 2>" + (at / "stderr").string();
        const int raw = std::system(line.c_str());
        Refused r;
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.err = ReadWholeFile(at / "stderr");
        r.wrote = std::filesystem::exists(o);
        r.changed = r.wrote && ReadWholeFile(o) != original;
        std::filesystem::remove_all(at);
        return r;
    }

    // Runs the command plainly, then refusing each of its loads from the one `last` loads before its
    // last (every load for 0): each run either does the work or fails saying so, changing nothing.
    void EveryRefusal(const char* command, const std::string& more, long long last) {
        SCOPED_TRACE(command);
        const std::string original = ReadWholeFile(doc);
        const std::filesystem::path plainOut = dir / "plain.json";
        const std::string run = "run " + doc.string() + " \"" + command + "\" --select all" + more;
        std::string err;
        ASSERT_EQ(Muvora(run + " --audit -o " + plainOut.string(), nullptr, &err), 0) << err;
        ASSERT_TRUE(ReadWholeFile(plainOut) != original) << "the plain run changes the document";
        long long loads = 0;
        const size_t at = err.find("kit calls: ");
        ASSERT_NE(at, std::string::npos) << err;
        ASSERT_EQ(std::sscanf(err.c_str() + at, "kit calls: %lld loads", &loads), 1) << err;
        const long long first = last > 0 ? std::max(1LL, loads - last + 1) : 1;
        std::vector<Refused> runs(size_t(loads) + 1);
        std::atomic<long long> next{first};
        std::vector<std::thread> workers;
        for (int t = 0; t < 6; ++t)
            workers.emplace_back([&] {
                for (long long n; (n = next++) <= loads;)
                    runs[size_t(n)] = Run(run, n, original);
            });
        for (std::thread& w : workers)
            w.join();
        int failedSaying = 0;
        for (long long n = first; n <= loads; ++n) {
            const Refused& r = runs[size_t(n)];
            ASSERT_TRUE(r.status == 0 || r.status == 1) << n << "\n" << r.err;
            EXPECT_NE(r.err.find("kit call refused: "), std::string::npos) << n << "\n" << r.err;
            if (r.status == 0) {
                EXPECT_TRUE(r.changed) << "load " << n << ": success without the work\n" << r.err;
                continue;
            }
            EXPECT_FALSE(r.wrote) << n;
            if (r.err.find("The document could not be read: it did not give a record this command needs. "
                           "Nothing was changed.") != std::string::npos) {
                ++failedSaying;
                EXPECT_NE(r.err.find(std::string("muvora: ") + command +
                                     " did not run; the document is unchanged\n"),
                          std::string::npos)
                    << n << "\n"
                    << r.err;
            }
        }
        EXPECT_GT(failedSaying, 0) << "no refused load failed the run";
        EXPECT_TRUE(ReadWholeFile(doc) == original);
    }
};

TEST_F(RefusedLoads, ACommandThatCannotGoOnWithoutALoadFails) {
    struct Case {
        const char *command, *more; // the answers that let it run
    } const cases[] = {
        {"Layout/Incipits...", ""},
        {"Spacing/Measure Widths...", ""},
        {"Parts/Join rests of multiple layers", ""},
        {"Music/Fill...", ""},
        {"Lyrics/Shift Lyrics...", ""},
        {"Music/Create Hairpins...", ""},
    };
    for (const Case& c : cases)
        EveryRefusal(c.command, c.more, kLastLoads);
}

// Create Hairpins reads the expression catalogue, the measures' specifications and their expression
// assignments: a definition or an assignment that did not load is no marking missing. Every load of
// a run on a p and an f.
TEST_F(RefusedLoads, CreateHairpinsFailsWithoutAMarkingItWasNotGiven) {
    std::ofstream(dir / "hairpins.txt") << "staff 1 clef bass\nmeasure 1-2\ncategory 1 \"Dynamics\"\n"
                                           "expression 1 \"^font(Maestro)^size(24)p\" marking 1\n"
                                           "expression 2 \"^font(Maestro)^size(24)f\" marking 1\n"
                                           "assign 1 1 1\nassign 2 1 2 at 1024\nmusic 1 1\n C3:1 | C3:1\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "hairpins.txt").string()), 0);
    EveryRefusal("Music/Create Hairpins...", "", 0);
}

} // namespace
