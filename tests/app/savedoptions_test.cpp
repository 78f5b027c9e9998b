// The options a dialog's Go saves: runs at once, each on its own document with its own tool, keep
// every one's saved options, whichever of them saves last; a damaged preferences file is said so and
// set aside, never over an earlier one; options that could not be saved are said so, and why.
#include "childrun.h"

#include <functional>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <utility>
#include <vector>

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
    // The one preferences file the suite saves its options in.
    std::string PrefsFile() const {
        return (dir / "prefs" / "com.muvora.host.plugins.MuvoraProPrefs.json").string();
    }
    // A run whose dialog's Go saves Transpose's Plus Octaves as `octaves`, its document for standard
    // output (dropped), with its preferences in `prefs`, after `setup` (shell commands, in a
    // subshell of the run's own) and as `runner` runs it: what it said on stderr, then "exit STATUS".
    // Its stderr goes through a pipe, which a file-size limit does not reach.
    std::string GoUnder(const std::string& setup, const std::string& runner, const std::string& prefs,
                        int octaves) {
        std::string said;
        System("( " + setup + " " + runner + " env MUVORA_PREFS_DIR=" + prefs + " " + MUVORA_BIN + " run " +
                   doc.string() + " \"Modify/Transpose...\" --select all --dialog \"set 'Plus Octaves'=" +
                   std::to_string(octaves) + "; press Go\" -o - 2>&1 >/dev/null; echo \"exit $?\" ) | cat",
               &said);
        return said;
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

// A damaged preferences file is said so by `muvora options` and by a run, which name it and say the
// defaults are used in its place; the run that saves sets it aside under a name no earlier one has,
// so a second damage keeps the first one's file, and starts the options afresh, without a word after,
// in a file that keeps the damaged one's mode and extended attributes (a user's, as an ACL would).
TEST_F(SavedOptions, ADamagedPreferencesFileIsSaidSoAndSetAsideUnderAFreeName) {
    Start("damagedprefs", "staff 1\nmeasure 1\nmusic 1 1\n  C5:4 D5:4 E5:4 F5:4\n");
    const std::string file = PrefsFile(), transpose = " \"Modify/Transpose...\" --select all ";
    const std::string damaged =
        "muvora: the preferences file " + file + " is damaged; the defaults are used\n";
    const struct {
        const char* name;
        std::function<void()> damage;
        const char* aside;
    } damages[] = {
        {"five bytes cut off", [&] { fs::resize_file(file, fs::file_size(file) - 5); }, ".corrupt"},
        {"a value not in hex", [&] { std::ofstream(file) << "{\"21001\": \"zz\"}\n"; }, ".corrupt-2"},
        {"no JSON", [&] { std::ofstream(file) << "not json"; }, ".corrupt-3"},
    };
    std::vector<std::pair<std::string, std::string>> asides; // each file set aside, with its bytes
    for (const auto& d : damages) {
        SCOPED_TRACE(d.name);
        std::string err;
        ASSERT_EQ(Muvora("run " + doc.string() + transpose +
                             "--dialog \"set 'Plus Octaves'=3; press Go\" -o " + out.string(),
                         nullptr, &err),
                  0)
            << err;
        ASSERT_EQ(Saved("Modify/Transpose...", 2), "3");
        ASSERT_EQ(chmod(file.c_str(), 0640), 0);
        const bool attributes = setxattr(file.c_str(), "user.note", "mine", 4, 0) == 0;
        d.damage();
        const std::string bytes = ReadWholeFile(file);
        std::string listed;
        EXPECT_EQ(Muvora("options \"Modify/Transpose...\"", &listed, &err), 0);
        EXPECT_EQ(err, damaged);
        EXPECT_NE(listed.find("\tPlus Octaves\tnumber\t-12..12\t0\t"), std::string::npos) << listed;
        EXPECT_EQ(Muvora("run " + doc.string() + transpose + "--set 'Plus Octaves=1' -o " + out.string(),
                         nullptr, &err),
                  0);
        EXPECT_EQ(err, damaged + "muvora: the damaged preferences file " + file + " was set aside as " +
                           file + d.aside + "\nundo edit: MV Transpose\n");
        struct stat fresh {};
        ASSERT_EQ(stat(file.c_str(), &fresh), 0);
        EXPECT_EQ(fresh.st_mode & 07777, 0640u) << "the fresh preferences file's mode";
        char note[8] = {};
        if (attributes) {
            EXPECT_EQ(getxattr(file.c_str(), "user.note", note, sizeof note), 4)
                << "the fresh preferences file's attribute";
        }
        asides.emplace_back(file + d.aside, bytes);
        for (const auto& [aside, kept] : asides)
            EXPECT_TRUE(ReadWholeFile(aside) == kept) << aside << " was written over";
        EXPECT_EQ(Muvora("options \"Modify/Transpose...\"", &listed, &err), 0);
        EXPECT_EQ(err, "");
    }
    // A damaged file whose fresh one could not be saved stays under its own name as well, set aside
    // once, and the next run says so again.
    fs::resize_file(file, fs::file_size(file) - 5);
    const std::string bytes = ReadWholeFile(file), aside = file + ".corrupt-4";
    for (int run = 1; run <= 2; ++run)
        EXPECT_EQ(GoUnder("", "prlimit --fsize=0", (dir / "prefs").string(), 4),
                  damaged + "muvora: the damaged preferences file " + file + " was set aside as " + aside +
                      "\nmuvora: the options were not saved: cannot save " + file +
                      ": File too large\nundo edit: MV Transpose\nexit 0\n")
            << "run " << run;
    EXPECT_TRUE(ReadWholeFile(file) == bytes && ReadWholeFile(aside) == bytes);
    EXPECT_FALSE(fs::exists(file + ".corrupt-5"));
}

// Options a Go run could not save are said so, with the reason, the run's own outcome as it would
// be (exit 0, its document made); the next run has the options saved before. The preferences folder
// is read-only (to a user who is not the superuser), or no folder can be made where it would be, or
// a file-size limit keeps the file from being written, or no descriptor is left to write it with.
TEST_F(SavedOptions, OptionsThatCouldNotBeSavedAreSaidSo) {
    Start("unsavedprefs", "staff 1\nmeasure 1\nmusic 1 1\n  C5:4 D5:4 E5:4 F5:4\n");
    const std::string prefs = (dir / "prefs").string(), file = PrefsFile();
    ASSERT_EQ(GoUnder("", "", prefs, 2), "undo edit: MV Transpose\nexit 0\n");
    ASSERT_EQ(Saved("Modify/Transpose...", 2), "2");
    const std::string notSaved = "muvora: the options were not saved: cannot save " + file + ": ";
    std::ofstream(dir / "afile") << "";
    const std::string under = (dir / "afile" / "prefs").string(),
                      nobody = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    const struct {
        std::string name, setup, runner, prefs, said;
    } cases[] = {
        {"a read-only folder", "chmod 555 " + prefs + ";", nobody, prefs,
         notSaved + "its folder " + prefs + " is read-only\n"},
        {"a file where its folder would be", "", "", under,
         "muvora: the options were not saved: cannot save " + under +
             "/com.muvora.host.plugins.MuvoraProPrefs.json: its folder " + under +
             " cannot be made: Not a directory\n"},
        {"a file-size limit", "", "prlimit --fsize=0", prefs, notSaved + "File too large\n"},
    };
    for (const auto& c : cases) {
        const std::string said = GoUnder(c.setup, c.runner, c.prefs, 7);
        chmod(prefs.c_str(), 0755);
        EXPECT_EQ(said, c.said + "undo edit: MV Transpose\nexit 0\n") << c.name;
        EXPECT_EQ(Saved("Modify/Transpose...", 2), "2") << c.name;
    }
    // However few descriptors a run has, options it did not save it says it did not save. (With none
    // left, the sanitizers' runtime cannot check memory and reports faults that are not there.)
#ifndef MUVORA_SANITIZE
    int unsaved = 0;
    for (int most = 4, octaves = 3; most <= 12; ++most, ++octaves) {
        const std::string said = GoUnder("", "prlimit --nofile=" + std::to_string(most), prefs, octaves),
                          what = "at most " + std::to_string(most) + " descriptors";
        // Too few to load the program at all (127): nothing of it ran.
        if (said.size() < 7 || said.compare(said.size() - 7, 7, "exit 0\n") != 0) {
            EXPECT_TRUE(said.find("exit 127\n") != std::string::npos ||
                        said.find("muvora: ") != std::string::npos)
                << what << " failed without a word: " << said;
            continue;
        }
        if (Saved("Modify/Transpose...", 2) == std::to_string(octaves)) continue;
        ++unsaved;
        EXPECT_NE(said.find("muvora: the options were not saved: "), std::string::npos) << what << "\n"
                                                                                        << said;
        EXPECT_NE(said.find("Too many open files"), std::string::npos) << what << "\n" << said;
    }
    EXPECT_GT(unsaved, 0) << "no limit on descriptors kept a run from saving its options";
#endif
}

// A full disk, on a file system of its own that only the superuser can make (in a mount namespace
// of its own, gone with the run): the options not saved are said so.
TEST_F(SavedOptions, OptionsOnAFullDiskAreSaidNotSaved) {
    Start("fullprefs", "staff 1\nmeasure 1\nmusic 1 1\n  C5:4 D5:4 E5:4 F5:4\n");
    const std::string full = (dir / "full").string();
    fs::create_directory(full);
    if (geteuid() != 0 || System("unshare -m sh -c 'mount -t tmpfs -o size=16k tmpfs " + full + "'") != 0)
        GTEST_SKIP() << "skipped: needs the superuser, unshare and a tmpfs mount";
    const std::string said =
        GoUnder("",
                "unshare -m sh -c 'mount -t tmpfs -o size=16k tmpfs " + full + " && mkdir " + full +
                    "/prefs && head -c 100000 /dev/zero >" + full + "/fill 2>/dev/null; exec \"$0\" \"$@\"'",
                full + "/prefs", 5);
    EXPECT_EQ(said, "muvora: the options were not saved: cannot save " + full +
                        "/prefs/com.muvora.host.plugins.MuvoraProPrefs.json: No space left on device\n"
                        "undo edit: MV Transpose\nexit 0\n");
}

} // namespace
