// muvora menu: the main menu bar and the suite's menu as a user sees them, in both languages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

struct Outcome {
    int status;
    std::string out;
};

Outcome Muvora(const std::string& args) {
    std::string command = std::string(MUVORA_BIN) + " " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    char buffer[4096];
    for (size_t n; pipe && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    const int raw = pipe ? pclose(pipe) : -1;
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

std::string Golden(const std::string& name) {
    std::ifstream in(std::string(std::getenv("MUVORA_SOURCE_DIR")) + "/tests/app/golden/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(MenuCommand, PrintsTheSuitesMenuInEitherLanguage) {
    struct Case {
        std::string args, golden;
    };
    for (const Case& c : {Case{"menu", "menu-en.txt"}, Case{"menu --lang en", "menu-en.txt"},
                          Case{"menu --lang de", "menu-de.txt"}}) {
        Outcome r = Muvora(c.args);
        EXPECT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(r.out, Golden(c.golden)) << c.args;
    }
}

TEST(MenuCommand, ShowingTheMenuWritesNoPreferences) {
    const std::string keep = std::getenv("MUVORA_PREFS_DIR");
    char tmpl[] = "/tmp/muvora-menu-prefs-XXXXXX";
    const std::filesystem::path prefs = mkdtemp(tmpl);
    setenv("MUVORA_PREFS_DIR", prefs.c_str(), 1);
    Outcome r = Muvora("menu");
    setenv("MUVORA_PREFS_DIR", keep.c_str(), 1);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_TRUE(std::filesystem::is_empty(prefs));
    std::filesystem::remove_all(prefs);
}

// Every command the menu lists: the tool the menu prints for its code is the tool a run of that
// code sets items of, and the items `muvora options CODE` lists are that tool's: the run takes
// their labels and counts as many. A code the menu prints without a tool has items in neither.
TEST(MenuCommand, TheMenuTheOptionsAndTheRunNameTheSameTool) {
    char tmpl[] = "/tmp/muvora-menu-tools-XXXXXX";
    const std::filesystem::path dir = mkdtemp(tmpl);
    const std::string doc = (dir / "doc.json").string();
    ASSERT_EQ(Muvora("new " + doc).status, 0);
    Outcome menu = Muvora("menu");
    ASSERT_EQ(menu.status, 0) << menu.out;
    std::istringstream lines(menu.out);
    int commands = 0;
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.rfind(" code ");
        if (at == std::string::npos) continue;
        ++commands;
        std::istringstream words(line.substr(at));
        std::string word, tool;
        int code = 0;
        words >> word >> code >> word >> tool;
        const std::string c = std::to_string(code);
        Outcome options = Muvora("options " + c);
        Outcome run = Muvora("run " + doc + " " + c + " --set 999=1");
        if (tool.empty()) {
            EXPECT_NE(options.out.find("has a dialog of its own"), std::string::npos) << line << options.out;
            EXPECT_NE(run.out.find("has a dialog of its own"), std::string::npos) << line << run.out;
            continue;
        }
        // The items listed, and the last one a run can set by its label (one no other item has)
        // and its saved number.
        std::vector<std::vector<std::string>> items;
        std::istringstream listed(options.out);
        for (std::string item; std::getline(listed, item);) {
            if (item.empty() || !std::isdigit(static_cast<unsigned char>(item[0])))
                continue; // "has no options"
            items.emplace_back();
            std::istringstream cells(item);
            for (std::string cell; std::getline(cells, cell, '\t');)
                items.back().push_back(cell);
        }
        // The item is set on the page (tab sheet) it is on, where a page reads its own items only.
        std::string byLabel;
        int page = 0;
        for (const std::vector<std::string>& f : items) {
            if (page == 0 || (f.size() > 1 && f[1].rfind("/", 0) == 0 && &f != &items.front())) ++page;
            const auto same = [&](const std::vector<std::string>& g) { return g.size() > 1 && g[1] == f[1]; };
            if (f.size() > 4 && !f[4].empty() && f[4][0] != '"' &&
                std::count_if(items.begin(), items.end(), same) == 1 &&
                f[1].find_first_of("=\"$`\\") == std::string::npos)
                byLabel = "--page " + std::to_string(page) + " --set \"" + f[1] + "=" + f[4] + "\" ";
        }
        ASSERT_EQ(options.status, 0) << line << "\n" << options.out;
        // The options dialog the suite opens for the code is its tool's (resource 10000 + tool).
        const std::string shown = Muvora("run " + doc + " " + c + " --show-dialog --select all").out;
        if (const size_t d = shown.find("dialog 100"); d != std::string::npos) {
            EXPECT_EQ(shown.substr(d + 10, 2), (tool.size() == 1 ? "0" : "") + tool) << line << "\n" << shown;
        }
        run = Muvora("run " + doc + " " + c + " " + byLabel + "--set 999=1");
        // A sheet whose items another page reads (Shift's accidental widths, read by page 3): the run
        // goes from the page the refusal names.
        if (const size_t named = run.out.find("(give --page "); named != std::string::npos) {
            byLabel.replace(0, byLabel.find(" --set"),
                            "--page " +
                                run.out.substr(named + 13, run.out.find(' ', named + 13) - named - 13));
            run = Muvora("run " + doc + " " + c + " " + byLabel + "--set 999=1");
        }
        EXPECT_NE(run.out.find(items.empty() ? " has no options"
                                             : "--set 999=1: tool " + tool + " has items 1 to " +
                                                   std::to_string(items.size()) + ", not 999"),
                  std::string::npos)
            << line << "\n"
            << byLabel << "\n"
            << run.out;
    }
    EXPECT_GT(commands, 70);
    std::filesystem::remove_all(dir);
}

TEST(MenuCommand, RefusesAnotherLanguageOrAMissingPlugIn) {
    struct Case {
        std::string args;
        int status;
        std::string message;
    };
    for (const Case& c : {Case{"menu --lang fr", 2, "--lang takes en or de"},
                          Case{"menu --plugin /nonexistent/lib.so", 1, "cannot load the plug-in"},
                          Case{"menu extra", 2, "'extra' is an extra argument"}}) {
        Outcome r = Muvora(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

} // namespace
