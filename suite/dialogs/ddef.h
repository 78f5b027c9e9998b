// The option-item record `ddef` and the built-in table `Dialog` that describes every tool's
// option items: labels in both languages, ranges or kinds, defaults and dependencies.
#pragma once
#include <cstdint>

// One option item of a tool. Field order is fixed: code elsewhere reads rows field by field.
// `dep` packs up to two conditions as part1 + 100 * part2; a part's magnitude names an item, its
// sign the state that item must have (+ on, - off). Codes of magnitude 901 or more hold absolute
// item numbers, offset by 1000 away from zero; smaller codes count items from the item's tab sheet.
struct ddef {
    int32_t dep;              // dependency code; 0 = always enabled
    const char32_t* label[2]; // English, German; null = the item does not exist
    int32_t min;              // lowest value of a number, or one of the kind codes below
    int32_t max;              // highest value of a number
    int32_t def[2];           // default for options variant 1 and 2
    bool isText;              // the value is a text (`str`), not a number (`val`)
    const char32_t* defText;  // default text of a text item; null = empty
    bool isCheck;             // check box
    int32_t editKind;         // edit kind code or layout hint
    int32_t layout;           // layout hint, only when editKind is below -1000
};

// Kind codes in `min`.
constexpr int32_t kindRadio = -98765432;
constexpr int32_t kindRadio2 = -98765000; // radio of the second form: also evaluated when the dialog opens
constexpr int32_t kindStaffList = -76543210;
constexpr int32_t kindGroupList = -87654321;
constexpr int32_t kindMeasureList = -87965423; // filled by the tool's own run
constexpr int32_t kindExpressionList = -87965421;
constexpr int32_t kindFontList = -89765432;
constexpr int32_t kindFileList = -88976543;
constexpr int32_t kindPitchName = -54567890; // text also turned into a MIDI key number
constexpr int32_t kindShortText = -12345678;

// Codes in `editKind`.
constexpr int32_t editOrdinary = 0;
constexpr int32_t editEVPU = -55557890;       // distance in EVPU, shown in the user's unit
constexpr int32_t editFileBrowse = -55555890; // file name with a Browse button
constexpr int32_t editShortText = -12345678;  // short field
constexpr int32_t editPitchName = -54567890;

constexpr int DialogTools = 90;
constexpr int DialogItems = 30;

// Item k (from 1) of tool t is Dialog[t][k - 1]. Not const: the dialog construction marks
// 0-to-1 numeric items as check boxes in place.
extern ddef Dialog[DialogTools][DialogItems];
