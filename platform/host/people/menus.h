// The host's menus: the application's main menu as a tree of menus and items (titles, submenus,
// separators, key equivalents, and an action per item: one of the host's own commands or a
// plug-in command by its index). Handles given out are checked before use and never reused, so a
// stale handle is refused rather than followed.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace host::menus {

struct Action {
    enum Kind { None, Host, Plugin } kind = None;
    int index = 0;       // a plug-in command's index
    std::string command; // a host command's four characters ("copy")
};

// Forgets every menu and item; the main menu is then empty and no plug-in menu is set.
void Reset();
// Reset, then the host's own menus with their titles in the language ("en", "de", "it", "fr"),
// "Plug-ins" among them as the plug-in menu. False (and nothing built) for another language.
bool StandardMainMenu(const std::string& lang);

void* MainMenu();
// A new main-menu item with that title carrying a new, empty submenu; returns the submenu.
void* AddMenu(const std::u16string& title);
// Appends an item (or a separator) to a menu; null when the menu is no menu.
void* AddItem(void* menu, const std::u16string& title, Action action);
void* AddSeparator(void* menu);

// Where the host lists the plug-in's commands; null when it has none.
void* PluginMenu();
void SetPluginMenu(void* menu);

// Reading the tree. Items of a menu in order (empty for no menu); an item's title, submenu, action.
std::vector<void*> Items(void* menu);
std::u16string Title(void* item);
void* Submenu(void* item);
bool IsSeparator(void* item);
std::optional<Action> ActionOf(void* item);
// The submenu of the last main-menu item with that title, or null.
void* MenuTitled(const std::u16string& title);

// A title as UTF-8 (unpaired surrogates become U+FFFD).
std::string Utf8(const std::u16string& title);

// The tree below a menu, depth first: one line per item, with its depth (0 for the menu's own items).
struct Line {
    int depth = 0;
    void* item = nullptr;
    std::u16string title;
    bool separator = false;
    bool hasSubmenu = false;
    Action action;
};
std::vector<Line> Lines(void* menu);

} // namespace host::menus
