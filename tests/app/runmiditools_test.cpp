// muvora run by code for the two tools without a menu item: Midi (177) folds a bend and drops an
// event past its measure, checked by the dump before and after; Distribute Notes (178) only says
// that it is not there and fails; a cancel, in the progress or in the dialog, leaves the file as it was.
#include <fstream>
#include <string>

#include "childrun.h"

namespace {

struct RunMidiTools : ChildRun {
    // A bend of +5000 at the start of measure 1 and a centred bend past its end (EDU 5000).
    void SetUp() override {
        Start("miditools", "staff 1\nmeasure 1-2\nmusic 1 1\n C4:1 | D4:1\n");
        std::string text = ReadWholeFile(doc);
        const size_t at = text.find("\"records\": [\n");
        ASSERT_NE(at, std::string::npos);
        text.insert(at + 13, "  {\"tag\":\"dtME\",\"key\":{\"cmper1\":1,\"cmper2\":1,\"inci\":0},"
                             "\"fields\":{\"edu\":0,\"status\":224,\"data1\":8,\"data2\":103}},\n"
                             "  {\"tag\":\"dtME\",\"key\":{\"cmper1\":1,\"cmper2\":1,\"inci\":1},"
                             "\"fields\":{\"edu\":5000,\"status\":224,\"data1\":0,\"data2\":64}},\n");
        std::ofstream(doc) << text;
    }
    std::string Events(const std::filesystem::path& p) {
        return Output("dump " + p.string() + " --tag dtME");
    }
    std::string Score(const std::filesystem::path& p) { return Output("dump " + p.string() + " --score"); }
};

TEST_F(RunMidiTools, MidiByItsCodeFoldsTheBendAndDropsTheEventPastTheMeasure) {
    ASSERT_EQ(Events(doc), "dtME {cmper1=1 cmper2=1 inci=0} 10 edu=0 status=224 data1=8 data2=103\n"
                           "dtME {cmper1=1 cmper2=1 inci=1} 10 edu=5000 status=224 data1=0 data2=64\n");
    std::string err;
    ASSERT_EQ(Muvora("run " + doc.string() + " 177 --select all --set 3=4096 --set 4=1 -o " + out.string(),
                     nullptr, &err),
              0)
        << err;
    EXPECT_NE(err.find("undo edit: MV Midi"), std::string::npos) << err;
    EXPECT_NE(err.find("Bends that were changed with modulo: 1"), std::string::npos) << err;
    EXPECT_NE(err.find("Bends that were deleted: 1"), std::string::npos) << err;
    // +5000 mod 4096 = +904, stored as 9096
    EXPECT_EQ(Events(out), "dtME {cmper1=1 cmper2=1 inci=0} 10 edu=0 status=224 data1=8 data2=71\n");
    // The music stays; the score text carries the events as record lines.
    std::string score = Score(doc);
    score.erase(score.find("record dtME"));
    EXPECT_EQ(Score(out), score + "record dtME 1/1/0 00000000e00008004700\n");
}

TEST_F(RunMidiTools, MidiThroughItsDialogAndCancelled) {
    const std::string original = ReadWholeFile(doc);
    std::string err;
    ASSERT_EQ(Muvora("run " + doc.string() + " 177 --select all --dialog \"set 14=4096; press Go\" -o " +
                         out.string(),
                     nullptr, &err),
              0)
        << err;
    EXPECT_NE(Events(out).find("data1=8 data2=71"), std::string::npos) << Events(out);

    struct Case {
        const char* name;
        const char* args;
    } cases[] = {
        {"in the progress", " --set 3=4096 --set 4=1 --cancel-at 1"},
        {"in the dialog", " --dialog \"set 14=4096; press Cancel\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Muvora("run " + doc.string() + " 177 --select all" + c.args), 1);
        EXPECT_EQ(ReadWholeFile(doc), original);
    }
}

TEST_F(RunMidiTools, DistributeNotesOnlySaysItIsNotThereAndFails) {
    const std::string original = ReadWholeFile(doc);
    std::string err;
    EXPECT_EQ(Muvora("run " + doc.string() + " 178 --select all -o " + out.string(), nullptr, &err), 1)
        << err;
    EXPECT_NE(err.find("Note distribution not implemented on Mac yet"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(out));
    EXPECT_EQ(Muvora("run " + doc.string() + " 178 --select all", nullptr, &err), 1) << err;
    EXPECT_TRUE(ReadWholeFile(doc) == original);
}

} // namespace
