// The Text Expression Sorter and Select Text Expression end to end through their dialogs: the new
// order by the options, everything that names a definition following the new numbers, deleting
// unused definitions, the refusals, cancels, and the selection list's sorted rows with their keys.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "runfixture.h"

namespace {

// Texts in two fonts, sizes and styles, out of order by number; two dynamics in the music font (p
// used nowhere); keys, a description and an enclosure to follow their definitions.
const char* kScore =
    "staff 1\nstaff 2\nmeasure 1-3\n"
    "expression 1 \"^font(Times)^size(12)c\" flags 0x800 enclosure 0100020003000400000000ff\n"
    "expression 2 \"^font(Arial)^size(12)^nfx(1)b\" shortcut 49\n"
    "expression 3 \"^font(Times)^size(14)a\" description \"first\"\n"
    "expression 4 \"^font(Arial)^size(14)D\"\n"
    "expression 5 \"^font(Maestro)^size(24)f\" shortcut 50\n"
    "expression 6 \"^font(Maestro)^size(24)p\"\n"
    "assign 1 1 3\nassign 1 2 5 at 512\nassign 2 1 2\nassign 2 2 1\nassign 3 1 4\n"
    "palette 1:241 2:241 3:241 4:241 5:241 6:241 1:235\n";

constexpr const char* kSorter = "\"Miscellaneous/Text Expression Sorter...\"";
constexpr const char* kUndo = "undo edit: MV Text Expression Sorter\n";

struct SorterCommand : CommandRun {
    void SetUp() override { Make("exprsorter", kScore); }
    // Another document in place of the first.
    void Remake(const std::string& name, const std::string& score) {
        std::filesystem::remove_all(dir);
        Make(name, score);
    }
    // A run of the script from the options saved by no earlier run.
    Outcome Sort(const std::string& script, const std::string& more = "",
                 const std::filesystem::path* from = nullptr) {
        std::filesystem::remove_all(dir / "prefs");
        std::filesystem::remove(out);
        return Muvora("run " + (from ? *from : doc).string() + " " + kSorter + " --dialog \"" + script +
                      "\"" + more + " -o " + out.string());
    }
    // The definitions' texts in number order, without their font commands.
    std::string Order(const std::filesystem::path& p) {
        std::istringstream lines(Lines(p, {"expression "}));
        std::string order;
        for (std::string line; std::getline(lines, line);) {
            const size_t end = line.find('"', line.rfind(')'));
            order += (order.empty() ? "" : " ") + line.substr(line.rfind(')') + 1, end - line.rfind(')') - 1);
        }
        return order;
    }
};

TEST_F(SorterCommand, TheOptionsDecideTheOrder) {
    struct Case {
        const char *name, *script, *order;
    } const cases[] = {
        {"defaults: dynamics first in the engraver's order, then the texts", "press Go", "p f a b c D"},
        {"music last", "set 33=off; press Go", "a b c D p f"},
        {"music kept in number order", "set 36=off; press Go", "f p a b c D"},
        {"families apart", "set 9=on; press Go", "p f b D a c"},
        {"sizes apart", "set 15=on; press Go", "p f b c a D"},
        {"styles apart", "set 21=on; press Go", "p f a c D b"},
        {"family before size", "set 9=on; set 15=on; press Go", "p f b D c a"},
        {"size before family by priority", "set 9=on; set 15=on; set 17=0; press Go", "p f b c D a"},
        {"case-sensitive", "set 42=on; press Go", "p f D a b c"},
        {"by description", "set 48=on; press Go", "p f b c D a"},
    };
    const std::string original = ReadFile(doc);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = Sort(c.script);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.err, kUndo);
        EXPECT_EQ(Order(out), c.order);
        EXPECT_EQ(ReadFile(doc), original);
    }
}

TEST_F(SorterCommand, AssignmentsKeysEnclosuresAndThePaletteFollowTheNewNumbers) {
    ASSERT_EQ(Order(doc), "c b a D f p");
    const Outcome r = Sort("press Go");
    ASSERT_EQ(r.status, 0) << r.err;
    // Old 1 -> 5, 2 -> 4, 3 -> 3, 4 -> 6, 5 -> 2, 6 -> 1; texts and descriptions as they were.
    EXPECT_EQ(Lines(out, {"expression", "assign", "palette"}),
              "expression 1 \"^font(Maestro)^size(24)p\"\n"
              "expression 2 \"^font(Maestro)^size(24)f\" shortcut 50\n"
              "expression 3 \"^font(Times)^size(14)a\" description \"first\"\n"
              "expression 4 \"^font(Arial)^size(12)^nfx(1)b\" shortcut 49\n"
              "expression 5 \"^font(Times)^size(12)c\" flags 0x800 enclosure 0100020003000400000000ff\n"
              "expression 6 \"^font(Arial)^size(14)D\"\n"
              "assign 1 1 3\nassign 1 2 2 at 512\nassign 2 1 4\nassign 2 2 5\nassign 3 1 6\n"
              "palette 1:241 2:241 3:241 4:241 5:241 6:241 1:235\n");
    EXPECT_EQ(Lines(out, {"staff", "measure"}), Lines(doc, {"staff", "measure"}));
}

TEST_F(SorterCommand, DeletingUnusedAsksFirst) {
    const std::string original = ReadFile(doc);
    Outcome r = Sort("set 27=on; press Go", " --answer yes");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("This will delete 1 unused text expressions from the document. Proceed? -> yes"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Order(out), "f a b c D");
    EXPECT_EQ(Lines(out, {"assign", "palette"}),
              "assign 1 1 2\nassign 1 2 1 at 512\nassign 2 1 3\nassign 2 2 4\nassign 3 1 5\n"
              "palette 1:241 2:241 3:241 4:241 5:241 1:235\n");

    // Nothing unused now: no question, just the sort.
    const std::filesystem::path sorted = dir / "sorted.json";
    std::filesystem::copy_file(out, sorted);
    r = Sort("set 27=on; press Go", "", &sorted);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, std::string(kUndo) + "muvora: Miscellaneous/Text Expression Sorter... ran and changed "
                                          "nothing in the document; the document is unchanged\n");
    EXPECT_EQ(Lines(out, {"expression", "assign"}), Lines(sorted, {"expression", "assign"}));

    // Delete only: the rest keep their order.
    r = Sort("set 27=on; set 30=on; press Go", " --answer yes");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Order(out), "c b a D f");
    EXPECT_EQ(Lines(out, {"assign"}), Lines(doc, {"assign"}));

    // A no changes nothing.
    r = Sort("set 27=on; press Go", " --answer no");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("-> no"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(ReadFile(doc), original);
}

TEST_F(SorterCommand, MarkingCategoriesComeAfterTheUncategorized) {
    Remake("exprsorter-categories", "staff 1\nmeasure 1\ncategory 1 \"Dynamics\"\ncategory 3 \"Tempo\"\n"
                                    "expression 1 \"^font(Times)^size(12)b\" marking 3\n"
                                    "expression 2 \"^font(Times)^size(12)a\" marking 1\n"
                                    "expression 3 \"^font(Times)^size(12)c\"\n"
                                    "expression 4 \"^font(Times)^size(12)d\" marking 3\n");
    const Outcome r = Sort("press Go");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Order(out), "c a b d");
}

// The example's dynamics have a marking category, its texts none: the user's choice of music fonts
// first or last still decides, and the categories order each group.
TEST_F(SorterCommand, MusicFontsFirstOrLastOutranksTheCategories) {
    Remake("exprsorter-example",
           ReadFile(std::filesystem::path(MUVORA_TEST_SOURCE_DIR) / "examples/expressions.txt"));
    struct Case {
        const char *name, *script, *order;
    } const cases[] = {
        {"music first", "press Go", "p f arco dolce pizz. unused"},
        {"music last", "set 33=off; press Go", "arco dolce pizz. unused p f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = Sort(c.script);
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Order(out), c.order);
    }
}

TEST_F(SorterCommand, RefusalsAndCancelsChangeNothing) {
    const std::string before = Lines(doc, {"expression", "assign", "palette"});
    struct Case {
        const char *name, *script, *more;
        int status;
        const char* says;
    } const cases[] = {
        {"cancelled in the dialog", "set 27=on; press Cancel", "", 1, "was cancelled in its dialog"},
        {"cancelled while renumbering", "press Go", " --cancel-at 1", 1, "was cancelled at progress call 1"},
        {"cancelled while counting the uses", "set 27=on; press Go", " --cancel-at 1", 1,
         "was cancelled at progress call 1"},
        {"an empty font name", "set 44='Petrucci, ,Opus'; press Go", "", 1,
         "The list of additional music fonts contains an empty name; nothing was changed."},
        {"deleting unused in a part", "set 27=on; press Go", " --part 1", 0,
         "ERROR: You are currently viewing a part. Deleting unused expressions is only possible from the "
         "score view."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = Sort(c.script, c.more);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        if (c.status == 0) {
            EXPECT_EQ(Lines(out, {"expression", "assign", "palette"}), before);
        }
        EXPECT_EQ(Lines(doc, {"expression", "assign", "palette"}), before);
    }

    // A gap in the definition numbers: the warning, nothing sorted.
    Remake("exprsorter-gap", "staff 1\nmeasure 1\nexpression 1 \"^font(Times)^size(12)b\"\n"
                             "expression 3 \"^font(Times)^size(12)a\"\nassign 1 1 3\n");
    const std::string gap = Lines(doc, {"expression", "assign"});
    const Outcome r = Sort("press Go");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("WARNING: There are empty text expressions which can't be loaded."),
              std::string::npos)
        << r.err;
    EXPECT_EQ(Lines(out, {"expression", "assign"}), gap);
}

// A definition the host does not read (its N-th load refused) is no empty expression: the sort cannot
// go on without it, so the run fails and says why, without the warning about empty expressions.
TEST_F(SorterCommand, ADefinitionThatDidNotLoadFailsTheRun) {
    const std::string before = Lines(doc, {"expression", "assign", "palette"});
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE("--refuse load:" + std::to_string(n));
        const Outcome r = Sort("press Go", " --refuse load:" + std::to_string(n));
        EXPECT_EQ(r.err.find("WARNING: There are empty text expressions"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("kit call refused: FX_LoadEData\n"), std::string::npos) << r.err;
        // The first definition's two layouts are loads 2 and 3.
        if (n == 2 || n == 3) {
            EXPECT_EQ(r.status, 1);
        }
        if (r.status == 0) continue;
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("alert style 48: The document could not be read: it did not give a record this "
                             "command needs. Nothing was changed. -> ok"),
                  std::string::npos)
            << r.err;
        EXPECT_NE(r.err.find("muvora: Miscellaneous/Text Expression Sorter... did not run; the document is "
                             "unchanged\n"),
                  std::string::npos)
            << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
        EXPECT_EQ(Lines(doc, {"expression", "assign", "palette"}), before);
    }
}

// The rows of every list the run's dialogs printed, one string a dialog.
std::vector<std::string> ListRows(const std::string& shown) {
    std::vector<std::string> lists;
    std::istringstream lines(shown);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("dialog ", 0) == 0) lists.emplace_back();
        const size_t row = line.find("[ ] ");
        if (row == std::string::npos || lists.empty()) continue;
        const size_t text = line.find('"', row);
        lists.back() += (lists.back().empty() ? "" : "|") + line.substr(text + 1, line.size() - text - 2);
    }
    return lists;
}

struct SelectCommand : SorterCommand {
    Outcome Select(const std::string& script) {
        std::filesystem::remove(out);
        return Muvora("run " + doc.string() + " \"Select Text Expression...\" --dialog \"" + script +
                      "\" -o " + out.string());
    }
};

TEST_F(SelectCommand, TheListIsSortedWithItsKeysAndGoSortsAgain) {
    const Outcome r =
        Select("show; press Go; show; set 12=off; show; set 18=off; show; set 15=off; show; close");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ListRows(r.out), (std::vector<std::string>{
                                   "a|b  (1)|c|D",          // text fonts only, sorted
                                   "a|b  (1)|c|D",          // Go sorted it again
                                   "p|f  (2)|a|b  (1)|c|D", // the dynamics too, first
                                   "a|b  (1)|c|D|p|f  (2)", // last
                                   "c|b  (1)|a|D|f  (2)|p", // by number
                               }));
    // Only the list changed: nothing written, no undo step.
    EXPECT_EQ(r.err, "muvora: Select Text Expression... ran and changed nothing in the document; the "
                     "document is unchanged\n");
    EXPECT_EQ(ReadFile(out), ReadFile(doc));
}

TEST_F(SelectCommand, GoKeepsTheChoiceForTheNextListAndCancelChangesNothing) {
    const std::string original = ReadFile(doc);
    ASSERT_EQ(Select("set 12=off; set 18=off; press Go; close").status, 0);
    const Outcome r = Select("show; press Cancel");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("was cancelled in its dialog"), std::string::npos) << r.err;
    EXPECT_EQ(ListRows(r.out), std::vector<std::string>{"a|b  (1)|c|D|p|f  (2)"});
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(ReadFile(doc), original);
}

} // namespace
