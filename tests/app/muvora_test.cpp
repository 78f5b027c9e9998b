// The muvora program: subcommands, exit statuses 0/1/2, errors on stderr.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string out, err;
};

Outcome Muvora(const std::string& args) {
    fs::path dir = fs::temp_directory_path() / ("muvora-cli-" + std::to_string(getpid()));
    fs::create_directories(dir);
    std::string out = (dir / "out").string(), err = (dir / "err").string();
    int raw = std::system((std::string(MUVORA_BIN) + " " + args + " >" + out + " 2>" + err).c_str());
    auto read = [](const std::string& p) {
        std::ifstream in(p);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    Outcome result{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, read(out), read(err)};
    fs::remove_all(dir);
    return result;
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
        "SOIu {cmper=0 inci=0} 24 staff=1 position=0\nSOIu {cmper=0 inci=1} 24 staff=2 position=-288\n");
}

TEST_F(Cli, ExitStatusesAndMessages) {
    std::string doc = File("doc.json");
    ASSERT_EQ(Muvora("new " + doc).status, 0);
    std::ofstream(File("cut.json"))
        << "{\"muvora\": \"document\", \"format\": 1, \"records\": [\n  {\"tag\": \"SO";
    struct Case {
        std::string args;
        int status;
        std::string err; // part of stderr
    } cases[] = {
        {"--help", 0, ""},
        {"", 2, "usage: muvora"},
        {"frobnicate", 2, "unknown command 'frobnicate'"},
        {"new", 2, "expected 1 argument"},
        {"new " + doc + " --staves", 2, "--staves needs a value"},
        {"new " + doc + " --staves x", 2, "--staves takes a whole number"},
        {"new " + doc + " --colour 3", 2, "unknown option --colour"},
        {"new " + File("no/such/dir.json"), 1, "cannot save"},
        {"dump " + File("missing.json"), 1, "cannot open"},
        {"dump " + File("cut.json"), 1, "cut.json: line 2, column"},
        {"dump " + doc + " --tag SOMSX", 2, "--tag takes four characters"},
        {"dump " + doc + " --tag SOMS", 0, ""},
        {"options 21", 0, ""},
        {"options 90", 2, "no tool 90"},
        {"options x", 2, "the tool must be a number"},
        {"options 1 --variant 3", 2, "--variant takes a whole number"},
        {"options 1 --lang fr", 2, "the language must be en or de"},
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

TEST_F(Cli, OptionsListsATool) {
    // The general options in German: the first item opens its tab sheet, defaults as stored.
    Outcome de = Muvora("options 21 --lang de");
    ASSERT_EQ(de.status, 0) << de.err;
    EXPECT_EQ(de.out.substr(0, de.out.find('\n')),
              "1\t/Allgemeines/Bei Bedarf automatisch das Layout erneuern?\tcheck box\t0..1\t1\talways");
    // A tool with separate options for variant 2 shows that variant's defaults.
    EXPECT_NE(Muvora("options 5 --variant 2").out, Muvora("options 5").out);
}

} // namespace
