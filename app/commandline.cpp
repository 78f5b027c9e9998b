// The subcommands' arguments through CLI11, with the program's own messages and usage lines.
#include "commandline.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "commandnames.h"

namespace app {
namespace {

Parsed Refuse(const Command& c, const std::string& problem) {
    std::fprintf(stderr, "muvora: %s\nusage: muvora %s %s\n", problem.c_str(), c.name, c.usage);
    return Parsed::Usage;
}

// Our words for what CLI11 refused.
std::string Problem(const CLI::ParseError& e, const Command& c, const CLI::App& parser) {
    if (dynamic_cast<const CLI::ExtrasError*>(&e)) {
        for (const std::string& extra : parser.remaining())
            if (extra.size() > 1 && extra.front() == '-') return "unknown option " + extra;
    }
    const std::string what = e.what();
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e)) {
        for (const std::string& name : c.options)
            if (what.rfind(name + ":", 0) == 0) return name + " needs a value";
    }
    return what;
}

} // namespace

void PrintCommandUsage(FILE* out, const Command& c) {
    std::fprintf(out, "usage: muvora %s %s\n  %s\n", c.name, c.usage, c.summary);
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
            if (given != "true") return Refuse(c, name + " takes no value, not '" + given + "'");
        if (option->count() > 1) return Refuse(c, name + " given twice");
        args.options[name] = "";
    }
    args.positional = positional;
    if (int(args.positional.size()) != c.positional)
        return Refuse(c, "expected " + std::to_string(c.positional) + " argument(s), got " +
                             std::to_string(args.positional.size()));
    return Parsed::Go;
}

} // namespace app
