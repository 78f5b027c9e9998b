// The subcommands' arguments through CLI11, with the program's own messages and usage lines.
#include "commandline.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace app {
namespace {

int CommandUsage(const Command& c, const std::string& problem) {
    std::fprintf(stderr, "muvora: %s\nusage: muvora %s %s\n", problem.c_str(), c.name, c.usage);
    return kUsage;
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
}

Parsed ParseArguments(const Command& c, int argc, char** argv, Args& args) {
    CLI::App parser(c.summary, std::string("muvora ") + c.name);
    parser.set_help_flag("-h,--help");
    // One value per use; a second use is reported below rather than overriding the first.
    std::vector<std::pair<std::string, CLI::Option*>> valued, switches;
    std::vector<std::unique_ptr<std::vector<std::string>>> values;
    for (const std::string& name : c.options) {
        values.push_back(std::make_unique<std::vector<std::string>>());
        CLI::Option* o = parser.add_option(name, *values.back())
                             ->expected(1)
                             ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
        valued.emplace_back(name, o);
    }
    for (const std::string& name : c.flags)
        switches.emplace_back(name, parser.add_flag(name));
    std::vector<std::string> positional;
    parser.add_option("arguments", positional)->expected(0, -1);

    std::vector<std::string> tokens(argv, argv + argc);
    std::reverse(tokens.begin(), tokens.end()); // CLI11 takes them last first
    try {
        parser.parse(tokens);
    } catch (const CLI::CallForHelp&) {
        PrintCommandUsage(stdout, c);
        return Parsed::Help;
    } catch (const CLI::ParseError& e) {
        CommandUsage(c, Problem(e, c, parser));
        return Parsed::Usage;
    }

    for (size_t i = 0; i < valued.size(); ++i) {
        const auto& [name, option] = valued[i];
        if (option->count() == 0) continue;
        if (values[i]->size() != 1) {
            CommandUsage(c, name + " given twice");
            return Parsed::Usage;
        }
        if (values[i]->front().empty()) {
            CommandUsage(c, name + " needs a value");
            return Parsed::Usage;
        }
        args.options[name] = values[i]->front();
    }
    for (const auto& [name, option] : switches) {
        if (option->count() == 0) continue;
        // A switch reads "true" unless a value was attached to it ("--score=x"): refuse that.
        for (const std::string& given : option->results())
            if (given != "true") {
                CommandUsage(c, name + " takes no value, not '" + given + "'");
                return Parsed::Usage;
            }
        if (option->count() > 1) {
            CommandUsage(c, name + " given twice");
            return Parsed::Usage;
        }
        args.options[name] = "";
    }
    args.positional = positional;
    if (int(args.positional.size()) != c.positional) {
        CommandUsage(c, "expected " + std::to_string(c.positional) + " argument(s), got " +
                            std::to_string(args.positional.size()));
        return Parsed::Usage;
    }
    return Parsed::Go;
}

} // namespace app
