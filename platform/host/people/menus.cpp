// The host's menu tree and its kit calls.
#include "people/menus.h"
#include "texts/macroman.h"

#include <cstdint>
#include <map>

#include "store/kitcalls.h"

namespace host::menus {
namespace {

// Holds the host's menus as a tree of nodes and offers it both to the host and to the kit's menu
// calls. Menus and items are nodes in one map, linked by number: a menu lists its items, and an
// item may carry a submenu. Append and SetSubmenuOf make these links in both directions and refuse
// those that would form a loop, which the recursive Walk depends on. Handles are node numbers
// dressed as pointers, so they are looked up with Find and not dereferenced.
struct Node {
    bool isMenu = false;
    std::u16string title;
    std::u16string keyEquivalent;
    bool separator = false;
    Action action;
    std::vector<uintptr_t> items; // a menu's items
    uintptr_t parent = 0;         // an item's menu
    uintptr_t submenu = 0;        // an item's submenu
    uintptr_t owner = 0;          // a menu's item
};

// A main or plugin of 0 means there is none; node numbers start well above that.
struct Tree {
    std::map<uintptr_t, Node> nodes;
    uintptr_t next = 0x10000; // handles count on from here and are never given out twice
    uintptr_t main = 0;
    uintptr_t plugin = 0;
};

Tree& T() {
    static Tree tree;
    return tree;
}

uintptr_t Id(const void* handle) {
    return reinterpret_cast<uintptr_t>(handle);
}
void* Handle(uintptr_t id) {
    return reinterpret_cast<void*>(id);
}

// The kind must match too, so an item handed in where a menu is expected is treated like an
// unknown handle.
Node* Find(const void* handle, bool menu) {
    auto it = T().nodes.find(Id(handle));
    if (it == T().nodes.end() || it->second.isMenu != menu) return nullptr;
    return &it->second;
}

// Nodes leave the map only in Reset. Until then stored numbers stay valid for at(), and references
// to nodes survive insertions, as std::map guarantees.
uintptr_t Make(Node node) {
    uintptr_t id = T().next++;
    T().nodes.emplace(id, std::move(node));
    return id;
}

uintptr_t NewMenu(std::u16string title) {
    Node n;
    n.isMenu = true;
    n.title = std::move(title);
    return Make(std::move(n));
}

// The new item belongs to no menu until Append places it.
uintptr_t NewItem(std::u16string title, Action action, bool separator) {
    Node n;
    n.title = std::move(title);
    n.action = std::move(action);
    n.separator = separator;
    return Make(std::move(n));
}

// Whether `menu` is `start` or lies above it (a menu holding an item whose submenu leads to start).
bool IsAncestorOrSelf(uintptr_t menu, uintptr_t start) {
    // Each round climbs from a menu to the item owning it and on to the menu holding that item.
    // From a File menu this reaches the main menu in one round. The climb ends at a menu without
    // an owner, or at 0 when the owning item is in no menu.
    for (uintptr_t m = start; m != 0;) {
        if (m == menu) return true;
        const Node& node = T().nodes.at(m);
        if (node.owner == 0) break;
        m = T().nodes.at(node.owner).parent;
    }
    return false;
}

bool Append(uintptr_t menu, uintptr_t item) {
    Node& i = T().nodes.at(item);
    // An item sits in one menu at a time; it must be removed from the old one before it can be
    // appended elsewhere.
    if (i.parent != 0) return false;
    // The item may already carry a submenu. Placing it inside that submenu, or anywhere below it,
    // would make the tree contain itself.
    if (i.submenu != 0 && IsAncestorOrSelf(i.submenu, menu)) return false;
    T().nodes.at(menu).items.push_back(item);
    i.parent = menu;
    return true;
}

bool SetSubmenuOf(uintptr_t item, uintptr_t menu) {
    Node& i = T().nodes.at(item);
    // Setting the same submenu again succeeds; the owner check below would otherwise refuse it.
    if (menu == i.submenu) return true;
    if (menu != 0) {
        Node& m = T().nodes.at(menu);
        // The main menu cannot become a submenu, and a menu hangs below one item at most, since
        // owner has room for a single number.
        if (menu == T().main || m.owner != 0) return false;
        // An item outside any menu cannot close a loop yet; Append makes the check when the item
        // is placed.
        if (i.parent != 0 && IsAncestorOrSelf(menu, i.parent)) return false;
    }
    // The previous submenu is released but keeps its node and items, so it can be attached to
    // another item.
    if (i.submenu != 0) T().nodes.at(i.submenu).owner = 0;
    i.submenu = menu;
    if (menu != 0) T().nodes.at(menu).owner = item;
    return true;
}

// A zero-terminated title from the caller, read no further than any title could sensibly run.
std::u16string ReadTitle(const uint16_t* text) {
    std::u16string out;
    constexpr size_t kMaxTitle = 4096;
    for (size_t n = 0; text && text[n] != 0 && n < kMaxTitle; ++n)
        out.push_back(char16_t(text[n]));
    return out;
}

// Depth first: an item's line comes before those of its submenu, which are one deeper. Items
// directly in the starting menu have the depth passed in, 0 from Lines.
void Walk(uintptr_t menu, int depth, std::vector<Line>& out) {
    for (uintptr_t id : T().nodes.at(menu).items) {
        const Node& n = T().nodes.at(id);
        out.push_back({depth, Handle(id), n.title, n.separator, n.submenu != 0, n.action});
        if (n.submenu != 0) Walk(n.submenu, depth + 1, out);
    }
}

// Holds bare pointers, so the texts must outlive the plan; the table below uses string literals.
struct MenuPlan {
    const char16_t* title;
    std::vector<std::pair<const char16_t*, const char*>> items; // title (null: separator), command
};

} // namespace

void Reset() {
    // The number counter is deliberately not restarted here, so a handle from before the reset is
    // unknown afterwards instead of naming a new node.
    T().nodes.clear();
    T().main = NewMenu(u"Main Menu");
    T().plugin = 0;
}

bool StandardMainMenu(const std::string& lang) {
    // The languages differ in titles only; the command codes are the same in each. Codes are four
    // characters long, so the space in "new " belongs to the code.
    static const std::map<std::string, std::vector<MenuPlan>> kMenus = {
        {"en",
         {{u"Muvora Host", {{u"About Muvora Host", "abou"}, {u"Quit Muvora Host", "quit"}}},
          {u"File",
           {{u"New", "new "}, {u"Open...", "open"}, {nullptr, ""}, {u"Save", "save"}, {u"Close", "clos"}}},
          {u"Edit",
           {{u"Undo", "undo"}, {u"Redo", "redo"}, {nullptr, ""}, {u"Copy", "copy"}, {u"Paste", "past"}}},
          {u"View", {{u"Redraw Screen", "redr"}}},
          {u"Document", {{u"Page Format...", "pfmt"}}},
          {u"Utilities", {{u"Note Spacing", "MSpB"}}},
          {u"Plug-ins", {}},
          {u"Window", {{u"Minimize", "mini"}}},
          {u"Help", {{u"User Manual", "help"}}}}},
        {"de",
         {{u"Muvora Host", {{u"Über Muvora Host", "abou"}, {u"Muvora Host beenden", "quit"}}},
          {u"Ablage",
           {{u"Neu", "new "},
            {u"Öffnen...", "open"},
            {nullptr, ""},
            {u"Sichern", "save"},
            {u"Schließen", "clos"}}},
          {u"Bearbeiten",
           {{u"Widerrufen", "undo"},
            {u"Wiederholen", "redo"},
            {nullptr, ""},
            {u"Kopieren", "copy"},
            {u"Einsetzen", "past"}}},
          {u"Ansicht", {{u"Bildschirm neu aufbauen", "redr"}}},
          {u"Dokument", {{u"Seitenformat...", "pfmt"}}},
          {u"Extras", {{u"Notenabstände", "MSpB"}}},
          {u"Plug-ins", {}},
          {u"Fenster", {{u"Im Dock ablegen", "mini"}}},
          {u"Hilfe", {{u"Benutzerhandbuch", "help"}}}}},
        {"it",
         {{u"Muvora Host", {{u"Informazioni su Muvora Host", "abou"}, {u"Esci da Muvora Host", "quit"}}},
          {u"Archivio",
           {{u"Nuovo", "new "},
            {u"Apri...", "open"},
            {nullptr, ""},
            {u"Salva", "save"},
            {u"Chiudi", "clos"}}},
          {u"Composizione",
           {{u"Annulla", "undo"},
            {u"Ripeti", "redo"},
            {nullptr, ""},
            {u"Copia", "copy"},
            {u"Incolla", "past"}}},
          {u"Vista", {{u"Ridisegna lo schermo", "redr"}}},
          {u"Documento", {{u"Formato pagina...", "pfmt"}}},
          {u"Utility", {{u"Spaziatura note", "MSpB"}}},
          {u"Plug-in", {}},
          {u"Finestra", {{u"Contrai", "mini"}}},
          {u"Aiuto", {{u"Manuale", "help"}}}}},
        {"fr",
         {{u"Muvora Host", {{u"À propos de Muvora Host", "abou"}, {u"Quitter Muvora Host", "quit"}}},
          {u"Fichier",
           {{u"Nouveau", "new "},
            {u"Ouvrir...", "open"},
            {nullptr, ""},
            {u"Enregistrer", "save"},
            {u"Fermer", "clos"}}},
          {u"Édition",
           {{u"Annuler", "undo"},
            {u"Rétablir", "redo"},
            {nullptr, ""},
            {u"Copier", "copy"},
            {u"Coller", "past"}}},
          {u"Présentation", {{u"Rafraîchir l'écran", "redr"}}},
          {u"Document", {{u"Format de page...", "pfmt"}}},
          {u"Utilitaires", {{u"Espacement des notes", "MSpB"}}},
          {u"Plug-ins", {}},
          {u"Fenêtre", {{u"Placer dans le Dock", "mini"}}},
          {u"Aide", {{u"Manuel", "help"}}}}},
    };
    auto it = kMenus.find(lang);
    // An unknown language returns before Reset, leaving the present menus intact.
    if (it == kMenus.end()) return false;
    Reset();
    for (const MenuPlan& plan : it->second) {
        void* menu = AddMenu(plan.title);
        // The plug-in menu is recognised by the part its title shares across the languages,
        // "Plug", which covers both "Plug-ins" and "Plug-in". A new translation must keep that
        // part, or no plug-in menu is set.
        if (std::u16string(plan.title).find(u"Plug") != std::u16string::npos) SetPluginMenu(menu);
        for (const auto& [title, command] : plan.items) {
            if (!title) {
                AddSeparator(menu);
                continue;
            }
            Action action;
            action.kind = Action::Host;
            action.command = command;
            AddItem(menu, title, action);
        }
    }
    return true;
}

void* MainMenu() {
    // The main menu is made on first demand; after that its number is no longer 0.
    if (T().main == 0) Reset();
    return Handle(T().main);
}

void* AddMenu(const std::u16string& title) {
    // This must come before the new nodes are made: the first call to MainMenu runs Reset, which
    // would wipe them.
    uintptr_t main = Id(MainMenu());
    uintptr_t menu = NewMenu(title);
    // A top-level menu takes two nodes, the menu itself and the titled item in the main menu that
    // opens it.
    uintptr_t item = NewItem(title, {}, false);
    SetSubmenuOf(item, menu);
    Append(main, item);
    return Handle(menu);
}

void* AddItem(void* menu, const std::u16string& title, Action action) {
    if (!Find(menu, true)) return nullptr;
    uintptr_t item = NewItem(title, std::move(action), false);
    // The result needs no check: a fresh item has neither a parent nor a submenu, so Append
    // accepts it.
    Append(Id(menu), item);
    return Handle(item);
}

void* AddSeparator(void* menu) {
    if (!Find(menu, true)) return nullptr;
    uintptr_t item = NewItem(u"", {}, true);
    Append(Id(menu), item);
    return Handle(item);
}

void* PluginMenu() {
    return T().plugin ? Handle(T().plugin) : nullptr;
}

void SetPluginMenu(void* menu) {
    // Anything but a known menu, null included, clears the setting.
    T().plugin = Find(menu, true) ? Id(menu) : 0;
}

// The handles are copied out, so a caller may change the menu while going through them. An unknown
// menu gives an empty list.
std::vector<void*> Items(void* menu) {
    std::vector<void*> out;
    if (Node* m = Find(menu, true))
        for (uintptr_t id : m->items)
            out.push_back(Handle(id));
    return out;
}

std::u16string Title(void* item) {
    Node* n = Find(item, false);
    return n ? n->title : std::u16string();
}

void* Submenu(void* item) {
    Node* n = Find(item, false);
    return n && n->submenu ? Handle(n->submenu) : nullptr;
}

bool IsSeparator(void* item) {
    Node* n = Find(item, false);
    return n && n->separator;
}

std::optional<Action> ActionOf(void* item) {
    Node* n = Find(item, false);
    if (!n) return std::nullopt;
    // Items without a command, such as separators, yield a default Action; only an unknown item
    // yields nothing.
    return n->action;
}

void* MenuTitled(const std::u16string& title) {
    void* found = nullptr;
    // Only the top level is searched, by the item's title and not the menu's own. The loop runs on
    // after a match, so the last of several equal titles wins.
    for (void* item : Items(MainMenu()))
        if (Title(item) == title && Submenu(item)) found = Submenu(item);
    return found;
}

std::string Utf8(const std::u16string& title) {
    return Utf8FromUtf16(title);
}

std::vector<Line> Lines(void* menu) {
    std::vector<Line> out;
    if (Find(menu, true)) Walk(Id(menu), 0, out);
    return out;
}

} // namespace host::menus

using namespace host::menus;

extern "C" void* MacMenu_Main(uint32_t) {
    HOST_KIT_CALL(MacMenu_Main);
    return MainMenu();
}

extern "C" void* MacMenu_New(const uint16_t* title, uint32_t) {
    HOST_KIT_CALL(MacMenu_New);
    // The menu is not shown anywhere in the tree until MacMenuItem_SetSubmenu hangs it below an
    // item.
    return Handle(NewMenu(ReadTitle(title)));
}

extern "C" int32_t MacMenu_Count(void* menu, uint32_t) {
    HOST_KIT_CALL(MacMenu_Count);
    Node* m = Find(menu, true);
    return m ? int32_t(m->items.size()) : 0;
}

extern "C" void* MacMenu_ItemAt(void* menu, int32_t index, uint32_t) {
    HOST_KIT_CALL(MacMenu_ItemAt);
    Node* m = Find(menu, true);
    if (!m || index < 0 || size_t(index) >= m->items.size()) return nullptr;
    return Handle(m->items[size_t(index)]);
}

extern "C" fxresult MacMenu_Append(void* menu, void* item, uint32_t) {
    HOST_KIT_CALL(MacMenu_Append);
    // Both handles are checked first because Append uses at(), which throws on an unknown number.
    if (!Find(menu, true) || !Find(item, false)) return 0;
    return Append(Id(menu), Id(item)) ? 1 : 0;
}

extern "C" fxresult MacMenu_Remove(void* menu, void* item, uint32_t) {
    HOST_KIT_CALL(MacMenu_Remove);
    Node* m = Find(menu, true);
    Node* i = Find(item, false);
    // An item is removed only from the menu that really holds it.
    if (!m || !i || i->parent != Id(menu)) return 0;
    std::erase(m->items, Id(item));
    // Clearing the parent lets the item be appended again. Its node keeps title, action and
    // submenu, and the handle stays valid.
    i->parent = 0;
    return 1;
}

extern "C" void* MacMenuItem_New(const uint16_t* title, const uint16_t* keyEquivalent, uint32_t) {
    HOST_KIT_CALL(MacMenuItem_New);
    uintptr_t id = NewItem(ReadTitle(title), {}, false);
    T().nodes.at(id).keyEquivalent = ReadTitle(keyEquivalent);
    return Handle(id);
}

extern "C" void* MacMenuItem_NewSeparator(uint32_t) {
    HOST_KIT_CALL(MacMenuItem_NewSeparator);
    return Handle(NewItem(u"", {}, true));
}

extern "C" int32_t MacMenuItem_GetTitle(void* item, uint16_t* buffer, int32_t room, uint32_t) {
    HOST_KIT_CALL(MacMenuItem_GetTitle);
    Node* i = Find(item, false);
    if (!i) {
        // An unknown item still leaves the caller a terminated, empty string.
        if (buffer && room > 0) buffer[0] = 0;
        return 0;
    }
    if (buffer && room > 0) {
        // With room 3, "Quit" is written as "Qu" and the result is 4, the full length.
        size_t n = std::min(i->title.size(), size_t(room) - 1);
        for (size_t k = 0; k < n; ++k)
            buffer[k] = uint16_t(i->title[k]);
        buffer[n] = 0;
    }
    return int32_t(i->title.size());
}

extern "C" fxresult MacMenuItem_SetTitle(void* item, const uint16_t* title, uint32_t) {
    HOST_KIT_CALL(MacMenuItem_SetTitle);
    Node* i = Find(item, false);
    // Separators refuse a title and so keep their empty one.
    if (!i || i->separator) return 0;
    // Only the item is renamed; a submenu below it keeps its own title.
    i->title = ReadTitle(title);
    return 1;
}

extern "C" void* MacMenuItem_Submenu(void* item, uint32_t) {
    HOST_KIT_CALL(MacMenuItem_Submenu);
    return Submenu(item);
}

extern "C" fxresult MacMenuItem_SetSubmenu(void* item, void* menu, uint32_t) {
    HOST_KIT_CALL(MacMenuItem_SetSubmenu);
    // A null menu is allowed and takes the present submenu off the item; any other handle must be
    // a known menu.
    if (!Find(item, false) || (menu && !Find(menu, true))) return 0;
    return SetSubmenuOf(Id(item), Id(menu)) ? 1 : 0;
}

HOST_REQUIRE_KIT_CALLS(kMenuCalls, PDK_CALLS_MENUS)
