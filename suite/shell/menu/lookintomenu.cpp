// Scanning the host's main menu and building the suite's menu from the host's items.
#include "lookintomenu.h"

#include <vector>

#include "extensions.h"
#include "fxcalls.h"
#include "macclean.h"
#include "suiteglobals.h"

namespace {

const eu16string kSuiteTitle(L"Muvora");
const eu16string kPrefix(L"MV ");
constexpr int kDeepestMenu = 32; // no real menu nests deeper; a deeper tree is not searched further

eu16string TitleOf(void* item) {
    const int32_t n = MacMenuItem_GetTitle(item, nullptr, 0, FX_VERSION);
    if (n <= 0) return eu16string();
    std::vector<unsigned short> buffer(size_t(n) + 1, 0);
    MacMenuItem_GetTitle(item, buffer.data(), n + 1, FX_VERSION);
    return eu16string(buffer.data());
}

bool IsPluginMenuTitle(const eu16string& title) {
    return title == eu16string(L"Plug-ins") || title.AnsiPos(eu16string(L"Plug")) > 0;
}

bool IsGermanTitle(const eu16string& title) {
    return title == eu16string(L"Bearbeiten") || title == eu16string(L"Ansicht");
}

bool Search(void* menu, int depth) {
    if (!menu || depth > kDeepestMenu) return false;
    int found = 0;
    // A copy of the item list: found items leave the menu as the walk goes on.
    std::vector<void*> items;
    for (int32_t i = 0, n = MacMenu_Count(menu, FX_VERSION); i < n; ++i)
        items.push_back(MacMenu_ItemAt(menu, i, FX_VERSION));
    for (void* item : items) {
        if (!item) continue;
        if (void* sub = MacMenuItem_Submenu(item, FX_VERSION)) {
            if (Search(sub, depth + 1)) return true;
            continue;
        }
        const eu16string title = TitleOf(item);
        for (int r = 0; r < extcount && r < kExtensionSlots; ++r) {
            if (extensions[size_t(r)].menuItem) continue;
            const wchar_t* label = ExtensionLabel(r, enumeratedlanguage);
            if (!label || !label[0] || !(MacCleanAmpersands(label) == title)) continue;
            MyItems[r] = item;
            extensions[size_t(r)].menuItem = item;
            MacMenu_Remove(menu, item, FX_VERSION);
            ++found;
            break;
        }
    }
    return found > 0;
}

// Drops the "MV " prefix from the item's title and appends the item to the menu.
void Place(void* menu, void* item) {
    eu16string title = TitleOf(item);
    title.AnsiDelete(1, 3);
    MacMenuItem_SetTitle(item, title.c_str(), FX_VERSION);
    MacMenu_Append(menu, item, FX_VERSION);
}

void AddSeparator(void* menu) {
    MacMenu_Append(menu, MacMenuItem_NewSeparator(FX_VERSION), FX_VERSION);
}

// A menu with that title, carried by a new item appended to `parent`; null when the host refused.
void* AppendMenu(void* parent, const eu16string& title) {
    const eu16string none;
    void* menu = MacMenu_New(title.c_str(), FX_VERSION);
    void* item = MacMenuItem_New(title.c_str(), none.c_str(), FX_VERSION);
    if (!menu || !item || !MacMenuItem_SetSubmenu(item, menu, FX_VERSION) ||
        !MacMenu_Append(parent, item, FX_VERSION))
        return nullptr;
    return menu;
}

// Gives the items found back to the host's menu when the suite's menu cannot be made.
void PutBack(void* pluginMenu) {
    for (int r = 0; r < kExtensionSlots; ++r) {
        if (!extensions[size_t(r)].menuItem) continue;
        MacMenu_Append(pluginMenu, extensions[size_t(r)].menuItem, FX_VERSION);
        extensions[size_t(r)].menuItem = nullptr;
        MyItems[r] = nullptr;
    }
}

} // namespace

bool SearchMuvora(void* menu) {
    return Search(menu, 0);
}

void LookIntoMenu(bool lookOnly, bool now) {
    if (MenuCreated) return;
    void* main = MacMenu_Main(FX_VERSION);
    void* pluginItem = nullptr;
    for (int32_t i = 0, n = MacMenu_Count(main, FX_VERSION); i < n; ++i) {
        void* item = MacMenu_ItemAt(main, i, FX_VERSION);
        const eu16string title = TitleOf(item);
        if (IsPluginMenuTitle(title)) pluginItem = item;
        if (IsGermanTitle(title)) language = 1;
    }
    if (!pluginItem || lookOnly) return;
    void* pluginMenu = MacMenuItem_Submenu(pluginItem, FX_VERSION);
    if (!pluginMenu || MacMenu_Count(pluginMenu, FX_VERSION) <= 0) return;
    if (!SearchMuvora(pluginMenu)) return;

    void* suite = AppendMenu(main, kSuiteTitle);
    if (!suite) {
        PutBack(pluginMenu);
        return;
    }
    MenuCreated = true;
    const int lang = language == 1 ? 1 : 0;
    for (int i = 0; i < extcount && i < kExtensionSlots; ++i) {
        const TExtension& rec = extensions[size_t(i)];
        if (rec.submenuTitle[lang]) {
            void* sub = AppendMenu(suite, MacClean(rec.submenuTitle[lang]));
            if (!sub) sub = suite; // the host refused the submenu: its items still show
            int j = i;
            for (; j < extcount && j < kExtensionSlots; ++j) {
                const TExtension& inner = extensions[size_t(j)];
                if (!inner.menuItem) continue; // passed over with its marks
                Place(sub, inner.menuItem);
                if (inner.endsSubmenu) break;
                if (inner.separatorAfter) AddSeparator(sub);
            }
            if (j >= extcount || j >= kExtensionSlots) break; // the submenu ran to the table's end
            i = j;
        } else if (rec.menuItem) {
            Place(suite, rec.menuItem);
        }
        if (extensions[size_t(i)].separatorAfter) AddSeparator(suite);
    }
}
