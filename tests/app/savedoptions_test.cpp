// The options a dialog's Go saves: runs at once, each on its own document with its own tool, keep
// every one's saved options, whichever of them saves last.
#include "childrun.h"

#include <string>

namespace {

namespace fs = std::filesystem;

struct SavedOptions : ChildRun {
    // The saved value `muvora options` lists for item `item` of the command.
    std::string Saved(const std::string& command, int item) {
        std::istringstream lines(Output("options \"" + command + "\""));
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(std::to_string(item) + "\t", 0) != 0) continue;
            std::istringstream fields(line);
            std::string field;
            for (int i = 0; i < 5; ++i)
                std::getline(fields, field, '\t');
            return field;
        }
        return "(no item " + std::to_string(item) + ")";
    }
};

TEST_F(SavedOptions, RunsAtOnceKeepEachOthersSavedOptions) {
    Start("savedoptions", "staff 1\nmeasure 1\nmusic 1 1\n  C5:4 D5:4 E5:4 F5:4\n");
    struct Tool {
        std::string command, label;
        int item;
        // Per round the value the script sets and the one listed after: each unlike the round before
        // and the default.
        std::string given[3], listed[3];
    } const tools[] = {
        {"Modify/Transpose...", "'Plus Octaves'", 2, {"2", "3", "4"}, {"2", "3", "4"}},
        {"Miscellaneous/Export to spreadsheet...",
         "'Number of decimal digits (0-3):'",
         2,
         {"3", "0", "1"},
         {"3", "0", "1"}},
        {"Music/Accidentals...",
         "'Put naturals on all notes at the beginning of each staff system:'",
         9,
         {"on", "off", "on"},
         {"1", "0", "1"}},
    };
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round + 1));
        // Each run on a document of its own, in the test's folder (where the export writes its table),
        // all started at once.
        std::string line =
            "cd " + dir.string() + " && export MUVORA_PREFS_DIR=" + (dir / "prefs").string() + "; ";
        for (int t = 0; t < 3; ++t) {
            const std::string n = std::to_string(t), document = (dir / ("doc" + n + ".json")).string();
            fs::copy_file(doc, document, fs::copy_options::overwrite_existing);
            line += "( " + std::string(MUVORA_BIN) + " run " + document + " \"" + tools[t].command +
                    "\" --select all --dialog \"set " + tools[t].label + "=" + tools[t].given[round] +
                    "; press Go\" 2>err" + n + "; echo $? >status" + n + " ) & ";
        }
        ASSERT_EQ(System(line + "wait"), 0);
        for (int t = 0; t < 3; ++t) {
            const std::string n = std::to_string(t);
            EXPECT_EQ(ReadWholeFile(dir / ("status" + n)), "0\n") << ReadWholeFile(dir / ("err" + n));
            EXPECT_EQ(Saved(tools[t].command, tools[t].item), tools[t].listed[round])
                << tools[t].command << ": another run's save lost this one's option";
        }
    }
}

} // namespace
