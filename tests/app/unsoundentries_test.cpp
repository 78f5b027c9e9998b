// muvora on a document whose JSON is sound but whose entry records are not: it is refused as it is
// opened, with the first fault named (record, key, what is wrong), exit 1, and nothing is written.
#include <string>

#include "childrun.h"

namespace {

struct UnsoundEntries : ChildRun {
    // Entries 1 and 2 in measure 1, entry 3 in measure 2.
    void SetUp() override { Start("unsound", "staff 1\nmeasure 1-2\nmusic 1 1\n C4:2 D4:2 | E4:1\n"); }
    // Replaces the first `was` after the first `after` in the document by `with`.
    void Damage(const std::string& after, const std::string& was, const std::string& with) {
        std::string text = ReadWholeFile(doc);
        const size_t from = text.find(after);
        ASSERT_NE(from, std::string::npos) << after;
        const size_t at = text.find(was, from + after.size());
        ASSERT_NE(at, std::string::npos) << was;
        text.replace(at, was.size(), with);
        std::ofstream(doc, std::ios::trunc) << text;
    }
};

TEST_F(UnsoundEntries, ADocumentWithUnsoundEntryRecordsIsRefusedByItsFirstFault) {
    const std::string cell2 = "staff 1 measure 2 layer 0";
    const std::string cell2Key = "dtGF {cmper1 1, cmper2 2, inci 0} (" + cell2 + ")";
    struct Case {
        const char* name;
        std::string after, was, with; // the damage
        std::string fault;
    } cases[] = {
        {"a chain out of order", R"({"entry":1,"inci":0},"bytes":")", "000000000000000002",
         "000000000000000003",
         "eteE {entry 1}: entry 1 chained out of order (previous 0, next 3; its cell gives 0 and 2)"},
        {"a record that names another cell", R"({"entry":3,"inci":0},"bytes":")",
         "0000000000000000000000000100020001", "0000000000000000000000000100010001",
         "eteE {entry 3}: entry 3 record names another cell (staff 1 measure 1 layer 0) than the " +
             cell2Key + " that holds it"},
        {"an entry in no cell", "", R"({"tag":"eteE",)",
         R"({"tag":"eteE","key":{"entry":9,"inci":0},"bytes":"00"},)"
         "\n  "
         R"({"tag":"eteE",)",
         "eteE {entry 9}: entry record 9 in no cell"},
        {"an entry without its record", "", R"({"entry":3,)", R"({"entry":4,)",
         cell2Key + ": entry 3 has no entry record"},
        {"a cell that is not whole", R"({"cmper1":1,"cmper2":2,"inci":0},"bytes":")", "\"", "00\"",
         cell2Key + ": cell record not whole (1 byte after its last whole entry)"},
    };
    const std::string sound = ReadWholeFile(doc);
    for (const Case& c : cases) {
        std::ofstream(doc, std::ios::trunc) << sound;
        Damage(c.after, c.was, c.with);
        const std::string damaged = ReadWholeFile(doc);
        std::string err;
        EXPECT_EQ(Muvora("run " + doc.string() + " \"Music/Respell Notes\" --select all -o " + out.string(),
                         nullptr, &err),
                  1)
            << c.name;
        EXPECT_EQ(err, "muvora: " + doc.string() + ": unsound entry records: " + c.fault + "\n") << c.name;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
        EXPECT_EQ(ReadWholeFile(doc), damaged) << c.name;
        EXPECT_EQ(Muvora("dump " + doc.string(), nullptr, &err), 1) << c.name;
        EXPECT_NE(err.find(c.fault), std::string::npos) << c.name << ": " << err;
    }
    // The sound document opens and runs.
    std::ofstream(doc, std::ios::trunc) << sound;
    std::string err;
    EXPECT_EQ(Muvora("run " + doc.string() + " \"Music/Respell Notes\" --select all -o " + out.string(),
                     nullptr, &err),
              0)
        << err;
}

} // namespace
