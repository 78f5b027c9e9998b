// The program never writes a document its own reader would refuse: a save that would is refused
// before the file is replaced, naming the record and the limit, and the file there stays whole.
#include "childrun.h"

namespace {

namespace fs = std::filesystem;
using UnreadableSaves = ChildRun;

// Records just over the largest a record may be, each from a score text: a staff name of 9,000,000
// characters (two bytes each) and a record line of one byte more than the limit. A save with
// --force, to a file or to standard output, writes nothing; one of exactly the limit saves and opens.
TEST_F(UnreadableSaves, ARecordOverTheLimitReplacesNothing) {
    Start("unreadable", "staff 1 name \"Flute\"\nmeasure 1\n");
    const std::string kept = ReadWholeFile(doc);
    const std::string limit = std::to_string(16 << 20);
    const struct {
        std::string score;
        std::string record, size; // how the message names the record, and its size
    } cases[] = {
        {"staff 1 name \"" + std::string(9000000, 'a') + "\"\nmeasure 1\n", "txbl {cmper=1 inci=0}",
         "18000000"},
        {"staff 1\nmeasure 1\nrecord txbl 1/0 " + std::string(2 * (16 << 20) + 2, '0') + "\n",
         "txbl {cmper=1 inci=0}", std::to_string((16 << 20) + 1)},
    };
    const fs::path score = dir / "over.txt";
    for (const auto& c : cases) {
        std::ofstream(score) << c.score;
        const std::vector<std::string> files = Names(); // no temporary file is left beside them
        const std::string fault = "the record " + c.record + " holds " + c.size +
                                  " bytes, more than a record may (" + limit + " bytes)";
        std::string out, err;
        EXPECT_EQ(Muvora("new " + doc.string() + " --force --from " + score.string(), &out, &err), 1);
        EXPECT_EQ(err, "muvora: cannot save " + doc.string() + ": " + fault + "\n");
        EXPECT_TRUE(ReadWholeFile(doc) == kept); // not printed: the text that replaced it is large
        EXPECT_EQ(Names(), files);
        EXPECT_EQ(Muvora("new - --from " + score.string(), &out, &err), 1);
        EXPECT_TRUE(out.empty()) << out.size() << " bytes on standard output";
        EXPECT_EQ(err, "muvora: cannot write the document: " + fault + "\n");
    }
    std::ofstream(score) << "staff 1\nmeasure 1\nrecord txbl 1/0 " << std::string(2 * (16 << 20), '0')
                         << "\n";
    std::string err;
    EXPECT_EQ(Muvora("new " + doc.string() + " --force --from " + score.string(), nullptr, &err), 0) << err;
    std::string dump;
    EXPECT_EQ(Muvora("dump " + doc.string() + " --tag txbl", &dump, &err), 0) << err;
    EXPECT_EQ(dump.rfind("txbl {cmper=1 inci=0} " + std::to_string(16 << 20) + " bytes=0000", 0), 0u)
        << dump.substr(0, 80);
}

// A member the format does not know would be lost by the next save: the document is refused by the
// member's name, as one inside a record is.
TEST_F(UnreadableSaves, AnUnknownMemberOfTheDocumentIsRefusedByName) {
    Start("unknown", "staff 1\nmeasure 1\n");
    std::string text = ReadWholeFile(doc);
    text.insert(text.find("\"format\""), "\"comment\": \"keep me\", ");
    std::ofstream(doc) << text;
    std::string err;
    EXPECT_EQ(Muvora("run " + doc.string() + " Accidentals --select all", nullptr, &err), 1);
    EXPECT_EQ(err, "muvora: " + doc.string() + ": /comment: unknown member\n");
    EXPECT_EQ(ReadWholeFile(doc), text);
}

} // namespace
