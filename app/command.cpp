// Helpers shared by the subcommands.
#include "command.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace app {

std::optional<std::string> Args::Option(const std::string& name) const {
    auto it = options.find(name);
    if (it == options.end()) return std::nullopt;
    return it->second;
}

std::vector<std::string> Args::All(const std::string& name) const {
    auto it = lists.find(name);
    return it == lists.end() ? std::vector<std::string>{} : it->second;
}

std::optional<int> WholeNumber(const std::string& text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [p, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || p != end || text.empty()) return std::nullopt;
    return value;
}

int Fail(int status, const std::string& message) {
    std::fprintf(stderr, "muvora: %s\n", message.c_str());
    return status;
}

std::optional<int> IntOption(const Args& args, const std::string& name, int fallback, int lo, int hi) {
    std::optional<std::string> text = args.Option(name);
    if (!text) return fallback;
    errno = 0;
    char* end = nullptr;
    long v = std::strtol(text->c_str(), &end, 10);
    if (text->empty() || *end || errno || v < lo || v > hi) {
        Fail(kUsage, name + " takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                         ", not '" + *text + "'");
        return std::nullopt;
    }
    return int(v);
}

} // namespace app
