// The commands the whole-menu tests run: those of the menu by their label paths, as the user finds
// them ("Music/Respell Notes"), read from what `muvora menu` prints.
#pragma once
#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> MenuPaths(const std::string& menu) {
    std::istringstream lines(menu);
    std::vector<std::string> paths;
    std::string submenu;
    for (std::string line; std::getline(lines, line);) {
        const size_t code = line.find(" code ");
        if (line.ends_with(" >")) submenu = line.substr(2, line.size() - 4) + "/";
        if (code == std::string::npos) continue;
        const size_t end = line.find_last_not_of(' ', code) + 1, begin = line.find_first_not_of(' ');
        paths.push_back((begin == 2 ? "" : submenu) + line.substr(begin, end - begin));
    }
    return paths;
}

// The menu's commands, then the tools without a menu item by their codes.
inline std::vector<std::string> EveryCommand(const std::string& menu) {
    std::vector<std::string> commands = MenuPaths(menu);
    commands.insert(commands.end(), {"177", "178"});
    return commands;
}
