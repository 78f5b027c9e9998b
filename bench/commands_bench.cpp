// Every menu command run as a user runs it (`muvora run DOC "Menu/Label" --select all`, the
// saved options, questions answered yes, the command's dialog pressed Go where it always shows one)
// on a score of N and of 2N measures: 40 staves of chords with lyrics, expressions and slurs, so
// that every tool has work. For each command it reports its time at N (the faster of two runs),
// t2N/tN (about 2 when the command is linear in the document; the start of the program weighs
// against it at small sizes) and x_loadsave, its time over a bare load and save of the same
// document in this process. A command whose every "do this?" switch is off on its saved options runs
// with one of them on (kSwitchOn). A command that cannot run on this score is reported with the
// reason its run gave, and counts ran=0. Sizes: N = 4 (CI); with --full N = 50.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "benchrun.h"
#include "doc/document.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kStaves = 40;

int Measures() {
    return bench::FullSize() ? 50 : 4;
}

// The folder the benchmark writes into: documents, outputs, preferences; removed at the end.
const fs::path& WorkDir() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "muvora-commands-XXXXXX").string();
        const char* made = mkdtemp(pattern.data());
        return made ? fs::path(made) : fs::path();
    }();
    return dir;
}

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Outcome {
    int status = -1;
    double seconds = 0;
    std::string out, err;
};

// Runs the program with these arguments, its output and errors into files of the work folder.
Outcome Run(const std::vector<std::string>& args) {
    std::vector<std::string> full{MUVORA_BIN};
    full.insert(full.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : full)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string out = (WorkDir() / "stdout").string(), err = (WorkDir() / "stderr").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A file a tool writes into the current folder (Export's export.txt) lands in the work folder.
    posix_spawn_file_actions_addchdir_np(&actions, WorkDir().c_str());
    Outcome o;
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status)) o.status = WEXITSTATUS(status);
    }
    o.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    posix_spawn_file_actions_destroy(&actions);
    o.out = ReadAll(out);
    o.err = ReadAll(err);
    return o;
}

// The score text: five groups of eight staves; chords with a lyric on every entry, an expression
// every other measure, a slur over the first beat of every measure, on every staff.
std::string ScoreText(int measures) {
    std::string text;
    for (int s = 1; s <= kStaves; ++s)
        text += "staff " + std::to_string(s) + (s % 2 ? " clef treble\n" : " clef bass\n");
    for (int g = 0; g < kStaves / 8; ++g)
        text += "group " + std::to_string(g + 1) + " staves " + std::to_string(8 * g + 1) + "-" +
                std::to_string(8 * g + 8) + " name \"Group " + std::to_string(g + 1) + "\"\n";
    text += "measure 1-" + std::to_string(measures) + " time 4/4 key G\n";
    std::string verse;
    for (int i = 0; i < 4 * measures; ++i)
        verse += (i ? " la" : "la") + std::to_string(i % 7);
    text += "lyrics verse 1 \"" + verse + "\"\n";
    text += "expression 1 \"^font(Times)^size(12)dolce\"\n";
    text += "expression 2 \"^font(Maestro)^size(24)f\"\n";
    const char* const kBar[2][4] = {{"G4+B4+D5", "A4", "B4+D5", "C5"}, {"G2+D3", "B2", "D3+G3", "C3"}};
    for (int s = 1; s <= kStaves; ++s) {
        text += "music " + std::to_string(s) + " 1\n";
        for (int m = 1; m <= measures; ++m) {
            text += m > 1 ? " |" : "";
            for (int i = 0; i < 4; ++i)
                text += std::string(" ") + kBar[(s + 1) % 2][i] + ":4,ly=v1." +
                        std::to_string((m - 1) * 4 + i + 1);
        }
        text += "\n";
    }
    int shape = 1;
    for (int m = 1; m <= measures; ++m)
        for (int s = 1; s <= kStaves; ++s) {
            if (m % 2)
                text += "assign " + std::to_string(m) + " " + std::to_string(s) + " " +
                        std::to_string(1 + (m / 2) % 2) + "\n";
            const std::string at = std::to_string(s) + "/" + std::to_string(m) + "/";
            text += "slur " + std::to_string(shape++) + " 0 " + at + "0 " + at + "1024\n";
        }
    return text;
}

struct Document {
    fs::path path;
    double loadSave = 0; // the seconds of opening and saving it in this process
};

bool MakeDocument(int measures, Document& doc, std::string& error) {
    const fs::path text = WorkDir() / ("score-" + std::to_string(measures) + ".txt");
    std::ofstream(text) << ScoreText(measures);
    doc.path = WorkDir() / ("score-" + std::to_string(measures) + ".json");
    Outcome made = Run({"new", doc.path.string(), "--from", text.string()});
    if (made.status != 0) {
        error = "the score did not build: " + made.err;
        return false;
    }
    const fs::path copy = WorkDir() / "loadsave.json";
    doc.loadSave = bench::BestSeconds(3, [&] {
        if (!host::OpenDocument(doc.path.string(), error) || !host::SaveDocument(copy.string(), error))
            doc.loadSave = -1;
    });
    return error.empty();
}

// The menu's commands: code and label path, as `muvora menu` prints them.
struct Command {
    int code;
    std::string label;
};

std::vector<Command> MenuCommands() {
    std::vector<Command> commands;
    std::istringstream lines(Run({"menu"}).out);
    const std::regex command(R"(^( *)(\S.*\S)\s+code (\d+)\b.*$)"), submenu(R"(^  (\S.*\S) >$)");
    std::string under;
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        if (std::regex_match(l, m, submenu)) {
            under = m[1];
        } else if (std::regex_match(l, m, command)) {
            const bool top = m[1].length() <= 2;
            commands.push_back({std::stoi(m[3]), top ? std::string(m[2]) : under + "/" + std::string(m[2])});
        }
    }
    return commands;
}

// Commands whose saved options have every "do this?" switch off, which refuse to run so: each is
// run with one of them on (by code: the item), one that has it walk the whole score.
const std::map<int, int> kSwitchOn = {
    {155, 8}, // Transfer: measure attributes
    {166, 8}, // Rests: halve every note by a rest
    {172, 1}, // Expressions: measure-attached expressions made per staff
    {175, 1}, // Modify Slurs: measure-attached slurs made note-attached
};

// One run of the command on the document: as from the menu with the saved options and every
// question answered yes; where it shows a dialog nobody answered, again through the dialog's Go.
Outcome RunCommandOn(const Command& c, const fs::path& doc) {
    const std::string out = (WorkDir() / "out.json").string();
    std::vector<std::string> args{"run", doc.string(), c.label, "--select", "all", "-o", out};
    if (const auto on = kSwitchOn.find(c.code); on != kSwitchOn.end())
        args.insert(args.end(), {"--set", std::to_string(on->second) + "=on"});
    for (int i = 0; i < 8; ++i) {
        args.push_back("--answer");
        args.push_back("yes");
    }
    Outcome o = Run(args);
    if (o.status != 0 && o.err.find("nobody answered") != std::string::npos) {
        args.push_back("--dialog");
        args.push_back("press Go");
        o = Run(args);
    }
    return o;
}

// The faster of two runs (the less disturbed by other work), or the first where it failed.
Outcome Best(const Command& c, const fs::path& doc) {
    Outcome first = RunCommandOn(c, doc);
    if (first.status != 0) return first;
    Outcome second = RunCommandOn(c, doc);
    return second.status == 0 && second.seconds < first.seconds ? second : first;
}

// The run's last word on stderr: the reason it failed.
std::string LastLine(const std::string& text) {
    size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos) return "";
    const size_t start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1,
                       end - (start == std::string::npos ? 0 : start + 1) + 1);
}

void RunOne(benchmark::State& state, Command c, const Document* one, const Document* two) {
    for (auto _ : state) {
        Outcome a = Best(c, one->path), b = Best(c, two->path);
        state.SetIterationTime(a.seconds);
        // A command this score gives nothing to do (an import without its file, a refusal) is
        // named with its reason, not counted as a failure of the benchmark.
        if (a.status != 0 || b.status != 0) {
            const std::string& err = a.status ? a.err : b.err;
            // The alert the tool showed, where it showed one, says more than the run's last line.
            const size_t alert = err.find("alert ");
            state.SetLabel("did not run: " + (alert == std::string::npos
                                                  ? LastLine(err)
                                                  : LastLine(err.substr(0, err.find('\n', alert)))));
            state.counters["ran"] = 0;
            continue;
        }
        state.counters["ran"] = 1;
        state.counters["t2N/tN"] = b.seconds / a.seconds;
        state.counters["x_loadsave"] = a.seconds / one->loadSave;
    }
}

} // namespace

int main(int argc, char** argv) {
    int kept = 0;
    for (int i = 0; i < argc; ++i) {
        if (i > 0 && std::string(argv[i]) == "--full")
            bench::FullSize() = true;
        else
            argv[kept++] = argv[i];
    }
    benchmark::Initialize(&kept, argv);
    if (benchmark::ReportUnrecognizedArguments(kept, argv)) return 1;
    if (WorkDir().empty()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    // The runs keep their options and preferences to the work folder.
    setenv("MUVORA_PREFS_DIR", (WorkDir() / "prefs").c_str(), 1);
    static Document one, two;
    std::string error;
    if (!MakeDocument(Measures(), one, error) || !MakeDocument(2 * Measures(), two, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        fs::remove_all(WorkDir());
        return 1;
    }
    const std::vector<Command> commands = MenuCommands();
    if (commands.empty()) {
        std::fprintf(stderr, "the menu listed no command\n");
        fs::remove_all(WorkDir());
        return 1;
    }
    for (const Command& c : commands)
        benchmark::RegisterBenchmark(("command/" + std::to_string(c.code) + " " + c.label).c_str(), RunOne, c,
                                     &one, &two)
            ->UseManualTime()
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(WorkDir());
    return 0;
}
