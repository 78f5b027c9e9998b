// Transfer end to end: Copy reads a selection's layout data into the kernel, Go (Paste) writes them
// at another selection's start, through one muvora run of the modeless dialog.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <string>

#include "runfixture.h"

namespace {

// Measure 2 has a chart, its own width, spacing mode 2 and barline bits; measures 1 and 2 are each
// a locked group.
constexpr const char* kScore = "staff 1\nmeasure 1-12\nmeasure 2 width 500 spacing 2 flags2 0x20\n"
                               "chart 2 width 500 0@20 1024@150 2048@300\nlock 1 end 2\nlock 2 end 3\n"
                               "expression 1 \"dolce\"\nassign 9 1 1\n";

// Page texts on page 1 of the document, which no score text can say: each a text block (numbered
// from 11, clear of the expressions') with its raw text and the page's record of it.
void AddPageTexts(const std::filesystem::path& doc, std::initializer_list<const char*> texts) {
    std::ifstream in(doc);
    std::string header, rest;
    std::getline(in, header);
    std::string records;
    int inci = 0;
    for (const char* text : texts) {
        const std::string block = std::to_string(11 + inci);
        char hex[16];
        std::string utf16;
        for (const char* c = text; *c; ++c) {
            std::snprintf(hex, sizeof hex, "%02x00", unsigned(static_cast<unsigned char>(*c)));
            utf16 += hex;
        }
        std::snprintf(hex, sizeof hex, "%02x00", unsigned(11 + inci));
        records += "  {\"tag\":\"SOTX\",\"key\":{\"cmper\":" + block +
                   ",\"inci\":0},\"fields\":{\"rawText\":" + block +
                   ",\"byte14\":0,\"byte15\":0,\"textType\":25196}},\n" +
                   "  {\"tag\":\"txbl\",\"key\":{\"cmper\":" + block + ",\"inci\":0},\"bytes\":\"" + utf16 +
                   "0000\"},\n" +
                   "  {\"tag\":\"O\\\\x02pT\",\"key\":{\"cmper\":1,\"inci\":" + std::to_string(inci) +
                   "},\"bytes\":\"" + hex + std::string(44, '0') + "\"},\n";
        ++inci;
    }
    for (std::string line; std::getline(in, line);)
        rest += line + "\n";
    in.close();
    std::ofstream(doc) << header << "\n" << records << rest;
}

struct Transfer : CommandRun {
    void SetUp() override {
        Make("transfer", kScore);
        setenv("MUVORA_PREFS_DIR", (dir / "prefs").c_str(), 1);
    }
    void TearDown() override {
        unsetenv("MUVORA_PREFS_DIR");
        CommandRun::TearDown();
    }
    Outcome Run(const std::string& script) {
        std::filesystem::remove(out);
        return Muvora("run " + doc.string() + " Transfer... --dialog \"press Defaults; tab 'Layout'; " +
                      script + "\" -o " + out.string());
    }
    // The texts of the document's raw text blocks in their order, one a line (ASCII only).
    std::string PageTexts(const std::filesystem::path& p) {
        std::istringstream lines(Muvora("dump " + p.string() + " --tag txbl").out);
        std::string texts;
        for (std::string line; std::getline(lines, line);) {
            const size_t at = line.find("bytes=");
            if (at == std::string::npos) continue;
            for (size_t i = at + 6; i + 4 <= line.size(); i += 4) {
                const int c = std::stoi(line.substr(i, 2), nullptr, 16);
                if (c == 0) break;
                texts += char(c);
            }
            texts += "\n";
        }
        return texts;
    }
};

TEST_F(Transfer, LayoutDataLandAtThePasteSelectionsStart) {
    const std::string chart = "width 500\n  0@20 1024@150 2048@300\n";
    struct Case {
        const char* script;
        std::string measure11, charts, locks;
    } cases[] = {
        // Charts with width and spacing mode only (no option 8): the barline bits stay the target's.
        {"check 27=on; region 1-2; press Copy; region 10-12; press Paste; close",
         "measure 11 time 4/4 key C width 500 spacing 2\n", "chart 2 " + chart + "chart 11 " + chart, ""},
        // Option 8 without 7: the whole specification, no chart.
        {"check 30=on; region 1-2; press Copy; region 10-12; press Paste; close",
         "measure 11 time 4/4 key C width 500 spacing 2 flags2 0x20\n", "chart 2 " + chart, ""},
        // Locked groups move with the selection, their ends too.
        {"check 33=on; region 1-2; press Copy; region 10-12; press Paste; close", "", "chart 2 " + chart,
         "lock 10 end 11\nlock 11 end 12\n"},
    };
    for (const Case& c : cases) {
        Outcome r = Run(c.script);
        ASSERT_EQ(r.status, 0) << c.script << "\n" << r.err;
        EXPECT_NE((r.out + r.err).find("You may have to switch to scroll view"), std::string::npos);
        const std::string measures = Lines(out, {"measure 11 "});
        EXPECT_EQ(measures, c.measure11) << c.script;
        std::string charts;
        std::istringstream lines(Muvora("dump " + out.string() + " --score").out);
        bool inChart = false;
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("chart ", 0) == 0)
                inChart = true;
            else if (line.rfind("  ", 0) != 0)
                inChart = false;
            if (inChart) charts += line + "\n";
        }
        EXPECT_EQ(charts, c.charts) << c.script;
        EXPECT_EQ(Lines(out, {"lock"}), Lines(doc, {"lock"}) + c.locks) << c.script;
    }
}

TEST_F(Transfer, WhatThePasteSelectionCannotHoldIsLeftOutAndCounted) {
    // Pasted at measure 12: the second measure's chart, specification and group would lie past the end.
    Outcome r = Run("check 27=on; check 33=on; region 1-2; press Copy; region 12-12; press Paste; close");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE((r.out + r.err).find("3 items were not transferred"), std::string::npos) << r.out << r.err;
    // The first group now locks measure 12, the last system.
    EXPECT_EQ(Lines(out, {"system 4"}), "system 4 measures 12-12 margins 0 0 staves 1 locked\n");
    EXPECT_EQ(Lines(out, {"lock"}), Lines(doc, {"lock"}));
    EXPECT_EQ(Lines(out, {"chart"}), "chart 2 width 500\n");
}

TEST_F(Transfer, CopyAloneAPasteWithoutCopyOrACancelChangeNothing) {
    const std::string original = ReadFile(doc);
    const char* scripts[] = {
        "check 27=on; region 1-2; press Copy; close",
        "check 27=on; check 33=on; region 10-12; press Paste; close",
        "tab 'Objects'; check 9=on; check 12=on; region 1-12; press Paste; close",
        "check 27=on; press Cancel",
    };
    for (const char* script : scripts) {
        Outcome r = Muvora("run " + doc.string() + " Transfer... --dialog \"press Defaults; tab 'Layout'; " +
                           script + "\"");
        EXPECT_EQ(ReadFile(doc), original) << script << "\n" << r.out << r.err;
    }
}

TEST_F(Transfer, CopyInTheSourceAndPasteInTheTargetOfOneRun) {
    const std::filesystem::path source = dir / "source.json", target = dir / "target.json";
    std::filesystem::copy_file(doc, source);
    std::ofstream(dir / "target.txt") << "staff 1\nmeasure 1-12\n";
    ASSERT_EQ(Muvora("new " + target.string() + " --force --from " + (dir / "target.txt").string()).status,
              0);
    const std::string sourceBefore = ReadFile(source);
    Outcome r =
        Muvora("run " + target.string() + " Transfer... --from " + source.string() +
               " --dialog \"tab 'Layout'; check 27=on; region 1-2; press Copy; front; region 10-12; press "
               "Paste; close\"");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Lines(target, {"chart", "measure 11"}),
              "measure 11 time 4/4 key C width 500 spacing 2\nchart 11 width 500\n");
    EXPECT_EQ(ReadFile(source), sourceBefore);
    const std::string targetBefore = ReadFile(target);

    // A source that is not there, not a document, or a script that never goes to the target.
    std::ofstream(dir / "junk.json") << "staff 1\n";
    struct Case {
        std::string from, script, message;
    } refusals[] = {
        {(dir / "missing.json").string(), "press Paste", "--from: cannot open"},
        {(dir / "junk.json").string(), "press Paste", "--from: "},
        {source.string(), "tab 'Layout'; check 27=on; region 1-2; press Copy; close",
         "cancelled in its dialog"},
        {source.string(), "tab 'Layout'; check 27=on; region 1-2; press Copy; press Paste; close",
         "never brought"},
        {source.string(), "front; front; press Paste", "a second time"},
    };
    for (const Case& c : refusals) {
        r = Muvora("run " + target.string() + " Transfer... --from " + c.from + " --dialog \"" + c.script +
                   "\"");
        EXPECT_EQ(r.status, 1) << c.script;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(ReadFile(target), targetBefore) << c.script;
        EXPECT_EQ(ReadFile(source), sourceBefore) << c.script;
    }
}

// Expressions and their metatools between two documents: definitions are matched by text, a
// missing one is made; a metatool whose text the target lacks is not transferred. Page texts go
// when they hold one of the listed words, whatever the case.
TEST_F(Transfer, ExpressionsAndTheirMetatoolsGoByTheirTexts) {
    const std::filesystem::path source = dir / "source.json", target = dir / "target.json";
    std::ofstream(dir / "source.txt") << "staff 1\nstaff 2\nmeasure 1-4\nexpression 1 \"dolce\" shortcut 3\n"
                                         "expression 2 \"cresc.\" shortcut 4\nassign 1 1 1\n"
                                         "assign 2 2 2 at 512 offset 24\nassign 4 1 2\n";
    std::ofstream(dir / "target.txt") << "staff 1\nstaff 2\nmeasure 1-4\nexpression 1 \"cresc.\"\n"
                                         "expression 2 \"rit.\"\nassign 3 1 2\n";
    ASSERT_EQ(Muvora("new " + source.string() + " --force --from " + (dir / "source.txt").string()).status,
              0);
    ASSERT_EQ(Muvora("new " + target.string() + " --force --from " + (dir / "target.txt").string()).status,
              0);
    AddPageTexts(source, {"INTRO", "Intro", "coda", "Outro"});
    ASSERT_EQ(PageTexts(source), "INTRO\nIntro\ncoda\nOutro\n");
    ASSERT_EQ(PageTexts(target), "");
    const std::string sourceBefore = ReadFile(source), targetBefore = ReadFile(target);
    const std::string targetExpressions = "expression 1 \"cresc.\"\nexpression 2 \"rit.\"\n",
                      targetAssignments = "assign 3 1 2\n";
    struct Case {
        const char *copy, *paste, *alert;
        std::string expressions, assignments;
        std::string pageTexts = {};
    } cases[] = {
        // The selection's expressions land from measure 2; the target's own there are cleared.
        {"tab 'Objects'; check 9=on; region 1-2", "region 2-4", "",
         "expression 1 \"cresc.\"\nexpression 2 \"rit.\"\nexpression 3 \"dolce\"\n",
         "assign 2 1 3\nassign 3 2 1 at 512 offset 24\n"},
        // Copied from 1-4 and pasted at 3: measure 4's would land on 6, past the end.
        {"tab 'Objects'; check 9=on; region 1-4", "region 3-4", "1 items were not transferred",
         "expression 1 \"cresc.\"\nexpression 2 \"rit.\"\nexpression 3 \"dolce\"\n",
         "assign 3 1 3\nassign 4 2 1 at 512 offset 24\n"},
        // Only "cresc." is in the target; its key follows it.
        {"tab 'Metatools'; check 69=on; region 1-2", "region 2-4", "Transferred 1 expression metatools.",
         "expression 1 \"cresc.\" shortcut 4\nexpression 2 \"rit.\"\n", "assign 3 1 2\n"},
        // Page texts (option 5) holding a word of option 6's list; an empty list keeps them all.
        {"tab 'Objects'; check 21=on; set 23='intro, Coda'; region 1-2", "region 2-4", "", targetExpressions,
         targetAssignments, "INTRO\nIntro\ncoda\n"},
        {"tab 'Objects'; check 21=on; region 1-2", "region 2-4", "", targetExpressions, targetAssignments,
         "INTRO\nIntro\ncoda\nOutro\n"},
    };
    for (const Case& c : cases) {
        std::filesystem::copy_file(dir / "target.json", dir / "t.json",
                                   std::filesystem::copy_options::overwrite_existing);
        const std::filesystem::path t = dir / "t.json";
        Outcome r = Muvora("run " + t.string() + " Transfer... --from " + source.string() +
                           " --dialog \"press Defaults; " + c.copy + "; press Copy; front; " + c.paste +
                           "; press Paste; close\"");
        ASSERT_EQ(r.status, 0) << c.copy << "\n" << r.err;
        EXPECT_NE((r.out + r.err).find(c.alert), std::string::npos) << c.copy << "\n" << r.out << r.err;
        EXPECT_EQ(Lines(t, {"expression "}), c.expressions) << c.copy;
        EXPECT_EQ(Lines(t, {"assign "}), c.assignments) << c.copy;
        EXPECT_EQ(PageTexts(t), c.pageTexts) << c.copy;
        EXPECT_EQ(ReadFile(source), sourceBefore);
    }
    EXPECT_EQ(ReadFile(target), targetBefore);
}

// An expression on every staff reaches the target as one on each pasted staff, each the staff's own
// (not a staff list named by the staff's number); an expression of one staff follows its staff.
TEST_F(Transfer, AnExpressionOnEveryStaffLandsOnEachPastedStaff) {
    std::ofstream(dir / "shared.txt") << "staff 1\nstaff 2\nstaff 3\nmeasure 1-4\nexpression 1 \"ff\"\n"
                                         "expression 2 \"p\"\nassign 1 0 1 at 512\nassign 2 2 2\n";
    ASSERT_EQ(Muvora("new " + doc.string() + " --force --from " + (dir / "shared.txt").string()).status, 0);
    const std::string kept = "assign 1 0 1 at 512\nassign 2 2 2\n";
    struct Case {
        const char *copy, *paste;
        std::string pasted;
    } const cases[] = {
        {"region 1-2", "region 3-4",
         "assign 3 1 1 at 512\nassign 3 2 1 at 512\nassign 3 3 1 at 512\nassign 4 2 2\n"},
        // Staves 2 and 3 pasted onto staves 1 and 2.
        {"region 1-2 2-3", "region 3-4 1-2", "assign 3 1 1 at 512\nassign 3 2 1 at 512\nassign 4 1 2\n"},
    };
    for (const Case& c : cases) {
        Outcome r = Muvora("run " + doc.string() + " Transfer... --from " + doc.string() +
                           " --dialog \"press Defaults; tab 'Objects'; check 9=on; " + c.copy +
                           "; press Copy; front; " + c.paste + "; press Paste; close\" -o " + out.string());
        ASSERT_EQ(r.status, 0) << c.copy << "\n" << r.err;
        EXPECT_EQ(Lines(out, {"assign "}), kept + c.pasted) << c.copy;
    }
}

} // namespace
