// Documents on disk: what is saved loads back byte for byte; bad files are refused with a place,
// leaving the open document and any existing file as they were.
#include "freshstore.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "doc/document.h"
#include "doc/dump.h"
#include "doc/newdocument.h"
#include "frames/framecell.h"
#include "store/tagregistry.h"

namespace {

namespace fs = std::filesystem;
using Documents = FreshStore;
using host::Bytes;

// A store with records of every key form, layouts with generated fields set, and raw records.
host::Store Sample() {
    host::Store s;
    host::NewDocument(s, 2, 3);
    Bytes spec(30, 0);
    for (size_t i = 0; i < spec.size(); ++i)
        spec[i] = uint8_t(0xF0 + i);
    s.Put(host::TAG_MEASURE_SPEC, {2, 0, 0}, spec); // every byte set, generated words too
    s.Put(host::TAG_TEXT_BLOCK, {1, 0, 0}, Bytes(50, 0x80));
    s.Put(MAKETAG('S', 'O', 'D', 'Y'), {65535, 0, 32767}, {1, 2, 3});
    s.Put(MAKETAG('S', 'D', 'C', 'h'), {7, 65535, 2}, {});
    s.Put(MAKETAG('E', '\x03', 'T', 'P'), {UINT32_MAX, 0, 1}, Bytes(30, 0xFF));
    s.Put(MAKETAG('p', 'f', 'd', 'f'), {4, 0, 0}, {0, 0, 0, 1});
    s.Put(MAKETAG('t', 'x', '\\', '"'), {3, 0, 0}, {'a', 0, 'b', 0}); // a tag that needs escapes
    // A cell of two entries, the second of the largest number, chained as a sound document holds
    // them; the entry records' other bytes set.
    EXENTRY entries[2] = {};
    entries[0].entryNumber = 70000;
    entries[1].entryNumber = UINT32_MAX;
    s.Put(host::frames::TAG_FRAME_CELL, {1, 1, 0}, host::frames::EncodeEntries(entries, 2));
    for (int i = 0; i < 2; ++i) {
        Bytes record(52, 7);
        const uint32_t prev = i == 1 ? entries[0].entryNumber : 0, next = i == 0 ? entries[1].entryNumber : 0;
        const uint16_t staff = 1, measure = 1, layer = 1;
        std::memcpy(record.data() + 4, &prev, 4);
        std::memcpy(record.data() + 8, &next, 4);
        std::memcpy(record.data() + 12, &staff, 2);
        std::memcpy(record.data() + 14, &measure, 2);
        std::memcpy(record.data() + 16, &layer, 2);
        s.Put(host::TAG_ENTRY, {entries[i].entryNumber, 0, 0}, record);
    }
    return s;
}

std::string TempDir() {
    fs::path dir = fs::temp_directory_path() / ("muvora-doc-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir.string();
}

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(Documents, WhatIsWrittenReadsBackByteForByte) {
    host::Store sample = Sample();
    std::string text = host::DocumentText(sample);
    host::Store back;
    std::string error;
    ASSERT_TRUE(host::ReadDocumentText(text, back, error)) << error;
    EXPECT_TRUE(back.SameRecords(sample));
    EXPECT_EQ(back.MeasureCount(), 3);
    EXPECT_EQ(host::DocumentText(back), text);
    EXPECT_EQ(host::DumpRecords(back), host::DumpRecords(sample));
}

TEST_F(Documents, SavedFilesOpenAsTheSameStore) {
    std::string path = TempDir() + "/round.json";
    host::TheStore() = Sample();
    std::string error;
    ASSERT_TRUE(host::SaveDocument(path, error)) << error;
    host::TheStore().Clear();
    ASSERT_TRUE(host::OpenDocument(path, error)) << error;
    EXPECT_TRUE(host::TheStore().SameRecords(Sample()));
    fs::remove_all(fs::path(path).parent_path());
}

// A save hands the text on a piece at a time: a document of several pieces is the whole text.
TEST_F(Documents, ASaveOfManyPiecesWritesTheWholeText) {
    std::string path = TempDir() + "/large.json";
    host::TheStore() = Sample();
    for (uint32_t id = 1; id <= 5; ++id)
        host::TheStore().Put(MAKETAG('p', 'f', 'b', 'g'), {id, 0, 0}, Bytes(300000, uint8_t(id)));
    const host::Store saved = host::TheStore();
    std::string error;
    ASSERT_TRUE(host::SaveDocument(path, error)) << error;
    EXPECT_EQ(Read(path), host::DocumentText(saved));
    host::TheStore().Clear();
    ASSERT_TRUE(host::OpenDocument(path, error)) << error;
    EXPECT_TRUE(host::TheStore().SameRecords(saved));
    fs::remove_all(fs::path(path).parent_path());
}

TEST_F(Documents, BadDocumentsAreRefusedWithTheirPlace) {
    std::string good = host::DocumentText(Sample());
    struct Case {
        std::string text;
        std::string where; // the message starts with it
    } cases[] = {
        {good.substr(0, good.size() / 2), "line "},
        {"", "line 1, column 1"},
        {"{\"muvora\": \"document\",\n \"format\": 1, \"records\": [}", "line 2, column 27"},
        {"[]", "/: "},
        {R"({"muvora": "document", "format": 1e4444, "records": []})", "not a document: "},
        {R"({"muvora": "doc", "format": 1, "records": []})", "/muvora: "},
        {R"({"muvora": "document", "format": 2, "records": []})", "/format: "},
        {R"({"muvora": "document", "format": 1, "records": {}})", "/records: "},
        {R"({"muvora": "document", "format": 1, "records": [{"tag": "SOM", "key": {}, "bytes": ""}]})",
         "/records/0/tag: "},
        {R"({"muvora": "document", "format": 1, "records": [{"tag": "otXX", "key": {"cmper": 70000, "inci": 0},
           "bytes": ""}]})",
         "/records/0/key/cmper: "},
        {R"({"muvora": "document", "format": 1, "records": [{"tag": "otXX", "key": {"cmper": 1}, "bytes": ""}]})",
         "/records/0/key: "},
        {R"({"muvora": "document", "format": 1, "records": [{"tag": "otXX", "key": {"cmper": 1, "inci": 0,
           "entry": 3}, "bytes": ""}]})",
         "/records/0/key/entry: "},
        {R"({"muvora": "document", "format": 1, "records": [{"tag": "otXX", "key": {"cmper": 1, "inci": 0},
           "bytes": "abc"}]})",
         "/records/0/bytes: "},
        {R"({"muvora": "document", "format": 1, "records": [{"tag": "SOMS", "key": {"cmper": 1, "inci": 0},
           "bytes": "00"}]})",
         "/records/0/bytes: "},
        {R"({"muvora": "document", "format": 1, "records": [{"tag": "SOMS", "key": {"cmper": 1, "inci": 0},
           "fields": {"beats": 70000}}]})",
         "/records/0/fields/beats: "},
        {R"({"muvora": "document", "format": 1, "records": [{"tag": "SOMS", "key": {"cmper": 1, "inci": 0},
           "fields": {"tempo": 1}}]})",
         "/records/0/fields/tempo: "},
        {R"({"muvora": "document", "format": 1, "records": [{"tag": "SOMS", "key": {"cmper": 2, "inci": 0},
           "fields": {}}]})",
         "/records: "},
        {R"({"muvora": "document", "format": 1, "records": [{"tag": "SOSC", "key": {}, "bytes": ""}]})",
         "/records/0/key: "},
        {R"({"muvora": "document", "format": 1, "records": [{"tag": "pfxx", "key": {"id": 1}, "bytes": ""},
           {"tag": "pfxx", "key": {"id": 1}, "bytes": "00"}]})",
         "/records/1/key: "},
        {R"({"muvora": "document", "format": 1, "records": [{"tag": "pfxx", "key": {"id": 1}, "bytes": "",
           "fields": {}}]})",
         "/records/0: "},
        {R"({"muvora": "document", "format": 1, "records": [{"tag": "pfxx", "key": {"id": 1}, "byte": ""}]})",
         "/records/0/byte: "},
        // The first record at fault is named, a repeated tag and key as any other fault; the
        // document's own members come first.
        {R"({"muvora": "document", "format": 1, "records": [{"tag": "pfxx", "key": {"id": 1}, "bytes": ""},
           {"tag": "pfxx", "key": {"id": 1}, "bytes": ""}, {"tag": "pfxx", "key": {"id": 2}, "byte": ""}]})",
         "/records/1/key: a second record with this tag and key"},
        {R"({"muvora": "document", "format": 1, "records": [{"tag": "pfxx", "key": {"id": 1}, "bytes": ""},
           {"tag": "pfxx", "key": {"id": 2}, "byte": ""}, {"tag": "pfxx", "key": {"id": 1}, "bytes": ""}]})",
         "/records/1/byte: unknown member"},
        {R"({"muvora": "document", "format": 1, "records": [{"tag": "SOMS", "key": {"cmper": 2, "inci": 0},
           "fields": {}}, {"tag": "pfxx", "key": {"id": 1}, "bytes": ""}, {"tag": "pfxx", "key": {"id": 1},
           "bytes": ""}]})",
         "/records/2/key: a second record"},
        {R"({"muvora": "doc", "format": 1, "records": [{"tag": "pfxx", "key": {"id": 1}, "bytes": ""},
           {"tag": "pfxx", "key": {"id": 1}, "bytes": ""}]})",
         "/muvora: "},
    };
    for (const Case& c : cases) {
        host::Store target = Sample();
        std::string error;
        EXPECT_FALSE(host::ReadDocumentText(c.text, target, error)) << c.text;
        EXPECT_EQ(error.rfind(c.where, 0), 0u) << error << "\n" << c.text;
        EXPECT_TRUE(target.SameRecords(Sample())) << c.text;
    }
}

// Texts the reader refuses with exactly this message, each leaving the store it was to fill as it was.
struct Refusal {
    std::string text;
    std::string error;
};
template <size_t N> void ExpectRefused(const Refusal (&cases)[N]) {
    for (const Refusal& c : cases) {
        host::Store target = Sample();
        std::string error;
        EXPECT_FALSE(host::ReadDocumentText(c.text, target, error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
        EXPECT_TRUE(target.SameRecords(Sample())) << c.text;
    }
}

// Each case's message is checked whole: the place is that of the second name or the bad value.
TEST_F(Documents, SecondMembersAndOverflowsAreRefusedAtTheirPlace) {
    const std::string head = R"({"muvora": "document", "format": 1, "records": [)";
    const Refusal cases[] = {
        {head + "], \"records\": []}", "line 1, column 52: a second member named \"records\""},
        {R"({"muvora": "document", "muvora": "document", "format": 1, "records": []})",
         "line 1, column 24: a second member named \"muvora\""},
        {head + R"({"tag": "pfxx", "tag": "pfxy", "key": {"id": 1}, "bytes": ""}]})",
         "line 1, column 65: a second member named \"tag\""},
        {head + R"({"tag": "pfxx", "key": {"id": 1, "id": 2}, "bytes": ""}]})",
         "line 1, column 82: a second member named \"id\""},
        {head + R"({"tag": "pfxx", "key": {"id": 1}, "bytes": "", "bytes": "00"}]})",
         "line 1, column 96: a second member named \"bytes\""},
        {head + "\n{\"tag\": \"SOMS\", \"key\": {\"cmper\": 1, \"inci\": 0},\n \"fields\": {\"beats\": 4, "
                "\"beats\": 5}}]}",
         "line 3, column 25: a second member named \"beats\""},
        {R"({"x": {"a": 1, "a": 1}, "muvora": "document", "format": 1, "records": []})",
         "line 1, column 16: a second member named \"a\""},
        {R"({"muvora": "document", "format": 1e400, "records": []})",
         "not a document: line 1, column 34: number overflow parsing '1e400'"},
        {"{\"x\": " + std::string(100000, '['), "line 1, column 70: nested deeper than 64 levels"},
    };
    ExpectRefused(cases);
}

// Members the format does not know, and values a record does not use, are read and checked as
// closely as the rest: a document loads only when the whole text is sound JSON.
TEST_F(Documents, EveryValueIsCheckedWhereverItStands) {
    const std::string head = R"({"muvora": "document", "format": 1, "records": [)";
    std::string many = R"({"x": {)"; // past the names an object keeps in a short list
    for (int i = 0; i < 20; ++i)
        many += "\"a" + std::to_string(i) + "\": 0, ";
    many += R"("a3": 1}, "muvora": "document", "format": 1, "records": []})";
    const Refusal cases[] = {
        {R"({"x": [tru], "muvora": "document", "format": 1, "records": []})",
         "line 1, column 8: not a JSON value: 'tru'"},
        {R"({"x": {"y": [1e400]}, "muvora": "document", "format": 1, "records": []})",
         "not a document: line 1, column 14: number overflow parsing '1e400'"},
        {head + R"({"tag": "SOMS", "key": {"cmper": 1, "inci": 0}, "fields": {"beats": 04}}]})",
         "line 1, column 117: not a JSON number: '04'"},
        {head + R"(], "x": ["a\qb"]})", "line 1, column 58: a string with a bad escape: '\"a\\qb\"'"},
        {head + R"(], "a": 1, "\u0061": 2})", "line 1, column 60: a second member named \"a\""},
        {many, "line 1, column 198: a second member named \"a3\""},
        {head + "]} x", "line 1, column 52: unexpected 'x' after the document"},
        {head + std::string("]}\0junk", 7), "line 1, column 51: unexpected '\\x00' after the document"},
        // Beyond 64 bits an integer is a number like 1.5: no field or key holds it.
        {head +
             R"({"tag": "SOMS", "key": {"cmper": 1, "inci": 0}, "fields": {"beats": 18446744073709551616}}]})",
         "/records/0/fields/beats: value does not fit the field"},
        {head + R"({"tag": "SOMS", "key": {"cmper": 1e0, "inci": 0}, "fields": {}}]})",
         "/records/0/key/cmper: expected an integer"},
    };
    ExpectRefused(cases);
}

// A record's members come in any order and its strings with any escapes: the store is the same.
TEST_F(Documents, MembersInAnyOrderAndEscapedTextsLoadTheSameRecords) {
    const std::string plain = R"({"muvora": "document", "format": 1, "records": [
        {"tag": "SOMS", "key": {"cmper": 1, "inci": 0}, "fields": {"width": 240, "beats": 4}},
        {"tag": "pfxx", "key": {"id": 7}, "bytes": "00ff"}]})";
    const std::string shuffled = R"({"records": [
        {"fields": {"beats": 4, "width": 240}, "key": {"inci": 0, "cmper": 1}, "tag": "SO\u004DS"},
        {"bytes": "\u0030\u0030ff", "key": {"\u0069d": 7}, "tag": "pfxx"}], "format": 1, "muvora": "docu\u006dent"})";
    host::Store a, b;
    std::string error;
    ASSERT_TRUE(host::ReadDocumentText(plain, a, error)) << error;
    ASSERT_TRUE(host::ReadDocumentText(shuffled, b, error)) << error;
    EXPECT_TRUE(a.SameRecords(b));
    EXPECT_EQ(host::DocumentText(a), host::DocumentText(b));
}

// A quote lost early pairs every later quote the wrong way, so the text looks like a string left
// open at its end: the refusal names the line where it went wrong.
TEST_F(Documents, AFileDamagedEarlyIsRefusedWhereItWentWrong) {
    const std::string records = "{\"muvora\": \"document\", \"format\": 1, \"records\": [\n"
                                "  {\"tag\": \"pfxx\", \"key\": {\"id\": 1}, \"bytes\": \"00\"},\n"
                                "  {\"tag\": \"pfxy\", \"key\": {\"id\": 1}, \"bytes\": \"00\"},\n"
                                "  {\"tag\": \"pfxz\", \"key\": {\"id\": 1}, \"bytes\": \"00\"}\n]}\n";
    struct Case {
        std::string lose; // the first place of this text loses its quote
        std::string error;
    } cases[] = {
        {"id\": 1}, \"bytes", "line 2, column 37: unexpected 'bytes\"'"},
        {"pfxy\"", "line 3, column 19: unexpected 'key\"'"},
        {"00\"}\n]", "line 4, column 50: a control character in a string: '\\x0A'"},
    };
    for (const Case& c : cases) {
        std::string text = records;
        size_t at = text.find(c.lose);
        ASSERT_NE(at, std::string::npos) << c.lose;
        text.erase(at + c.lose.find('"'), 1);
        host::Store target;
        std::string error;
        EXPECT_FALSE(host::ReadDocumentText(text, target, error)) << text;
        EXPECT_EQ(error, c.error) << text;
    }
}

// A binary file, or a text with bytes that are not UTF-8, is refused with those bytes shown as
// \xNN: the message never puts them on the terminal. A well-formed character shows as itself.
TEST_F(Documents, BytesThatAreNotPrintableAreShownAsEscapes) {
    const std::string head = R"({"muvora": "document", "format": 1, "records": [], "x": )";
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "line 1, column 1: not UTF-8: '\\x89'"},
        {"{\"muvora\": \x01\x02}", "line 1, column 12: unexpected '\\x01\\x02'"},
        {head + "\"caf\xC3\xA9 \xFF\"}", "line 1, column 64: not UTF-8: '\\xFF'"},
        {head + "\"a\x01z\"}", "line 1, column 59: a control character in a string: '\\x01'"},
        {head + "[1, \xC3\xA9]}", "line 1, column 61: unexpected '\xC3\xA9'"},
    };
    for (const Case& c : cases) {
        host::Store target;
        std::string error;
        EXPECT_FALSE(host::ReadDocumentText(c.text, target, error));
        EXPECT_EQ(error, c.error);
        EXPECT_TRUE(std::all_of(error.begin(), error.end(), [](char ch) {
            return static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F;
        })) << error;
    }
}

// A name or value a refusal quotes comes out as printable ASCII, whatever it holds and however it
// was written (raw or as a \u escape), and at most a few dozen bytes of it.
TEST_F(Documents, NamesInRefusalsAreShownAsEscapes) {
    const std::string head = R"({"muvora": "document", "format": 1, "records": [{"tag": "SOMS", )";
    const struct {
        std::string name; // as the text writes it
        std::string shown;
    } names[] = {
        {"\\u001b[31mred", "\\x1B[31mred"},
        {"\x7F"
         "del",
         "\\x7Fdel"},
        {"\xC2\x9B"
         "csi",
         "\\xC2\\x9Bcsi"},
        {"\\u009b\\u0000", "\\xC2\\x9B\\x00"},
        {std::string(1000, 'n'), std::string(40, 'n') + "..."},
    };
    const struct {
        std::string text; // NAME stands for the name
        std::string error;
    } places[] = {
        {R"("key": {"cmper": 1, "inci": 0}, "fields": {}, "NAME": 1}]})", "/records/0/NAME: unknown member"},
        {R"("key": {"cmper": 1, "inci": 0, "NAME": 1}, "fields": {}}]})",
         "/records/0/key/NAME: not a part of this tag's key"},
        {R"("key": {"cmper": 1, "inci": 0}, "fields": {"NAME": 1}}]})",
         "/records/0/fields/NAME: no such field"},
        {R"("key": {"cmper": 1, "inci": 0}, "fields": {"NAME": 1, "NAME": 2}}]})",
         "a second member named \"NAME\""},
    };
    for (const auto& place : places)
        for (const auto& name : names) {
            std::string text = head + place.text, expected = place.error;
            for (size_t at; (at = text.find("NAME")) != std::string::npos;)
                text.replace(at, 4, name.name);
            expected.replace(expected.find("NAME"), 4, name.shown);
            host::Store target;
            std::string error;
            EXPECT_FALSE(host::ReadDocumentText(text, target, error)) << text;
            EXPECT_NE(error.find(expected), std::string::npos) << error;
            EXPECT_TRUE(std::all_of(error.begin(), error.end(), [](char ch) {
                return ch >= 0x20 && ch < 0x7F;
            })) << error;
        }
    // A number of a million digits is quoted by its first few.
    std::string error;
    host::Store target;
    EXPECT_FALSE(host::ReadDocumentText("{\"x\": 1" + std::string(1000000, '0') +
                                            R"(, "muvora": "document", "format": 1, "records": []})",
                                        target, error));
    EXPECT_EQ(error, "not a document: line 1, column 7: number overflow parsing '1000000000000000'");
}

// A member the format does not know would be lost by the next save: the document's own are refused
// by name as a record's are, once the text is known to be sound JSON and a document of this format.
TEST_F(Documents, UnknownMembersOfTheDocumentAreRefusedByName) {
    const std::string records = R"("records": [{"tag": "pfxx", "key": {"id": 1}, "bytes": "00"}])";
    const Refusal cases[] = {
        {R"({"muvora": "document", "format": 1, "comment": "keep me", )" + records + "}",
         "/comment: unknown member"},
        {R"({"muvora": "document", "format": 1, )" + records + R"(, "z": {"y": [1, null]}, "a": 2})",
         "/z: unknown member"},
        {R"({"\u001b]0;x\u0007": 0, "muvora": "document", "format": 1, )" + records + "}",
         "/\\x1B]0;x\\x07: unknown member"},
        {R"({"comment": 1, "muvora": "document", "format": 2, )" + records + "}",
         "/format: unsupported format (expected 1)"},
        {R"({"comment": [tru], "muvora": "document", "format": 1, )" + records + "}",
         "line 1, column 14: not a JSON value: 'tru'"},
        // The records are looked at after: the first fault of the document itself comes first.
        {R"({"muvora": "document", "format": 1, "records": [{"tag": "pfxx", "x": 1}], "comment": 1})",
         "/comment: unknown member"},
    };
    ExpectRefused(cases);
}

// An object of many members is checked as a small one is: a repeated name found however it is
// written and wherever it stands, and a record's key or fields refused by their first fault, though
// the reader keeps only the first few thousand of them.
TEST_F(Documents, ObjectsOfManyMembersAreCheckedAsSmallOnes) {
    const std::string head = R"({"muvora": "document", "format": 1, "records": [)";
    auto members = [](const char* stem, int count) {
        std::string text;
        for (int i = 0; i < count; ++i)
            text += std::string(", \"") + stem + std::to_string(i) + "\": 0";
        return text;
    };
    std::string repeated = R"({"x": {"a": 0)" + members("m", 300000);
    const size_t column = repeated.size() + 3;
    repeated += R"(, "\u006d0": 1}, "muvora": "document", "format": 1, "records": []})";
    const Refusal cases[] = {
        {repeated, "line 1, column " + std::to_string(column) + ": a second member named \"m0\""},
        {head + R"({"tag": "SOMS", "key": {"cmper": 1, "inci": 0}, "fields": {"beats": 4)" +
             members("x", 100000) + "}}]}",
         "/records/0/fields/x0: no such field"},
        {head + R"({"tag": "SOMS", "key": {"cmper": 1, "inci": 0}, "fields": {"beats": 70000)" +
             members("x", 100000) + "}}]}",
         "/records/0/fields/beats: value does not fit the field"},
        {head + R"({"tag": "pfxx", "bytes": "", "key": {"id": 1)" + members("y", 100000) + "}}]}",
         "/records/0/key/y0: not a part of this tag's key"},
    };
    ExpectRefused(cases);
}

// A save writes nothing the reader would refuse: each record is held to the reader's limits before
// it is written, and the text to the document's size; a save that breaks one leaves the file and
// its folder as they were. A record of the largest size saves and opens.
TEST_F(Documents, ASaveIsHeldToWhatTheReaderTakes) {
    const std::string dir = TempDir(), path = dir + "/kept.json";
    host::TheStore() = Sample();
    std::string error;
    ASSERT_TRUE(host::SaveDocument(path, error)) << error;
    const std::string kept = Read(path);
    const EXTAG pfxx = MAKETAG('p', 'f', 'x', 'x'), otxx = MAKETAG('o', 't', 'X', 'X');
    const struct {
        EXTAG tag;
        host::RecordKey key;
        size_t size;
        std::string fault; // empty: the save is sound
    } cases[] = {
        {pfxx, {1, 0, 0}, host::kMaxRecordBytes, ""},
        {pfxx,
         {1, 0, 0},
         host::kMaxRecordBytes + 1,
         "the record pfxx {id=1} holds 16777217 bytes, more than a record may (16777216 bytes)"},
        {host::TAG_MEASURE_SPEC,
         {2, 0, 0},
         29,
         "the record SOMS {cmper=2 inci=0} holds 29 bytes; a record of this tag has 30"},
        {otxx,
         {70000, 0, 0},
         1,
         "the record otXX {cmper=70000 inci=0} has its cmper out of range (0 to 65535)"},
        {otxx, {1, 0, -1}, 1, "the record otXX {cmper=1 inci=-1} has its inci out of range (0 to 32767)"},
        {otxx, {1, 2, 0}, 1, "the record otXX {cmper=1 inci=0} has a key part this tag's key does not have"},
        {host::TAG_MEASURE_SPEC,
         {9, 0, 0},
         30,
         "measure specifications must be numbered 1, 2, ... without gaps"},
    };
    for (const auto& c : cases) {
        host::TheStore() = Sample();
        host::TheStore().Put(c.tag, c.key, Bytes(c.size, 0x5A));
        const host::Store saved = host::TheStore();
        std::string text, fault;
        EXPECT_EQ(host::ReadableDocumentText(saved, text, fault), c.fault.empty()) << c.fault;
        EXPECT_EQ(fault, c.fault);
        const bool ok = host::SaveDocument(path, error);
        EXPECT_EQ(ok, c.fault.empty()) << error;
        std::vector<std::string> files;
        for (const auto& e : fs::directory_iterator(dir))
            files.push_back(e.path().filename().string());
        EXPECT_EQ(files, std::vector<std::string>{"kept.json"}) << c.fault;
        if (ok) {
            host::TheStore().Clear();
            ASSERT_TRUE(host::OpenDocument(path, error)) << error;
            EXPECT_TRUE(host::TheStore().SameRecords(saved));
            host::TheStore() = Sample();
            ASSERT_TRUE(host::SaveDocument(path, error)) << error;
        } else {
            EXPECT_EQ(error, "cannot save " + path + ": " + c.fault);
            EXPECT_EQ(Read(path), kept) << c.fault;
        }
    }
    fs::remove_all(dir);
}

// The document's size is held to the limit before each piece is handed on: the piece that would
// pass it never is.
TEST_F(Documents, ATextOverTheDocumentLimitIsNotHandedOn) {
    host::Store store = Sample();
    for (uint32_t id = 1; id <= 5; ++id)
        store.Put(MAKETAG('p', 'f', 'b', 'g'), {id, 0, 0}, Bytes(300000, uint8_t(id)));
    const std::string whole = host::DocumentText(store);
    for (size_t limit : {whole.size(), whole.size() - 1, size_t(1) << 20, size_t(100)}) {
        std::string handed, fault;
        const bool ok = host::WriteDocumentText(
            store,
            [&](std::string_view piece) {
                handed += piece;
                return true;
            },
            &fault, limit);
        EXPECT_EQ(ok, limit == whole.size()) << limit;
        EXPECT_LE(handed.size(), limit);
        EXPECT_EQ(handed, whole.substr(0, handed.size()));
        EXPECT_EQ(fault, ok ? ""
                            : "the document would be larger than a document may be (" +
                                  std::to_string(limit) + " bytes)");
    }
}

// The names of one nesting level are checked for repeats at the cost of each object's own names: a
// large object before the records costs no more than one after them.
TEST_F(Documents, ALargeObjectBeforeTheRecordsCostsWhatItDoesAfterThem) {
    std::string big = R"("big": {)", records = R"("records": [)";
    for (int i = 0; i < 200000; ++i)
        big += (i ? ", \"m" : "\"m") + std::to_string(i) + "\": 0";
    big += "}";
    for (int i = 1; i <= 50000; ++i)
        records += std::string(i > 1 ? ", " : "") + R"({"tag": "pfxx", "key": {"id": )" + std::to_string(i) +
                   R"(}, "bytes": "00"})";
    records += "]";
    const std::string head = R"({"muvora": "document", "format": 1, )";
    const std::string before = head + big + ", " + records + "}", after = head + records + ", " + big + "}";
    auto seconds = [](const std::string& text) {
        double best = 1e9;
        for (int run = 0; run < 3; ++run) {
            host::Store store;
            std::string error;
            const auto start = std::chrono::steady_clock::now();
            // Not a member the format knows: refused by name, once the whole text has been read.
            EXPECT_FALSE(host::ReadDocumentText(text, store, error));
            EXPECT_EQ(error, "/big: unknown member");
            best = std::min(best,
                            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
        return best;
    };
    const double first = seconds(before), last = seconds(after);
    EXPECT_LT(first, 3 * last) << first << " s with the object before the records, " << last << " s after";
}

TEST_F(Documents, ValuesAndFilesOverTheLimitsAreRefusedBeforeTheyAreRead) {
    const std::string head =
        R"({"muvora": "document", "format": 1, "records": [{"tag": "pfxx", "key": {"id": 1}, "bytes": ")";
    std::string error;
    host::Store target;
    // The longest value is a record of the largest size as hex, however many spaces follow it; one
    // pair of digits more is too long.
    std::string longest =
        head + std::string(2 * host::kMaxRecordBytes, '0') + "\"" + std::string(100, ' ') + "}]}";
    EXPECT_TRUE(host::ReadDocumentText(longest, target, error)) << error;
    EXPECT_EQ(target.Find(MAKETAG('p', 'f', 'x', 'x'), {1, 0, 0})->size(), host::kMaxRecordBytes);
    for (const std::string& value : {"\"" + std::string(2 * host::kMaxRecordBytes + 2, '0') + "\"",
                                     std::string(2 * host::kMaxRecordBytes + 3, '1')}) {
        std::string over = head.substr(0, head.size() - 1) + value + "}]}";
        EXPECT_FALSE(host::ReadDocumentText(over, target, error));
        EXPECT_EQ(error.rfind("line 1, column 92: a value longer than a record may be", 0), 0u) << error;
    }

    // A file over the document limit is refused from its size alone (a sparse file, no disk used).
    std::string dir = TempDir();
    std::string path = dir + "/huge.json";
    std::ofstream(path) << "{";
    fs::resize_file(path, host::kMaxDocumentBytes + 1);
    host::TheStore() = Sample();
    EXPECT_FALSE(host::OpenDocument(path, error));
    EXPECT_NE(error.find("larger than a document may be"), std::string::npos) << error;
    EXPECT_TRUE(host::TheStore().SameRecords(Sample()));
    fs::remove_all(dir);
}

TEST_F(Documents, ATruncatedFileLeavesTheOpenDocument) {
    std::string dir = TempDir();
    host::TheStore() = Sample();
    std::string error;
    ASSERT_TRUE(host::SaveDocument(dir + "/whole.json", error)) << error;
    std::string text = Read(dir + "/whole.json");
    std::ofstream(dir + "/cut.json", std::ios::binary) << text.substr(0, text.size() - 20);
    host::NewDocument(host::TheStore(), 1, 1);
    host::Store before = host::TheStore();
    EXPECT_FALSE(host::OpenDocument(dir + "/cut.json", error));
    EXPECT_NE(error.find("cut.json: line "), std::string::npos) << error;
    EXPECT_TRUE(host::TheStore().SameRecords(before));
    EXPECT_FALSE(host::OpenDocument(dir + "/missing.json", error));
    EXPECT_TRUE(host::TheStore().SameRecords(before));
    fs::remove_all(dir);
}

TEST_F(Documents, AFailedSaveLeavesTheFolderAsItWas) {
    std::string dir = TempDir();
    fs::create_directory(dir + "/taken"); // rename over a folder fails
    std::string error;
    EXPECT_FALSE(host::SaveDocument(dir + "/taken", error));
    EXPECT_NE(error.find("cannot save"), std::string::npos);
    EXPECT_FALSE(host::SaveDocument(dir + "/no/such/folder.json", error));
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"taken"});
    EXPECT_TRUE(fs::is_directory(dir + "/taken"));
    fs::remove_all(dir);
}

#ifndef MUVORA_SANITIZE // the sanitizers' own memory would be measured
// The peak resident memory of `muvora ARGS` in kilobytes (-1 when it failed), its output let go.
long PeakKb(const std::vector<std::string>& args) {
    std::vector<char*> argv{const_cast<char*>(MUVORA_BIN)};
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        // Huge pages would count whole 2 MB pages the program barely touched, on hosts that give them
        // to every process.
        prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0);
        execv(MUVORA_BIN, argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status))
        return -1;
    return usage.ru_maxrss;
}

// A document of many small records, as a long score leaves it, costs well under 2.2 bytes of memory
// to load per byte of its file: its text and index are let go before its records go into the store.
TEST_F(Documents, ALoadCostsUnderTwiceTheFilesBytes) {
    const std::string dir = TempDir();
    long peaks[2] = {};
    uintmax_t sizes[2] = {};
    for (int i = 0; i < 2; ++i) {
        const int measures = 100 * (i + 1);
        std::ofstream score(dir + "/score.txt");
        for (int staff = 1; staff <= 40; ++staff)
            score << "staff " << staff << "\n";
        for (int staff = 1; staff <= 40; ++staff) {
            score << "music " << staff << " 1\n";
            for (int m = 1; m <= measures; ++m)
                score << " C4:8 D4:8 E4:8 F4:8 G4:8 A4:8 B4:8 C5:8" << (m < measures ? " |\n" : "\n");
        }
        score.close();
        const std::string doc = dir + "/" + std::to_string(measures) + ".json";
        ASSERT_EQ(PeakKb({"new", doc, "--from", dir + "/score.txt"}) >= 0, true);
        sizes[i] = fs::file_size(doc);
        peaks[i] = PeakKb({"dump", doc, "--layout"});
        ASSERT_GT(peaks[i], 0);
    }
    const double perByte = double(peaks[1] - peaks[0]) * 1024 / double(sizes[1] - sizes[0]);
    EXPECT_LT(perByte, 2.0) << peaks[0] << " and " << peaks[1] << " KB for " << sizes[0] << " and "
                            << sizes[1] << " bytes";
    fs::remove_all(dir);
}
#endif

TEST_F(Documents, NewDocumentsHoldStavesAndMeasures) {
    host::Store s;
    ASSERT_TRUE(host::NewDocument(s, 3, 5));
    EXPECT_EQ(s.MeasureCount(), 5);
    EXPECT_EQ(s.Records(host::TAG_STAFF_SPEC).size(), 3u);
    EXPECT_EQ(s.Records(host::TAG_STAFF_LIST_SLOT).size(), 3u);
    EXPECT_EQ(host::DumpRecords(s, host::TAG_STAFF_LIST_SLOT),
              "SOIu {cmper=0 inci=0} 24 staff=1 position=0\n"
              "SOIu {cmper=0 inci=1} 24 staff=2 position=-288\n"
              "SOIu {cmper=0 inci=2} 24 staff=3 position=-576\n");
    host::TheStore() = s;
    EXPECT_EQ(FX_GetMeasureDuration(0, 5, FX_VERSION), 4096);
    EXPECT_FALSE(host::NewDocument(s, 0, 5));
    EXPECT_FALSE(host::NewDocument(s, 1, host::kMaxNewMeasures + 1));
    EXPECT_EQ(s.MeasureCount(), 5);
}

} // namespace
