// --set on a preset run: every command that runs a tool of the table takes the items given, Beam
// Breaker's code 2 among them, and an item that the page run does not read is refused with the page
// that reads it. The sweep runs every command with a --set of an item of each of its pages: the run
// uses it (its result differs from the run without it, or the page it ran reads the item with the
// value given) or refuses it with a message; none drops it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "runfixture.h"

namespace {

namespace fs = std::filesystem;

struct SetItems : CommandRun {};

// Sixteenths over two beats and eighths over four: breaking on beats parts the sixteenths only.
TEST_F(SetItems, BeamBreakerRunsOnItsSetOptionsByEveryName) {
    Make("set-beams", "staff 1 clef treble\nmeasure 1-2 time 4/4\nmusic 1 1\n"
                      " C5:16 =D5:16 =E5:16 =F5:16 =G5:16 =A5:16 =B5:16 =C6:16 r:2 |\n"
                      " C5:8 =D5:8 =E5:8 =F5:8 =G5:8 =A5:8 =B5:8 =C6:8\n");
    const std::string broken = "=F5:16 G5:16 =A5:16";
    // The dialog's road gives the same item by its check box.
    Outcome dialog =
        Muvora("run " + doc.string() + " 2 --select all --dialog \"set 9=on; press Go\" -o " + out.string());
    ASSERT_EQ(dialog.status, 0) << dialog.err;
    const std::string byDialog = Section(out, "music 1 1\n");
    ASSERT_NE(byDialog.find(broken), std::string::npos) << byDialog;
    for (const char* name : {"\"Music/Beam Breaker...\"", "2", "tool:8"})
        for (const char* keys : {"", " --keys option"}) {
            fs::remove(out);
            Outcome r = Muvora("run " + doc.string() + " " + name + keys +
                               " --select all --set 1=on --audit -o " + out.string());
            EXPECT_EQ(r.status, 0) << name << keys << "\n" << r.err;
            EXPECT_EQ(r.out.find("dialog"), std::string::npos) << name << keys << "\n" << r.out;
            EXPECT_NE(r.err.find("options: tool 8 page 1 reads 1=1 2=1024 "), std::string::npos)
                << name << keys << "\n"
                << r.err;
            EXPECT_EQ(Section(out, "music 1 1\n"), byDialog) << name << keys;
        }
}

// Remove's pages each do their own work; Word Extensions' page 3 places hyphens at measure starts
// by page 4's items; Shift's page 3 reads the widths and sixths of pages 4 and 5, which run nothing;
// Custom Chord Styles' pages 1, 2 and 4 write names in page 3's fonts.
TEST_F(SetItems, AnItemNoPageOfTheRunReadsIsRefusedNamingThePageThatDoes) {
    Make("set-pages", "staff 1 clef treble\nmeasure 1-2\nlyrics verse 1 \"Sing al-ways\"\nmusic 1 1\n"
                      " C5:4,ly=v1 D5:4,ly=v1 E5:4,ly=v1 F5:4 | G5:1\n");
    const std::string original = ReadFile(doc);
    struct Case {
        std::string args, err;
    } const refused[] = {
        {"Remove... --select 1:2 --set 5=on", "--set 5=on: item 5 is on page 2 (Notes); this run is of page "
                                              "1 (Adjustments), which does not read it "
                                              "(give --page 2 to run that page)\n"},
        {"Remove... --page 3 --select all --set 1=on",
         "item 1 is on page 1 (Adjustments); this run is of page 3"},
        {"\"Word Extensions, Hyphens...\" --select all --set 11=on",
         "--set 11=on: item 11 is on page 2 (Remove); this run is of page 1 (Create Extensions), which does "
         "not "
         "read it (give --page 2 to run that page)\n"},
        {"\"Word Extensions, Hyphens...\" --page 4 --select all --set 21=off",
         "--set 21=off: item 21 is on page 4 (Hyphens 2), which page 3 (Hyphens 1) reads; this run is of "
         "page 4 "
         "(Hyphens 2), which does not read it (give --page 3 to run that page)\n"},
        {"Shift... --select all --set 13=on", "--set 13=on: item 13 is on page 4 (Widths), which page 3 "
                                              "(Accis) reads; this run is of page 1 (Notes), "
                                              "which does not read it (give --page 3 to run that page)\n"},
        {"Shift... --page 5 --select all --set 19=4",
         "which page 3 (Accis) reads; this run is of page 5 (Sixths)"},
        {"\"Custom Chord Styles...\" --page 3 --select all --set 10=14",
         "item 10 is on page 3 (Fonts), which page 1 (Bb-H-H#) reads; this run is of page 3 (Fonts)"},
        {"\"Custom Chord Styles...\" --page 5 --select all --set 14=+",
         "item 14 is on page 4 (Alt. Basses); this run is of page 5 (Transpose), which does not read it "
         "(give "
         "--page 4 to run that page)"},
        {"\"Shift Lyrics...\" --select all --set 11=5",
         "item 11 is on page 3 (Other Shifting); this run is of page 1"},
    };
    for (const Case& c : refused) {
        Outcome r = Muvora("run " + doc.string() + " " + c.args);
        EXPECT_EQ(r.status, 2) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_TRUE(ReadFile(doc) == original) << c.args;
    }
    // From the page named the items work: the notes of measure 2 become rests ...
    Outcome rests =
        Muvora("run " + doc.string() + " Remove... --page 2 --select 1:2 --set 5=on -o " + out.string());
    ASSERT_EQ(rests.status, 0) << rests.err;
    const std::string converted = Section(out, "music 1 1\n");
    EXPECT_EQ(converted.find("G5:1"), std::string::npos) << converted;
    EXPECT_NE(converted.find("F5:4 |\n  saved r:1"), std::string::npos) << converted;
    // ... the word extension page 1 draws, page 2 removes ...
    const fs::path extended = dir / "extended.json";
    ASSERT_EQ(Muvora("run " + doc.string() + " \"Word Extensions, Hyphens...\" --select all --set 8=1 -o " +
                     extended.string())
                  .status,
              0);
    ASSERT_NE(Section(extended, "music 1 1\n"), Section(doc, "music 1 1\n"));
    Outcome removed =
        Muvora("run " + extended.string() +
               " \"Word Extensions, Hyphens...\" --page 2 --select all --set 11=on -o " + out.string());
    ASSERT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(Section(out, "music 1 1\n"), Section(doc, "music 1 1\n"));
    // ... and Shift's page 3 runs with the widths of page 4, as the audit shows.
    Outcome widths = Muvora("run " + doc.string() +
                            " Shift... --page 3 --select all --set 13=on --audit -o " + out.string());
    EXPECT_EQ(widths.status, 0) << widths.err;
    EXPECT_NE(widths.err.find("options: tool 57 page 3 reads 8="), std::string::npos) << widths.err;
    EXPECT_NE(widths.err.find(" 12=0 13=1 14="), std::string::npos) << widths.err;
}

// A child run of the program in a folder of its own (its preferences and any file a tool writes
// there), as one line of the shell.
CommandRun::Outcome RunIn(const fs::path& folder, const std::string& args) {
    fs::create_directories(folder);
    const std::string o = (folder / "stdout").string(), e = (folder / "stderr").string();
    const std::string line = "cd '" + folder.string() + "' && MUVORA_PREFS_DIR='" +
                             (folder / "prefs").string() + "' " + MUVORA_BIN + " " + args + " >" + o + " 2>" +
                             e;
    const int raw = std::system(line.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(o), ReadFile(e)};
}

struct SetCase {
    std::string command, item, value, shown; // shown: the value as the audit's options line gives it
    std::string page;                        // "--page N", or empty for the first page
};

// A value of the item other than the one saved: the other state of a check box, the next number
// (or the one before at the top of the range), a text nobody saves; nothing for a list.
bool OtherValue(const std::vector<std::string>& cells, std::string& value, std::string& shown) {
    const std::string &kind = cells[2], &range = cells[3], &saved = cells[4];
    if (kind.find("list") != std::string::npos) return false;
    if (range == "-") {
        value = saved == "\"zq\"" ? "zr" : "zq";
        shown = "\"" + value + "\"";
        return true;
    }
    const size_t dots = range.find("..");
    const int high = std::stoi(range.substr(dots + 2)), now = std::stoi(saved);
    value = shown = std::to_string(now + 1 <= high ? now + 1 : now - 1);
    return true;
}

// For each command the first item that --set can give on each of its tab sheets, and its last one,
// each from the first page and from the page of its sheet; item 1 where it has none (which it must
// refuse).
std::vector<SetCase> CasesOf(const fs::path& folder, const std::string& command) {
    std::istringstream listed(RunIn(folder, "options \"" + command + "\"").out);
    std::vector<SetCase> cases;
    std::vector<std::vector<std::string>> items;
    for (std::string line; std::getline(listed, line);) {
        std::vector<std::string> cells;
        std::istringstream split(line);
        for (std::string cell; std::getline(split, cell, '\t');)
            cells.push_back(cell);
        if (cells.size() >= 5 && std::isdigit(static_cast<unsigned char>(cells[0][0])))
            items.push_back(cells);
    }
    bool sheetTaken = false;
    int sheet = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i == 0 || items[i][1].rfind("/", 0) == 0) sheetTaken = false, ++sheet;
        SetCase c{command, items[i][0], "", "", ""};
        if ((sheetTaken && i + 1 < items.size()) || !OtherValue(items[i], c.value, c.shown)) continue;
        sheetTaken = true;
        if (!cases.empty() && cases.back().item == c.item) continue;
        cases.push_back(c);
        if (sheet > 1) {
            c.page = "--page " + std::to_string(sheet);
            cases.push_back(c);
        }
    }
    if (items.empty()) cases.push_back({command, "1", "1", "", ""});
    return cases;
}

// The lines of a transcript but the audit's, which name what the run was given.
std::string Transcript(const std::string& err) {
    std::istringstream lines(err);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("options: ", 0) != 0 && line.rfind("kit calls: ", 0) != 0) kept += line + "\n";
    return kept;
}

// Whether an options line of the audit has the item with the value: a page of the run read it so.
bool ReadWith(const std::string& err, const std::string& itemAndValue) {
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("options: ", 0) != 0) continue;
        std::istringstream words(line);
        for (std::string word; words >> word;)
            if (word == itemAndValue) return true;
    }
    return false;
}

// work(0) to work(n - 1) on a few threads, the runs being child processes.
void Parallel(size_t n, const std::function<void(size_t)>& work) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::clamp(std::thread::hardware_concurrency(), 1u, 8u); ++t)
        threads.emplace_back([&] {
            for (size_t i = next++; i < n; i = next++)
                work(i);
        });
    for (std::thread& t : threads)
        t.join();
}

TEST(SetSweep, EveryCommandUsesOrRefusesASetItemOfEachOfItsPages) {
    const fs::path root = fs::temp_directory_path() / ("muvora-set-sweep-" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path doc = root / "doc.json";
    ASSERT_EQ(RunIn(root, "new " + doc.string() + " --from " + MUVORA_TEST_SOURCE_DIR +
                              "/tests/sweep/everything.txt")
                  .status,
              0);
    const std::vector<std::string> commands = EveryCommand(RunIn(root, "menu").out);
    ASSERT_GT(commands.size(), 75u);
    std::vector<std::vector<SetCase>> ofCommand(commands.size());
    Parallel(commands.size(),
             [&](size_t i) { ofCommand[i] = CasesOf(root / ("options-" + std::to_string(i)), commands[i]); });
    std::vector<SetCase> cases;
    for (const std::vector<SetCase>& some : ofCommand)
        cases.insert(cases.end(), some.begin(), some.end());
    std::mutex lock;
    std::vector<std::string> faults;
    size_t refusedCount = 0, usedCount = 0;
    Parallel(cases.size(), [&](size_t i) {
        const SetCase& c = cases[i];
        const fs::path folder = root / std::to_string(i);
        const std::string run = "run " + doc.string() + " \"" + c.command +
                                "\" --select all --answer yes --audit " + c.page + " -o ";
        const CommandRun::Outcome set =
            RunIn(folder, run + (folder / "set.json").string() + " --set \"" + c.item + "=" + c.value + "\"");
        std::string fault;
        bool refused = false;
        if (set.status == 2) {
            refused = true;
            if (set.err.find("--set") == std::string::npos &&
                set.err.find("cannot be set") == std::string::npos)
                fault = "refused without saying that --set is";
        } else if (set.status != 0 && set.status != 1) {
            fault = "exit status " + std::to_string(set.status);
        } else if (!ReadWith(set.err, c.item + "=" + c.shown)) {
            // Not among what the run's page read with the value given: the result must show it.
            const CommandRun::Outcome plain = RunIn(folder, run + (folder / "plain.json").string());
            const bool differs = plain.status != set.status || plain.out != set.out ||
                                 Transcript(plain.err) != Transcript(set.err) ||
                                 ReadFile(folder / "plain.json") != ReadFile(folder / "set.json");
            if (!differs) fault = "dropped: the run read no such value and did as it does without it";
        }
        std::lock_guard<std::mutex> hold(lock);
        ++(refused ? refusedCount : usedCount);
        if (!fault.empty())
            faults.push_back(c.command + " " + c.page + " --set " + c.item + "=" + c.value + ": " + fault +
                             "\n" + set.err);
    });
    for (const std::string& f : faults)
        ADD_FAILURE() << f;
    EXPECT_GT(usedCount, 40u);
    EXPECT_GT(refusedCount, 30u);
    fs::remove_all(root);
}

// A text item holds its text in the document's 8-bit strings (Mac OS Roman): a value with a
// character they lack is refused, naming the item and the character, through --set and through the
// dialog alike, before anything runs or is saved; a character they have runs.
TEST_F(SetItems, ATextThe8BitStringsCannotHoldIsRefusedNamingTheItemAndTheCharacter) {
    Make("set-eightbit", "staff 1 clef treble\nmeasure 1\nmusic 1 1\n C5:4 D5:4 E5:4 F5:4\n");
    const std::string names = "run " + doc.string() + " \"Add Pitch Names...\" --select all ";
    const std::string solfege = "pick 'Naming'=3; pick 'Add as'=2; tab 3; ";
    const std::string item = "item 17 'D =' holds its text in 8 bits, in Mac OS Roman, which has no ";
    struct Case {
        std::string args, says;
    } const refused[] = {
        {"--set 6=2 --set 7=1 --set '17=Ru,\xD0\xA0"
         "e,Ri'",
         "muvora: --set 17=Ru,\xD0\xA0"
         "e,Ri: " +
             item + "'\xD0\xA0' (U+0420)\n"},
        {"--set '17=Ru,Re\xF0\x9D\x84\x9E'", ": " + item + "'\xF0\x9D\x84\x9E' (U+1D11E)\n"},
        {"--set '17=Ru,Re\xE2\x80\xAE'", ": " + item + "'\\u202E' (U+202E)\n"},
        {"--dialog \"" + solfege +
             "set 'D ='='Ru,\xD0\xA0"
             "e,Ri'; press Go\"",
         "muvora: --dialog: " + item +
             "'\xD0\xA0' (U+0420): the script's step 4 (set 'D ='='Ru,\xD0\xA0"
             "e,Ri') "
             "is refused; the document is unchanged\n"},
        {"--dialog \"set 56='\xD0\xA0'; press Go\"", "muvora: --dialog: " + item +
                                                         "'\xD0\xA0' (U+0420): the "
                                                         "script's step 1 (set 56='\xD0\xA0') is refused"},
    };
    const std::string original = ReadFile(doc);
    for (const Case& c : refused) {
        SCOPED_TRACE(c.args);
        Outcome r = Muvora(names + c.args + " -o " + out.string());
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("undo edit:"), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out));
        EXPECT_EQ(ReadFile(doc), original);
        EXPECT_NE(Muvora("options 87").out.find("\n17\tD = \ttext\t-\t\"Ru,Re,Ri\"\t"), std::string::npos);
    }
    // An e acute the 8-bit strings have is sung, and the dialog saves it.
    for (const std::string& args : {std::string("--set 6=2 --set 7=1 --set '17=Ru,R\xC3\xA9,Ri'"),
                                    "--dialog \"" + solfege + "set 'D ='='Ru,R\xC3\xA9,Ri'; press Go\""}) {
        fs::remove(out);
        Outcome r = Muvora(names + args + " -o " + out.string());
        EXPECT_EQ(r.status, 0) << args << "\n" << r.err;
        EXPECT_EQ(Lines(out, {"lyrics"}), "lyrics verse 1 \"^font(Times)^size(12)Do R\xC3\xA9 Mi Fa\"\n")
            << args;
    }
    EXPECT_NE(Muvora("options 87").out.find("\n17\tD = \ttext\t-\t\"Ru,R\xC3\xA9,Ri\"\t"), std::string::npos);
}

// A file name the user gives is a file-system name: Export writes, and Import reads, the file of
// the name's UTF-8 bytes, in any script through --set and in the 8-bit field's characters through
// the dialog; the transcript names the file.
TEST_F(SetItems, AFileNameIsTheFileSystemsNameOfItsUtf8Bytes) {
    Make("set-filenames", "staff 1 clef treble\nmeasure 1\nmusic 1 1\n C5:4 D5:4 E5:4 F5:4\n");
    const std::string exportTo =
        "run " + doc.string() + " \"Miscellaneous/Export to spreadsheet...\" --select all ";
    const std::string e = "ex\xC3\xA9.txt", ef = "\xD1\x84\xD0\xB0\xD0\xB9\xD0\xBB.txt",
                      d = "dlg\xC3\xA9.txt";
    struct Case {
        std::string args, name; // the run; the file it writes
    } const cases[] = {
        {"--set '1=" + (dir / e).string() + "'", e},
        {"--set '1=" + (dir / ef).string() + "'", ef},
        {"--dialog \"set 8='" + (dir / d).string() + "'; press Go\"", d},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Outcome r = Muvora(exportTo + c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find("\nwrote " + (dir / c.name).string() + "\n"), std::string::npos) << r.err;
        EXPECT_NE(ReadFile(dir / c.name).find("Staff no. [ID]"), std::string::npos);
    }
    // No other file was written: none under the name's 8-bit bytes.
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(dir))
        files += entry.path().extension() == ".txt" && entry.path().filename() != "score.txt";
    EXPECT_EQ(files, 3u);
    // The dialog's field gives its text in 8 bits: a letter they lack is refused, pointing to --set.
    Outcome r = Muvora(exportTo + "--dialog \"set 8='" + (dir / ("dlg" + ef)).string() + "'; press Go\"");
    EXPECT_EQ(r.status, 2) << r.err;
    EXPECT_NE(
        r.err.find("muvora: --dialog: item 1 takes a file name from the dialog's field in 8 bits, in Mac OS "
                   "Roman, which has no '\xD1\x84' (U+0444) (--set 1=NAME takes a name in any script)"),
        std::string::npos)
        << r.err;
    // Import reads the file of the name given.
    std::ofstream(dir / ("cu" + ef))
        << "Cue: 1m1,Project: Film,2026-12-19\r\n-,1,-,4|4,,96.50,01:00:00:00,,,\r\n";
    r = Muvora("run " + doc.string() + " \"Miscellaneous/Import...\" --select 1:1 --set '1=" +
               (dir / ("cu" + ef)).string() + "' -o " + out.string());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("\nread " + (dir / ("cu" + ef)).string() + "\n"), std::string::npos) << r.err;
    // Its message names the file as it is called.
    std::ofstream(dir / ("cu" + e)) << "\r\n";
    r = Muvora("run " + doc.string() + " \"Miscellaneous/Import...\" --select 1:1 --set '1=" +
               (dir / ("cu" + e)).string() + "' -o " + out.string());
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find(": \"" + (dir / ("cu" + e)).string() + "\" is no cue list."), std::string::npos)
        << r.err;
}

} // namespace
