// The subcommands' arguments through CLI11, with the program's own messages and usage lines.
#include "commandline.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commandnames.h"

namespace app {
namespace {

Parsed Refuse(const Command& c, const std::string& problem) {
    Fail(kUsage, problem);
    std::fprintf(stderr, "usage: muvora %s %s\n", c.name, c.usage);
    return Parsed::Usage;
}

// "; did you mean --select?": the command's options nearest to an unknown one (a letter or two
// away, its value aside), or nothing when none is that near.
std::string NearOptions(const Command& c, const std::string& given) {
    const std::string name = given.substr(0, given.find('='));
    const auto bare = [](const std::string& option) {
        const size_t at = option.find_first_not_of('-');
        return at == std::string::npos ? std::string() : option.substr(at);
    };
    const size_t length = bare(name).size();
    size_t best = 3;
    std::vector<std::string> near;
    for (const auto* list : {&c.options, &c.flags, &c.repeatable})
        for (const std::string& option : *list) {
            const size_t d = EditDistance(bare(name), bare(option));
            if (d > best || 2 * d >= length) continue;
            if (d < best) near.clear(), best = d;
            near.push_back(option);
        }
    return near.empty() ? "" : "; did you mean " + Joined(near, " or ") + "?";
}

// Our words for what CLI11 refused.
std::string Problem(const CLI::ParseError& e, const Command& c, const CLI::App& parser) {
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
        for (const std::string& extra : parser.remaining())
            if (extra.size() > 1 && extra.front() == '-')
                return "unknown option " + extra + NearOptions(c, extra);
    }
    const std::string what = e.what();
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
        for (const std::string& name : c.options)
            if (what.rfind(name + ":", 0) == 0) return name + " needs a value";
    }
    return what;
}

// What is wrong with the number of positional arguments: the ones missing by name, or the extra
// ones; nothing when it is right. A COMMAND followed by extra words was most likely a label with
// blanks given unquoted.
std::optional<std::string> ArgumentCountProblem(const Command& c, const std::vector<std::string>& given) {
    const size_t wanted = c.arguments.size();
    if (given.size() < wanted) {
        const std::vector<std::string> missing(c.arguments.begin() + long(given.size()), c.arguments.end());
        return Joined(missing) + (missing.size() == 1 ? " is" : " are") + " missing";
    }
    if (given.size() == wanted) return std::nullopt;
    std::vector<std::string> extra;
    for (size_t i = wanted; i < given.size(); ++i)
        extra.push_back(Given(given[i]));
    std::string problem =
        Joined(extra) + (extra.size() == 1 ? " is an extra argument" : " are extra arguments");
    const auto command = std::find(c.arguments.begin(), c.arguments.end(), "COMMAND");
    if (command == c.arguments.end() || command + 1 != c.arguments.end()) return problem;
    std::string label = given[size_t(command - c.arguments.begin())];
    for (size_t i = wanted; i < given.size(); ++i)
        label += " " + given[i];
    return problem + "; a command name with blanks is quoted: " + ShellWord(label);
}

} // namespace

void PrintCommandUsage(FILE* out, const Command& c) {
    std::fprintf(out, "usage: muvora %s %s\n  %s\n", c.name, c.usage, c.summary);
    if (!c.help.empty()) std::fputs("\n", out);
    // A term too long for the column takes a line of its own.
    constexpr int kColumn = 28;
    for (const HelpLine& line : c.help) {
        if (int(std::string_view(line.term).size()) + 2 < kColumn)
            std::fprintf(out, "  %-*s%s\n", kColumn - 2, line.term, line.text);
        else
            std::fprintf(out, "  %s\n  %-*s%s\n", line.term, kColumn - 2, "", line.text);
    }
    if (*c.example) std::fprintf(out, "\nexample:\n  %s\n", c.example);
    if (std::string_view(c.usage).find("COMMAND") != std::string_view::npos)
        std::fprintf(out, "\n%s", kDesignationHelp);
}

Parsed ParseArguments(const Command& c, int argc, char** argv, Args& args) {
    CLI::App parser(c.summary, std::string("muvora ") + c.name);
    parser.set_help_flag("-h,--help");
    // Every use of an option is kept, so that a second one is reported below instead of
    // silently winning.
    std::vector<std::pair<std::string, CLI::Option*>> valued, switches;
    for (const std::string& name : c.options)
        valued.emplace_back(
            name, parser.add_option(name)->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll));
    for (const std::string& name : c.flags)
        switches.emplace_back(name, parser.add_flag(name));
    std::vector<std::pair<std::string, CLI::Option*>> repeated;
    for (const std::string& name : c.repeatable)
        repeated.emplace_back(
            name, parser.add_option(name)->expected(1)->multi_option_policy(CLI::MultiOptionPolicy::TakeAll));
    std::vector<std::string> positional;
    parser.add_option("arguments", positional)->expected(0, -1);

    std::vector<std::string> tokens(argv, argv + argc);
    // "-o" is the one short option: the output file of commands that take one.
    if (std::find(c.options.begin(), c.options.end(), "--output") != c.options.end())
        for (std::string& t : tokens) {
            if (t == "--") break;
            if (t == "-o") t = "--output";
        }
    std::reverse(tokens.begin(), tokens.end()); // CLI11 takes them last first
    try {
        parser.parse(tokens);
    } catch (const CLI::CallForHelp&) {
        PrintCommandUsage(stdout, c);
        return Parsed::Help;
    } catch (const CLI::ParseError& e) {
        return Refuse(c, Problem(e, c, parser));
    }

    for (const auto& [name, option] : valued) {
        if (option->count() == 0) continue;
        const std::vector<std::string>& given = option->results();
        if (given.size() != 1) return Refuse(c, name + " given twice");
        if (given.front().empty()) return Refuse(c, name + " needs a value");
        args.options[name] = given.front();
    }
    for (const auto& [name, option] : repeated)
        for (const std::string& given : option->results())
            args.lists[name].push_back(given);
    for (const auto& [name, option] : switches) {
        if (option->count() == 0) continue;
        // A switch reads "true" unless a value was attached to it ("--score=x"): refuse that.
        for (const std::string& given : option->results())
            if (given != "true") return Refuse(c, name + " takes no value, not " + Given(given));
        if (option->count() > 1) return Refuse(c, name + " given twice");
        args.options[name] = "";
    }
    args.positional = positional;
    if (std::optional<std::string> problem = ArgumentCountProblem(c, positional)) return Refuse(c, *problem);
    return Parsed::Go;
}

} // namespace app
