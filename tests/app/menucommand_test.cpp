// muvora menu: the main menu bar and the suite's menu as a user sees them, in both languages.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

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

TEST(MenuCommand, RefusesAnotherLanguageOrAMissingPlugIn) {
    struct Case {
        std::string args;
        int status;
        std::string message;
    };
    for (const Case& c : {Case{"menu --lang fr", 2, "--lang takes en or de"},
                          Case{"menu --plugin /nonexistent/lib.so", 1, "cannot load the plug-in"},
                          Case{"menu extra", 2, "expected 0 argument(s)"}}) {
        Outcome r = Muvora(c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_NE(r.out.find(c.message), std::string::npos) << r.out;
    }
}

} // namespace
