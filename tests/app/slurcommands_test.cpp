// Modify Slurs end to end: through muvora run on a small score with slurs and an articulation, the
// slur lines before and after, one undo step, and a cancel or a bad option that changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "runfixture.h"

namespace {

// Slur 1 over G5 A5 with a staccato above G5; slur 2 over three measures; slur 3 attached to the
// measure, from its start to its half.
constexpr const char* kScore = "staff 1\n"
                               "measure 1-3\n"
                               "music 1 1\n"
                               "  G5:4,id=1,f=0x200000 A5:4,id=2 B5:4,id=3 C6:4,id=4 |\n"
                               "  G5:4,id=5 A5:4,id=6 G5:2,id=7 | C5:1,id=8\n"
                               "slur 1 1 1/1/1 1/1/2 notes c1=20,10,-20,10,16896 c=20,10,-20,10,16896\n"
                               "slur 2 1 1/1/3 1/3/8 notes c1=20,10,-20,10,16896 c=20,10,-20,10,16896\n"
                               "slur 3 15 1/2/0 1/2/2048\n"
                               "articulation 1 46 font=6144 flags=0x0002 above=12\n"
                               "articulate 1 1\n";

struct SlurCommands : CommandRun {
    void SetUp() override { Make("slurs", kScore); }
    std::string Slurs(const std::filesystem::path& p) { return Lines(p, {"slur", "articulate"}); }
};

// The tool's own loads come last: with any one of them not given, the run fails and leaves the
// document, or it takes the record another way and attaches the measure-attached slur all the same;
// never does it say it ran while passing over that slur.
TEST_F(SlurCommands, ALoadTheHostDoesNotGiveNeverPassesOverTheSlurToAttach) {
    const std::string run = "run " + doc.string() + " 175 --select 1:1-3 --set 1=1 -o " + out.string();
    const Outcome plain = Muvora(run + " --audit");
    ASSERT_EQ(plain.status, 0) << plain.err;
    const size_t at = plain.err.find("kit calls: ");
    ASSERT_NE(at, std::string::npos) << plain.err;
    const int loads = std::stoi(plain.err.substr(at + 11));
    const std::string attached = "slur 3 15 1/2/5 1/2/7 notes";
    ASSERT_NE(Slurs(out).find(attached), std::string::npos) << Slurs(out);
    for (int n = std::max(1, loads - 40); n <= loads; ++n) {
        std::filesystem::remove(out);
        const Outcome r = Muvora(run + " --refuse load:" + std::to_string(n));
        if (r.status == 0) {
            EXPECT_NE(Slurs(out).find(attached), std::string::npos) << "load " << n << "\n" << r.err;
        } else {
            EXPECT_EQ(r.status, 1) << "load " << n << "\n" << r.err;
            EXPECT_FALSE(std::filesystem::exists(out)) << "load " << n;
        }
    }
}

TEST_F(SlurCommands, ModifySlursChangesWhatItsOptionsAskAsOneStep) {
    struct Case {
        const char* options;
        const char* slurs;
    } cases[] = {
        // Raised once each, the three-measure slur too; the measure-attached one attached to notes.
        {"--set 1=1 --set 8=30", "slur 1 1 1/1/1 1/1/2 notes c1=20,40,-20,40,16896 c=20,40,-20,40,16896\n"
                                 "slur 2 1 1/1/3 1/3/8 notes c1=20,40,-20,40,16896 c=20,40,-20,40,16896\n"
                                 "slur 3 15 1/2/5 1/2/7 notes flags=0x20000001 c1=0,30,0,30,0 c=0,30,0,30,0\n"
                                 "articulate 1 1\n"},
        // Clear of the staccato: its top 24 + 12 + 1, and 15 more.
        {"--set 10=1",
         "slur 1 1 1/1/1 1/1/2 notes start=0,28,16897 c1=20,10,-20,10,16896 c=20,10,-20,10,16896\n"
         "slur 2 1 1/1/3 1/3/8 notes c1=20,10,-20,10,16896 c=20,10,-20,10,16896\n"
         "slur 3 15 1/2/0 1/2/2048\n"
         "articulate 1 1\n"},
        // Above the tip instead: the staccato moves.
        {"--set 10=1 --set 18=1", "slur 1 1 1/1/1 1/1/2 notes c1=20,10,-20,10,16896 c=20,10,-20,10,16896\n"
                                  "slur 2 1 1/1/3 1/3/8 notes c1=20,10,-20,10,16896 c=20,10,-20,10,16896\n"
                                  "slur 3 15 1/2/0 1/2/2048\n"
                                  "articulate 1 1 y=14\n"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(out);
        const Outcome r =
            Muvora("run " + doc.string() + " 175 --select 1:1-3 " + c.options + " -o " + out.string());
        ASSERT_EQ(r.status, 0) << c.options << "\n" << r.err;
        EXPECT_EQ(Slurs(out), c.slurs) << c.options;
        EXPECT_NE(r.err.find("undo edit: MV Modify Slurs\n"), std::string::npos) << r.err;
        EXPECT_EQ(r.err.find("undo edit:"), r.err.rfind("undo edit:")) << "one step\n" << r.err;
    }
}

// Contours from the distances between the notes: measure 1 is spaced without a beat chart (mode 0)
// though an old chart is still stored, so its width counts; measure 2's chart is automatic with
// stale manual positions, so the host's spacing counts. The document's contour table: spans
// 50/150/600, insets 10/30/50, heights 20/40/60.
struct SlurContours : CommandRun {
    void SetUp() override {
        Make("slurcharts", "staff 1\nmeasure 1 width 200\nmeasure 2 width 300 spacing 2\n"
                           "chart 1 width 600 0@20 1024@300 2048@400 3072@500\n"
                           "chart 2 width 60 auto 264 0@20/24 1024@30/84 2048@40/144 3072@50/204\n"
                           "music 1 1\n  G4:4,id=1 A4:4,id=2 B4:4,id=3 C5:4,id=4 |\n"
                           "  G4:4,id=5 A4:4,id=6 B4:4,id=7 C5:4,id=8\n"
                           "slur 1 15 1/1/1 1/1/3 notes\nslur 2 15 1/2/5 1/2/7 notes\n");
        std::string json = ReadFile(doc);
        const std::string head = "\"records\": [\n";
        json.insert(json.find(head) + head.size(),
                    "  {\"tag\":\"O\\\\x0252\",\"key\":{\"cmper\":65534,\"inci\":0},"
                    "\"bytes\":\"32000a00140096001e002800580232003c00000000000000\"},\n");
        std::ofstream(doc) << json;
    }
};

TEST_F(SlurContours, RecalculatedFromTheWidthOrTheBeatChartTheSpacingUses) {
    const Outcome r =
        Muvora("run " + doc.string() + " 175 --select 1:1-2 --set 3=1 --set 5=0 -o " + out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    // 100 EVPU, half the width of measure 1; 120 between the automatic positions 24 and 144 of measure 2.
    EXPECT_EQ(
        Lines(out, {"slur"}),
        "slur 1 15 1/1/1 1/1/3 notes c1=20,30,-20,30,16896 c2=20,30,-20,30,16896 c=20,30,-20,30,16896\n"
        "slur 2 15 1/2/5 1/2/7 notes c1=24,34,-24,34,16896 c2=24,34,-24,34,16896 c=24,34,-24,34,16896\n");
}

// A height factor that would carry the table's highest contour (4000 EVPU here) past the control
// points' 16-bit offsets is refused, naming the factor, before any slur changes.
TEST_F(SlurContours, AHeightFactorPastTheOffsetsRangeIsRefused) {
    std::string json = ReadFile(doc);
    const std::string heights = "3c00000000000000\"";
    ASSERT_NE(json.find(heights), std::string::npos);
    json.replace(json.find(heights), heights.size(), "a00f000000000000\"");
    std::ofstream(doc) << json;
    const std::string original = ReadFile(doc);
    Outcome r = Muvora("run " + doc.string() + " 175 --select 1:1-2 --set 3=1 --set 5=0 --set 7=1000");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.err.find("The slur height factor 1000 would make the document's contour height 4000 EVPU "
                         "40000 EVPU, past the largest offset 32767. Nothing was changed."),
              std::string::npos)
        << r.err;
    EXPECT_TRUE(ReadFile(doc) == original);
    r = Muvora("run " + doc.string() + " 175 --select 1:1-2 --set 3=1 --set 5=0 --set 7=800 -o " +
               out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(Lines(out, {"slur"}).find("slur 1 15 1/1/1 1/1/3 notes c1=20,240,-20,240,16896"),
              std::string::npos)
        << Lines(out, {"slur"});
}

TEST_F(SlurCommands, CancelAndBadOptionsLeaveTheDocumentUnchanged) {
    const std::string original = ReadFile(doc);
    struct Case {
        const char* options;
        const char* said;
    } cases[] = {
        {"--set 8=30 --cancel-at 2", "was cancelled at progress call 2"},
        {"--set 8=3000", "takes a whole number from -1000 to 1000"},
        {"--set 6=-1", "takes a whole number from 0 to 1000"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(out);
        const Outcome r =
            Muvora("run " + doc.string() + " 175 --select 1:1-3 " + c.options + " -o " + out.string());
        EXPECT_NE(r.status, 0) << c.options;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << c.options << "\n" << r.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.options;
        EXPECT_TRUE(ReadFile(doc) == original) << c.options;
    }
}

// The lists of articulation numbers are read as whole numbers wherever they stand in the text,
// with words, brackets or other signs around them: the staccato (definition 1) is given type 1 or 2
// by the lists alone once automatic recognition is off, ignored, moved above the tip, or its
// handle corrected. A number joined to a sign or another number is no match.
TEST_F(SlurCommands, ListsOfArticulationsAreReadAsWholeNumbersAmongOtherText) {
    const std::string unmoved = "slur 1 1 1/1/1 1/1/2 notes c1=20,10,-20,10,16896 c=20,10,-20,10,16896\n"
                                "articulate 1 1\n";
    struct Case {
        const char* options;
        const char* slur; // slur 1 and the staccato after the run
    } cases[] = {
        // Raised by 10 and then clear of the staccato, type 1 by the list and by its character.
        {"--set 8=10 --set \"16=1, 2 (staccato)\"",
         "slur 1 1 1/1/1 1/1/2 notes start=0,28,16897 c1=20,20,-20,20,16896 c=20,20,-20,20,16896\n"
         "articulate 1 1\n"},
        {"--set 14=0 --set \"16=1, 2 (staccato)\"",
         "slur 1 1 1/1/1 1/1/2 notes start=0,27,16897 c1=20,10,-20,10,16896 c=20,10,-20,10,16896\n"
         "articulate 1 1\n"},
        {"--set 14=0 --set \"17=1 (staccato)\"",
         "slur 1 1 1/1/1 1/1/2 notes start=0,37,16897 c1=20,10,-20,10,16896 c=20,10,-20,10,16896\n"
         "articulate 1 1\n"},
        {"--set 14=0 --set \"16=1,x\"",
         "slur 1 1 1/1/1 1/1/2 notes start=0,27,16897 c1=20,10,-20,10,16896 c=20,10,-20,10,16896\n"
         "articulate 1 1\n"},
        {"--set 14=0 --set \"16=11, 12; 21 x1 1x 1-2\"", nullptr},
        {"--set \"15=3; 1 (staccato)\"", nullptr},
        {"--set \"18=2, 1 (staccato)\"",
         "slur 1 1 1/1/1 1/1/2 notes c1=20,10,-20,10,16896 c=20,10,-20,10,16896\narticulate 1 1 y=14\n"},
        {"--set \"19=x 1\" --set 20=-5",
         "slur 1 1 1/1/1 1/1/2 notes start=0,22,16897 c1=20,10,-20,10,16896 c=20,10,-20,10,16896\n"
         "articulate 1 1\n"},
        {"--set \"19=4-5\" --set 20=-5",
         "slur 1 1 1/1/1 1/1/2 notes start=0,28,16897 c1=20,10,-20,10,16896 c=20,10,-20,10,16896\n"
         "articulate 1 1\n"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(out);
        const Outcome r = Muvora("run " + doc.string() + " 175 --select 1:1-2 --set 10=1 " + c.options +
                                 " -o " + out.string());
        ASSERT_EQ(r.status, 0) << c.options << "\n" << r.err;
        EXPECT_EQ(r.err.find("articulation numbers"), std::string::npos) << c.options << "\n" << r.err;
        EXPECT_EQ(Lines(out, {"slur 1 ", "articulate"}), c.slur ? c.slur : unmoved) << c.options;
    }
}

// Without the collision resolution nothing reads the lists of articulation numbers: a list with a
// word in it changes nothing in the run.
TEST_F(SlurCommands, ListsOfArticulationsMatterOnlyToTheCollisionResolution) {
    const std::filesystem::path plain = dir / "plain.json";
    Outcome r = Muvora("run " + doc.string() + " 175 --select 1:1-2 --set 8=10 -o " + plain.string());
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(Lines(plain, {"slur 1", "slur 2"}),
              "slur 1 1 1/1/1 1/1/2 notes c1=20,20,-20,20,16896 c=20,20,-20,20,16896\n"
              "slur 2 1 1/1/3 1/3/8 notes c1=20,20,-20,20,16896 c=20,20,-20,20,16896\n");
    r = Muvora("run " + doc.string() + " 175 --select 1:1-2 --set 8=10 --set \"16=1, 2 (staccato)\" -o " +
               out.string());
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Slurs(out), Slurs(plain));
}

// Slurs that only repeat ties become ties and go with their marks; an entry left without any
// shape loses the bit that says it has one, an entry that keeps a shape (the glissando, the slur
// over a chord whose other note is not tied) keeps it.
TEST_F(SlurCommands, SlursTurnedIntoTiesLeaveNoShapeMarkBehind) {
    struct Case {
        const char* score;
        const char* after; // the music, then the slur, shape and record lines
    } cases[] = {
        {"music 1 1\n C5:4 C5:4 E5:4 E5:4 | G5:2 G5:2\n",
         "music 1 1\n  C5~:4 ~C5:4 E5~:4 ~E5:4 |\n  G5~:2 ~G5:2\n"},
        {"music 1 1\n C5:4,id=1 C5:4,id=2,f2=0x20 E5:4,id=3,f2=0x20 E5:4,id=4 | G5:2,id=5 G5:2,id=6\n"
         "shape 10 11 1/1/2 1/1/3 notes\n",
         "music 1 1\n  C5~:4 ~C5:4,f2=0x20 E5~:4,f2=0x20 ~E5:4 |\n  G5~:2 ~G5:2\nshape 10 11 1/1/2 1/1/3 "
         "notes\n"},
        {"music 1 1\n C5+E5:4 C5:4 E5:4 E5:4 | G5:2 G5:2\n",
         "music 1 1\n  C5~+E5:4,f2=0x20 ~C5:4,f2=0x20 E5~:4 ~E5:4 |\n  G5~:2 ~G5:2\n"
         "slur 1 15 1/1/1 1/1/2 notes flags=0x20208201 c1=0,0,0,0,16896 c2=0,0,0,0,16896 c=0,0,0,0,16896\n"
         "record edEx 1/0 010000000000000000000000\nrecord edEx 2/0 010000000000000000000000\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        Make("slurties", std::string("staff 1\nmeasure 1-2\n") + c.score);
        Outcome r = Muvora("run " + doc.string() + " \"Create Slurs...\" --select all");
        ASSERT_EQ(r.status, 0) << r.err;
        r = Muvora("run " + doc.string() + " 175 --select 1:1-2 --set 21=on -o " + out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Section(out, "music 1 1\n") + Lines(out, {"slur", "shape", "record"}), c.after);
    }
}

// The slur over two C5s becomes a tie; the C5 it ended on still starts the slur to D5, with or
// without marks on its entries, and keeps the bit that says so: Playback then does not shorten it.
TEST_F(SlurCommands, AnEntryStillStartingASlurKeepsItsShapeMark) {
    const char* marks =
        "record edEx 1/0 010000000000000000000000\nrecord edEx 2/0 010000000000000000000000\n"
        "record edEx 2/1 020000000000000000000000\nrecord edEx 3/0 020000000000000000000000\n";
    for (const char* records : {"", marks}) {
        SCOPED_TRACE(records);
        Make("slurmark",
             std::string("staff 1\nmeasure 1\nmusic 1 1\n C5:4,f2=0x20 C5:4,f2=0x20 D5:4,f2=0x20 E5:4\n"
                         "slur 1 15 1/1/1 1/1/2 notes\nslur 2 15 1/1/2 1/1/3 notes\n") +
                 records);
        Outcome r = Muvora("run " + doc.string() + " \"Modify Slurs...\" --select all --set 21=on -o " +
                           out.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Section(out, "music 1 1\n") + Lines(out, {"slur"}),
                  "music 1 1\n  C5~:4 ~C5:4,f2=0x20 D5:4,f2=0x20 E5:4\nslur 2 15 1/1/2 1/1/3 notes\n");
        const std::filesystem::path played = dir / "played.json";
        r = Muvora("run " + out.string() + " Playback... --select all --set 27=on -o " + played.string());
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(Lines(played, {"playback"}), "playback 3 1 w4=-307\nplayback 4 1 w4=-307\n");
    }
}

TEST_F(SlurCommands, FineTuneSlursAnswersWithTheBetaAlertAndChangesNothing) {
    const std::string original = ReadFile(doc);
    const Outcome r = Muvora("run " + doc.string() + " 10 --select 1:1-3 -o " + out.string());
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find("This feature is not available in this beta version yet."), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find("undo edit:"), std::string::npos) << r.err;
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_TRUE(ReadFile(doc) == original);
}

} // namespace
