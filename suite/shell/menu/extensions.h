// `extensions`: the suite's menu commands, one record per command with its tool code, its labels
// and its place in the suite's menu, in menu order; records past the last command have code 0.
// Plus the menu's globals and `gettoolname`, the label of a record in the user's language.
#pragma once
#include <array>
#include <cstdint>

#include "eu16string.h"

constexpr int kExtensionSlots = 81;

struct TExtension {
    int code;                       // tool + 100 * variant; below 100 a special command
    const wchar_t* name[2];         // English, German label; null: taken from `NamesUnicode` on first use
    uint8_t hostFlag;               // handed to the host in the enumeration record
    uint8_t separatorAfter;         // a separator follows this record's item
    const wchar_t* submenuTitle[2]; // non-null: this record opens a submenu with that title
    uint8_t endsSubmenu;            // this record is the last item of the open submenu
    void* menuItem;                 // the host's item for this record, once found
};

extern std::array<TExtension, kExtensionSlots> extensions;
extern int extcount;                   // records in use: 81 until the enumeration ends at 75
extern int PIxref[kExtensionSlots];    // host item index -> record index
extern void* MyItems[kExtensionSlots]; // the host item found for each record
extern bool MenuCreated;               // the suite's menu has been built
extern int enumeratedlanguage;         // the language of the names given to the host
extern eu16string LastToolName;
constexpr int kToolNameRoom = 1000;
extern wchar_t WLastToolName[kToolNameRoom];

// The record's label in `language`, first '&' removed; empty for a record with code 0 or a record
// number outside the table. Points to `WLastToolName`, which the next call overwrites.
const wchar_t* gettoolname(int record);

// The record's label in that language as the table holds it, '&' marks included, filled from
// `NamesUnicode` on first use (code 205 names tool 13 on hosts from 0x04000000 on); null when none.
const wchar_t* ExtensionLabel(int record, int lang);

// Puts the table and the menu's globals back as they are at load (for tests of a fresh start).
void ResetExtensions();
