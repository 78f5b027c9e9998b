// The muvora program: subcommands, exit statuses 0/1/2, errors on stderr.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string out, err;
};

// Runs muvora through the shell; `args` may end in a "<" redirection, `stdoutTo` takes stdout
// elsewhere (what was printed then reads empty), `before` goes ahead of the program on its command
// line ("cat doc.json | ", "cat doc.json >fifo & ").
Outcome Muvora(const std::string& args, const std::string& stdoutTo = "", const std::string& before = "") {
    fs::path dir = fs::temp_directory_path() / ("muvora-cli-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string out = (dir / "out").string(), err = (dir / "err").string();
    int raw = std::system((before + std::string(MUVORA_BIN) + " " + args + " >" +
                           (stdoutTo.empty() ? out : stdoutTo) + " 2>" + err)
                              .c_str());
    auto read = [](const std::string& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    Outcome result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read(out), read(err)};
    fs::remove_all(dir);
    return result;
}

std::string ReadText(const std::string& p) {
    std::ifstream in(p);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Cli : testing::Test {
    fs::path dir = fs::temp_directory_path() / ("muvora-cli-doc-" + std::to_string(getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string File(const char* name) { return (dir / name).string(); }
};

TEST_F(Cli, NewThenDump) {
    std::string doc = File("new.json");
    Outcome made = Muvora("new " + doc + " --staves 2 --measures=3");
    ASSERT_EQ(made.status, 0) << made.err;
    Outcome dump = Muvora("dump " + doc);
    ASSERT_EQ(dump.status, 0) << dump.err;
    EXPECT_EQ(dump.out.rfind("SOIS {cmper=1 inci=0} 136 ", 0), 0u) << dump.out;
    EXPECT_NE(dump.out.find("\nSOMS {cmper=3 inci=0} 30 width=240 key=0 beats=4 beatDuration=1024 "),
              std::string::npos);
    Outcome slots = Muvora("dump " + doc + " --tag SOIu");
    EXPECT_EQ(
        slots.out,
        "SOIu {cmper=0 inci=0} 24 staff=1 position=0\nSOIu {cmper=0 inci=1} 24 staff=2 position=-288\n"
        // the first system's list, from the layout a new document gets
        "SOIu {cmper=1 inci=0} 24 staff=1 position=0\nSOIu {cmper=1 inci=1} 24 staff=2 position=-288\n");
}

TEST_F(Cli, ExitStatusesAndMessages) {
    std::string doc = File("doc.json");
    ASSERT_EQ(Muvora("new " + doc).status, 0);
    std::ofstream(File("cut.json"))
        << "{\"muvora\": \"document\", \"format\": 1, \"records\": [\n  {\"tag\": \"SO";
    fs::create_directory(dir / "folder");
    ASSERT_EQ(mkfifo(File("fifo").c_str(), 0644), 0);
    struct Case {
        std::string args;
        int status;
        std::string err; // part of stderr
    } cases[] = {
        {"--help", 0, ""},
        {"help", 0, ""},
        {"help dump", 0, ""},
        {"dump --help", 0, ""},
        {"--version", 0, ""},
        {"", 2, "usage: muvora"},
        {"frobnicate", 2, "unknown command 'frobnicate'"},
        {"help frobnicate", 2, "unknown command 'frobnicate'"},
        {"help new dump", 2, "help takes at most one command"},
        {"--version 2", 2, "--version takes no arguments"},
        {"--bogus", 2, "unknown option --bogus"},
        {"menu --bogus", 2, "unknown option --bogus"},
        {"menu -x", 2, "unknown option -x"},
        {"new", 2, "FILE is missing"},
        {"new a.json b.json", 2, "'b.json' is an extra argument"},
        {"run " + doc, 2, "muvora: COMMAND is missing\nusage: muvora run DOC COMMAND"},
        {"run", 2, "DOC and COMMAND are missing"},
        {"run " + doc + " Respell Notes", 2,
         "'Notes' is an extra argument; a command name with blanks is quoted: \"Respell Notes\""},
        {"run " + doc + " Music/Respell Notes now", 2,
         "'Notes' and 'now' are extra arguments; a command name with blanks is quoted: "
         "\"Music/Respell Notes now\""},
        {"keys " + doc + " up down", 2, "'down' is an extra argument\n"},
        {"new " + doc + " --staves", 2, "--staves needs a value"},
        {"new " + doc + " --staves=", 2, "--staves needs a value"},
        {"new " + doc + " --staves x", 2, "--staves takes a whole number"},
        {"new " + doc + " --staves=x", 2, "--staves takes a whole number"},
        {"new " + doc + " --staves 2 --staves=3", 2, "--staves given twice"},
        {"new " + doc + " --colour 3", 2, "unknown option --colour"},
        {"new " + doc + " --colour=3", 2, "unknown option --colour"},
        {"dump " + doc + " --score=no", 2, "--score takes no value, not 'no'"},
        {"dump " + doc + " --layout --layout", 2, "--layout given twice"},
        {"dump -- --score", 1, "cannot open --score"}, // after "--", a file name
        {"new " + File("no/such/dir.json"), 1, "cannot save"},
        {"new " + File("folder"), 1, "cannot save " + File("folder") + ": it is a directory"},
        {"new " + File("fifo"), 1, "cannot save " + File("fifo") + ": it is a FIFO"},
        {"new " + File("made.json") + " --from " + dir.string(), 1,
         "cannot read " + dir.string() + ": it is a directory"},
        {"dump " + dir.string(), 1, "cannot read " + dir.string() + ": it is a directory"},
        {"dump " + dir.string() + " --score", 1, "it is a directory"},
        {"dump " + dir.string() + " --layout", 1, "cannot read " + dir.string() + ": it is a directory"},
        {"run " + dir.string() + " 'Music/Respell Notes'", 1,
         "cannot read " + dir.string() + ": it is a directory"},
        {"keys " + dir.string() + " option+down", 1, "cannot read " + dir.string() + ": it is a directory"},
        {"run " + doc + " 142 --from " + dir.string() + " --dialog front", 1,
         "--from: cannot read " + dir.string() + ": it is a directory"},
        {"dump - <" + File("cut.json"), 1, "line 2, column"},
        {"dump " + File("missing.json"), 1, "cannot open"},
        {"dump " + File("cut.json"), 1, "cut.json: line 2, column"},
        {"dump " + doc + " --tag SOMSX", 2, "--tag takes four characters"},
        {"dump " + doc + " --tag SOMS", 0, ""},
        {"options 21", 0, ""},
        {"options 90", 2, "no command has code or tool number 90"},
        {"options Respel", 2, "no command 'Respel'; did you mean:\n  Music/Respell Notes"},
        {"options 121 --variant 3", 2, "--variant takes a whole number"},
        {"options 121 --lang fr", 2, "the language must be en or de"},
        {"options Music/Harmonics", 1, "has a dialog of its own"},
    };
    for (const Case& c : cases) {
        Outcome r = Muvora(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
        if (c.status != 0) {
            EXPECT_TRUE(r.err.rfind("muvora: ", 0) == 0 || r.err.rfind("usage: ", 0) == 0) << r.err;
        }
    }
    EXPECT_NE(Muvora("--help").out.find("muvora dump FILE"), std::string::npos);
    EXPECT_EQ(Muvora("help dump").out, Muvora("dump --help").out);
    EXPECT_EQ(Muvora("help dump").out.rfind("usage: muvora dump FILE", 0), 0u);
    EXPECT_EQ(Muvora("--version").out.rfind("muvora 3.", 0), 0u);
    EXPECT_FALSE(fs::exists(File("made.json")));
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
}

// A binary file given as a document is refused with its bytes shown as \xNN, whichever command
// reads it: nothing but printable text reaches the terminal.
TEST_F(Cli, ABinaryFileIsRefusedInPrintableText) {
    const std::string png = File("picture.png");
    std::ofstream(png, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\xff\xfe", 18);
    for (const std::string& args :
         {"dump " + png, "dump - <" + png, "run " + png + " 'Music/Respell Notes' --select all"}) {
        Outcome r = Muvora(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.err.find("line 1, column 1: not UTF-8: '\\x89'"), std::string::npos) << args << "\n"
                                                                                         << r.err;
        EXPECT_TRUE(std::all_of(r.err.begin(), r.err.end(),
                                [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7F); }))
            << args << "\n"
            << r.err;
    }
}

// A score text's words that a refusal quotes come out as printable text too.
TEST_F(Cli, AScoreTextsWordsAreQuotedInPrintableText) {
    const std::string score = File("score.txt");
    std::ofstream(score, std::ios::binary) << "staff 1 \x1b[31mred\nmeasure 1\n";
    Outcome r = Muvora("new - --from " + score);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "muvora: " + score +
                  ": line 1, column 9: unknown staff setting \"\\x1B[31mred\"; expected name, abbr, clef or "
                  "transpose\n");
}

// An existing document is not replaced by an empty one unless asked: its bytes stay, and the
// message names the switch that replaces it.
TEST_F(Cli, NewLeavesAnExistingFileUnlessForced) {
    const std::string doc = File("doc.json"), link = File("link.json");
    ASSERT_EQ(Muvora("new " + doc + " --measures 3").status, 0);
    fs::create_symlink(doc, link);
    std::ofstream(File("score.txt")) << "staff 1\nmeasure 1\nmusic 1 1\n C4:1\n";
    const std::string before = Muvora("dump " + doc).out;
    for (const std::string& args :
         {"new " + doc, "new " + link + " --staves 2", "new " + doc + " --from " + File("score.txt")}) {
        Outcome r = Muvora(args);
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.err.find("exists; muvora new does not replace it (give --force to replace it)"),
                  std::string::npos)
            << args << "\n"
            << r.err;
        EXPECT_EQ(Muvora("dump " + doc).out, before) << args;
    }
    Outcome forced = Muvora("new " + doc + " --force --from " + File("score.txt"));
    ASSERT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(Muvora("dump " + doc + " --score").out.find("C4:1"), std::string::npos);
    EXPECT_EQ(Muvora("new - --measures 3").status, 0);
}

// Record lines write what no word checks: the document they build is held to what opening a
// document checks, and nothing is written when it fails.
TEST_F(Cli, RecordLinesBuildOnlyASoundDocument) {
    const std::string score = File("score.txt"), made = File("made.json");
    const struct {
        const char* lines;
        const char* err;
    } cases[] = {
        {"record SOMS 3/0 000000000000000000000000000000000000000000000000000000000000\n",
         "measure specifications must be numbered 1, 2, ... without gaps"},
        {"music 1 1\n C4:1\nrecord eteE 1/0 empty\n", "unsound entry records: eteE {entry 1}: "},
    };
    for (const auto& c : cases) {
        std::ofstream(score) << "staff 1\nmeasure 1\n" << c.lines;
        Outcome r = Muvora("new " + made + " --from " + score);
        EXPECT_EQ(r.status, 1) << c.lines;
        EXPECT_EQ(r.err.rfind("muvora: " + score + ": " + c.err, 0), 0u) << r.err;
        EXPECT_FALSE(fs::exists(made));
    }
}

// A document comes laid out: a system line that says other measures than the layout gives the
// system is refused at its measures rather than dropped, and nothing is written; a lock holds them.
TEST_F(Cli, SystemLinesTheLayoutOverrulesAreRefused) {
    const std::string score = File("score.txt"), made = File("made.json");
    std::ofstream(score) << "staff 1\nmeasure 1-3\nsystem 1 measures 1-1\nsystem 2 measures 2-3\n";
    Outcome r = Muvora("new " + made + " --from " + score);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "muvora: " + score +
                  ": line 3, column 19: system 1 holds measures 1-3 as the layout places them, not 1-1 "
                  "(locked keeps a system's measures together)\n");
    EXPECT_FALSE(fs::exists(made));
    std::ofstream(score) << "staff 1\nmeasure 1-3\nsystem 1 measures 1-1 locked\nsystem 2 measures 2-3\n";
    r = Muvora("new " + made + " --from " + score);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string dump = Muvora("dump " + made + " --score").out;
    EXPECT_NE(
        dump.find("system 1 measures 1-1 margins 0 0 staves 1 locked\nsystem 2 measures 2-3 margins 0 0 "
                  "staves 1\n"),
        std::string::npos)
        << dump;
}

TEST_F(Cli, ADashIsStandardInputOrOutput) {
    std::string doc = File("doc.json"), score = File("score.txt");
    ASSERT_EQ(Muvora("new " + doc + " --measures 2").status, 0);
    Outcome printed = Muvora("new - --measures 2");
    ASSERT_EQ(printed.status, 0) << printed.err;
    std::ifstream in(doc);
    EXPECT_EQ(printed.out, std::string(std::istreambuf_iterator<char>(in), {}));
    Outcome read = Muvora("dump - --tag SOMS <" + doc);
    ASSERT_EQ(read.status, 0) << read.err;
    EXPECT_EQ(read.out, Muvora("dump " + doc + " --tag SOMS").out);
    std::ofstream(score) << Muvora("dump " + doc + " --score").out;
    Outcome fromStdin = Muvora("new - --from - <" + score);
    ASSERT_EQ(fromStdin.status, 0) << fromStdin.err;
    EXPECT_EQ(fromStdin.out, Muvora("new - --from " + score).out);
}

// A document or a score text reads the same from a file, a pipe, a FIFO or a redirect, whichever
// command reads it; a pipe that passes the document limit is refused while it still flows.
TEST_F(Cli, InputsComeFromPipesFifosAndRedirects) {
    const std::string doc = File("doc.json"), score = File("score.txt"), fifo = File("fifo");
    std::ofstream(score) << "staff 1\nmeasure 1-2 time 3/4\nmusic 1 1\n C4:2. | D#4:4 Eb4:4 F4:4\n";
    ASSERT_EQ(Muvora("new " + doc + " --from " + score).status, 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const std::string pipeDoc = "cat " + doc + " | ", fifoDoc = "cat " + doc + " >" + fifo + " & ",
                      pipeScore = "cat " + score + " | ", fifoScore = "cat " + score + " >" + fifo + " & ";
    const std::string made = File("made.json");
    const struct {
        std::string before, args, same; // `same`: the same command on the file
    } cases[] = {
        {pipeDoc, "dump -", "dump " + doc},
        {pipeDoc, "dump - --score", "dump " + doc + " --score"},
        {pipeDoc, "dump - --layout", "dump " + doc + " --layout"},
        {"", "dump - --score <" + doc, "dump " + doc + " --score"},
        {fifoDoc, "dump " + fifo + " --score", "dump " + doc + " --score"},
        {fifoDoc, "dump " + fifo + " --layout", "dump " + doc + " --layout"},
        {pipeScore, "new - --from -", "new - --from " + score},
        {fifoScore, "new - --from " + fifo, "new - --from " + score},
        {"", "new - --from - <" + score, "new - --from " + score},
    };
    for (const auto& c : cases) {
        Outcome r = Muvora(c.args, "", c.before);
        EXPECT_EQ(r.status, 0) << c.before << c.args << "\n" << r.err;
        EXPECT_EQ(r.out, Muvora(c.same).out) << c.before << c.args;
    }
    // A command run on a document read from a FIFO writes what it writes from the file.
    const std::string prefs = "MUVORA_PREFS_DIR=" + File("prefs") + " ", fromFile = File("fromfile.json");
    Outcome run = Muvora("run " + fifo + " Accidentals --select all -o " + made, "", fifoDoc + prefs);
    EXPECT_EQ(run.status, 0) << run.err;
    ASSERT_EQ(Muvora("run " + doc + " Accidentals --select all -o " + fromFile, "", prefs).status, 0);
    EXPECT_EQ(Muvora("dump " + made).out, Muvora("dump " + fromFile).out);
    EXPECT_NE(Muvora("dump " + made).out, Muvora("dump " + doc).out);

    // An endless pipe: the limit stops the read, with nothing written.
    Outcome endless = Muvora("dump -", "", "cat /dev/zero | ");
    EXPECT_EQ(endless.status, 1);
    EXPECT_EQ(endless.err, "muvora: standard input: larger than a document may be (1073741824 bytes)\n");
    EXPECT_EQ(endless.out, "");
}

// "-" as run's and keys' document reads standard input and writes standard output; -o - writes
// standard output from a file; the transcript stays on standard error, and a run that changed
// nothing still hands the document on.
TEST_F(Cli, RunAndKeysReadAndWriteADash) {
    const std::string trio = std::string(MUVORA_TEST_SOURCE_DIR) + "/examples/trio.json";
    const std::string doc = File("doc.json"), made = File("made.json"), piped = File("piped.json");
    ASSERT_EQ(Muvora("new " + doc + " --staves 2 --measures 2").status, 0);
    const std::string original = ReadText(doc);
    const std::string up = " \"Modify/Transpose...\" --select all --set 'Plus Octaves=1'";
    ASSERT_EQ(Muvora("run " + trio + up + " -o " + made).status, 0);
    struct Case {
        std::string args, err;
        std::string expected; // the file whose text stdout holds
    } const cases[] = {
        {"run -" + up + " <" + trio, "undo edit: MV Transpose\n", made},
        {"run " + trio + up + " -o -", "undo edit: MV Transpose\n", made},
        {"run -" + up + " -o - <" + trio, "undo edit: MV Transpose\n", made},
        {"run - \"Music/Respell Notes\" --select all <" + doc,
         "muvora: Music/Respell Notes ran and changed nothing in the document; the document is unchanged\n",
         doc},
    };
    for (const Case& c : cases) {
        Outcome r = Muvora(c.args);
        EXPECT_EQ(r.status, 0) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
        EXPECT_TRUE(r.out == ReadText(c.expected)) << c.args;
    }
    EXPECT_FALSE(fs::exists("-")) << "no file named -";
    // From a pipe to a file; the file given as input is left alone.
    Outcome r = Muvora("run -" + up + " -o " + piped + " <" + trio);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(ReadText(piped) == ReadText(made));
    EXPECT_TRUE(ReadText(doc) == original);
    Outcome keys = Muvora("keys - option+down --select 1:1 <" + trio);
    EXPECT_EQ(keys.status, 0) << keys.err;
    EXPECT_NE(keys.err.find("undo edit: MV Cross-Staff"), std::string::npos) << keys.err;
    ASSERT_EQ(Muvora("keys " + trio + " option+down --select 1:1 -o " + made).status, 0);
    EXPECT_TRUE(keys.out == ReadText(made));
    Outcome both = Muvora("run - Transfer... --from - --dialog close <" + trio);
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("DOC and --from SOURCE cannot both be standard input"), std::string::npos)
        << both.err;
}

TEST_F(Cli, AFullStandardOutputFails) {
    std::string doc = File("doc.json");
    ASSERT_EQ(Muvora("new " + doc + " --staves 4 --measures 400").status, 0);
    for (const std::string& args :
         std::vector<std::string>{"dump " + doc, "dump " + doc + " --score", "dump " + doc + " --layout",
                                  "new - --measures 400", "options 21", "--help", "--version"}) {
        Outcome r = Muvora(args, "/dev/full");
        EXPECT_EQ(r.status, 1) << args;
        EXPECT_NE(r.err.find("cannot write to standard output: No space left on device"), std::string::npos)
            << args << "\n"
            << r.err;
    }
}

#ifndef MUVORA_SANITIZE // the sanitizers reserve more address space than any limit here allows
// Under a cap on address space a little above what a small document needs, a document holding one
// record of the largest size runs out of memory: a message and status 1, not an abort.
TEST_F(Cli, RunningOutOfMemoryIsAFailureWithAMessage) {
    std::string small = File("small.json"), large = File("large.json");
    ASSERT_EQ(Muvora("new " + small).status, 0);
    std::ofstream(large)
        << R"({"muvora": "document", "format": 1, "records": [{"tag": "pfxx", "key": {"id": 1},)"
        << R"( "bytes": ")" << std::string(32 << 20, '0') << "\"}]}";
    auto capped = [](int kb, const std::string& args) {
        return "-c 'ulimit -v " + std::to_string(kb) + "; exec " + std::string(MUVORA_BIN) + " " + args + "'";
    };
    int enough = 0;
    for (int kb = 20000; kb <= 400000 && !enough; kb += 10000)
        if (std::system(("sh " + capped(kb, "dump " + small) + " >/dev/null 2>&1").c_str()) == 0) enough = kb;
    ASSERT_NE(enough, 0);
    std::string err = (dir / "err").string();
    int raw = std::system(("sh " + capped(enough + 30000, "dump " + large) + " >/dev/null 2>" + err).c_str());
    std::ifstream in(err);
    std::string message(std::istreambuf_iterator<char>(in), {});
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 1) << raw << " " << message;
    EXPECT_EQ(message, "muvora: dump: out of memory; nothing was written\n");
}
#endif

// Each subcommand's help gives a line to every argument and option of its usage line, and an
// example that runs as written from the top of the tree.
TEST_F(Cli, EachCommandsHelpExplainsItsOptionsWithAnExampleThatRuns) {
    for (const char* name : {"menu", "new", "dump", "options", "run", "keys"}) {
        Outcome help = Muvora(std::string("help ") + name);
        ASSERT_EQ(help.status, 0) << name << "\n" << help.err;
        EXPECT_EQ(Muvora(std::string(name) + " --help").out, help.out) << name;
        const std::string usage = help.out.substr(0, help.out.find('\n'));
        // Every "[--option" and argument word of the usage line begins a line of its own below it.
        std::vector<std::string> terms;
        std::istringstream words(usage.substr(usage.find(name) + std::string(name).size()));
        bool options = false;
        for (std::string w; words >> w;) {
            options = options || w[0] == '[';
            if (!options)
                terms.push_back(w);
            else if (w.rfind("[-", 0) == 0)
                terms.push_back(
                    w.substr(1, w.find(']') == std::string::npos ? std::string::npos : w.find(']') - 1));
        }
        ASSERT_FALSE(terms.empty()) << usage;
        for (const std::string& term : terms)
            EXPECT_NE(help.out.find("\n  " + term), std::string::npos) << name << ": " << term << "\n"
                                                                       << help.out;
        const size_t at = help.out.find("\nexample:\n  muvora ");
        ASSERT_NE(at, std::string::npos) << name << "\n" << help.out;
        const size_t from = at + std::string("\nexample:\n  muvora ").size();
        const std::string example = help.out.substr(from, help.out.find('\n', from) - from);
        const std::string line = "cd " + std::string(MUVORA_TEST_SOURCE_DIR) +
                                 " && MUVORA_PREFS_DIR=" + File("prefs") + " " + MUVORA_BIN + " " + example +
                                 " >/dev/null 2>" + File("err");
        EXPECT_EQ(std::system(line.c_str()), 0) << example << "\n" << ReadText(File("err"));
    }
}

TEST_F(Cli, OptionsListsATool) {
    // The general options in German: the first item opens its tab sheet, defaults as stored.
    Outcome de = Muvora("options 21 --lang de");
    ASSERT_EQ(de.status, 0) << de.err;
    EXPECT_EQ(de.out.substr(0, de.out.find('\n')),
              "1\t/Allgemeines/Bei Bedarf automatisch das Layout erneuern?\tcheck box\t0..1\t1\talways");
    // A tool with separate options for variant 2 shows that variant's defaults.
    EXPECT_NE(Muvora("options 105 --variant 2").out, Muvora("options 105").out);
    // Code 205 runs tool 13 on this host: its options are tool 13's.
    EXPECT_EQ(Muvora("options 205").out, Muvora("options tool:13").out);
    // The same command by its label path in either language, by its code and by its tool number.
    const std::string accidentals = Muvora("options 141").out;
    for (const char* designation : {"Music/Accidentals...", "\"Noten/Vorzeichen\"", "accidentals", "41"})
        EXPECT_EQ(Muvora(std::string("options ") + designation).out, accidentals) << designation;
    // Beam Breaker's code 2 runs the table-driven tool 8.
    EXPECT_EQ(Muvora("options \"Beam Breaker\"").out, Muvora("options 8").out);
    EXPECT_NE(Muvora("options 8").out.find("Break primary beams on beats?"), std::string::npos);
}

// The resolver's table: a number the menu prints as a code names that command; the tool form names
// the command running that tool; label paths in either language; a bare number is a tool number only
// where no command has that code. What names no command, or more than one, says so with the near
// matches by code and tool form.
TEST_F(Cli, ACommandIsNamedByItsCodeItsToolFormOrItsLabelPath) {
    const std::string beamBreaker = Muvora("options \"Music/Beam Breaker...\"").out,
                      sorter = Muvora("options \"Miscellaneous/Text Expression Sorter...\"").out,
                      beatChart = Muvora("options \"Spacing/Remove extraneous beat chart elements...\"").out,
                      lyricsSpacing = Muvora("options \"Lyrics/Proportionality...\"").out;
    ASSERT_NE(beamBreaker.find("Break primary beams on beats?"), std::string::npos) << beamBreaker;
    ASSERT_NE(beamBreaker, beatChart);
    ASSERT_NE(sorter, Muvora("options 104").out);
    struct Same {
        const char* designation;
        const std::string& as;
    } const same[] = {
        {"2", beamBreaker},      // the menu's code, not tool 2
        {"tool:8", beamBreaker}, // the tool code 2 runs
        {"8", beamBreaker},      // no command has code 8: the tool number
        {"\"Noten/Balkenunterbrechung...\"", beamBreaker},
        {"4", sorter},
        {"TOOL:9", sorter},
        {"\"Verschiedenes/Sortieren der Vortragsbezeichnungen\"", sorter},
        {"102", beatChart},
        {"tool:2", beatChart},
        {"206", lyricsSpacing},
        {"tool:6/2", lyricsSpacing},
    };
    for (const Same& c : same) {
        Outcome r = Muvora(std::string("options ") + c.designation);
        EXPECT_EQ(r.status, 0) << c.designation << "\n" << r.err;
        EXPECT_EQ(r.out, c.as) << c.designation;
    }
    struct Refused {
        std::string args;
        int status;
        std::string err;
    } const refused[] = {
        {"options 6", 2,
         "6 names more than one command (no command has code 6; a tool number):\n"
         "  Spacing/Proportionality... (Ausrichtung/Proportionalität...): code 106, tool:6\n"
         "  Lyrics/Proportionality... (Liedtext/Proportionalität...): code 206, tool:6/2\n"
         "name one by its code, its tool form or its label path"},
        {"options Proportionality", 2, "'Proportionality' names more than one command:\n  Spacing/"},
        {"options 'Beam Breakr'", 2,
         "did you mean:\n  Music/Beam Breaker... (Noten/Balkenunterbrechung...): code 2, tool:8"},
        {"options 90", 2,
         "no command has code or tool number 90; muvora menu lists the commands with their codes\n"},
        {"options 110", 2, "no command has code 110 (its option items: muvora options tool:10)"},
        {"options tool:90", 2, "the tool form is tool:N (variant 1) or tool:N/2"},
        {"options tool:8/3", 2, "not 'tool:8/3'"},
        {"options tool:x", 2, "not 'tool:x'"},
        {"options 1", 1,
         "Music/Harmonics... (code 1) has a dialog of its own, without option items (tool 1's items: muvora "
         "options tool:1)"},
        {"run " + File("none.json") + " tool:10", 2,
         "no command runs tool 10 variant 1 (its option items: muvora options tool:10)"},
    };
    for (const Refused& c : refused) {
        Outcome r = Muvora(c.args);
        EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.err;
        EXPECT_NE(r.err.find(c.err), std::string::npos) << c.args << "\n" << r.err;
    }
    // Any tool's items by its tool form, those without a menu item of their own too.
    for (const char* tool : {"10", "13", "28", "40", "43", "76", "79", "86"}) {
        Outcome r = Muvora(std::string("options tool:") + tool);
        EXPECT_EQ(r.status, 0) << tool << "\n" << r.err;
        EXPECT_EQ(r.out.rfind("1\t", 0), 0u) << tool << "\n" << r.out;
    }
    EXPECT_NE(Muvora("options tool:5/2").out, Muvora("options tool:5").out);
    EXPECT_EQ(Muvora("options tool:5/2").out, Muvora("options tool:5 --variant 2").out);
    // The help of the commands that take a COMMAND says so.
    for (const char* help : {"help options", "help run", "--help"})
        EXPECT_NE(Muvora(help).out.find("a bare number is a tool number only where no command has that code"),
                  std::string::npos)
            << help;
    EXPECT_NE(Muvora("help options").out.find("usage: muvora options COMMAND|tool:N[/2]"), std::string::npos);
}

} // namespace
