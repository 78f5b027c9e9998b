// The layout facts of the options dialogs.
#include "dialoglayout.h"

#include <string>

#include "suiteglobals.h"
#include "tooltables.h"

namespace {

const RadioLayout kRadioLayouts[] = {
    {85,
     2,
     {{10, 162, 164}, {11, 166, 167}},
     {"Incorrect Radio Button Array", "Incorrect Radio Button Array (A)",
      "Incorrect Radio Button Array (B)"}},
    {87,
     2,
     {{6, 162, 164}, {7, 166, 167}},
     {"Incorrect Radio Button Array (C)", "Incorrect Radio Button Array (D)",
      "Incorrect Radio Button Array (E)"}},
    {4,
     1,
     {{2, 162, 164}, {0, 0, 0}},
     {"Incorrect Radio Button Array (F)", "Incorrect Radio Button Array (G)", nullptr}},
    {29,
     1,
     {{6, 157, 160}, {0, 0, 0}},
     {"Incorrect Radio Button Array (H)", "Incorrect Radio Button Array (I)", nullptr}},
    {60,
     1,
     {{4, 162, 163}, {0, 0, 0}},
     {"Incorrect Radio Button Array (J)", "Incorrect Radio Button Array (K)", nullptr}},
};

} // namespace

bool CountsAsCheck(const ddef& d) {
    return d.isCheck || (!d.isText && d.min == 0 && d.max == 1);
}

bool IsRadioKind(int32_t min) {
    return min == kindRadio || min == kindRadio2;
}

bool IsListKind(int32_t min) {
    return min == kindStaffList || min == kindGroupList || min == kindMeasureList ||
           min == kindExpressionList || min == kindFontList;
}

bool OpensTabSheet(const char32_t* label, std::u32string* name, std::u32string* rest) {
    if (!label || label[0] != U'/') return false;
    const std::u32string t(label);
    const size_t second = t.find(U'/', 1);
    if (second == std::u32string::npos) return false;
    if (name) *name = t.substr(1, second - 1);
    if (rest) *rest = t.substr(second + 1);
    return true;
}

namespace {

std::u32string OwnText(const char32_t* label) {
    std::u32string rest;
    if (!label) return rest;
    if (!OpensTabSheet(label, nullptr, &rest)) rest = label;
    return rest;
}

} // namespace

std::u32string ShownLabel(const char32_t* label) {
    std::u32string text = OwnText(label);
    if (!text.empty() && text[0] == U'*') text.erase(0, 1);
    if (const size_t line = text.find_last_of(U"\r\n"); line != std::u32string::npos) text.erase(0, line + 1);
    return text;
}

bool IsSwitch(const ddef& d) {
    const std::u32string text = OwnText(d.label[0]);
    return CountsAsCheck(d) && !text.empty() && text[0] == U'*';
}

int ItemSheets(const ddef* row, int (&sheet)[DialogItems], int* sheetCount) {
    int count = 0, current = 1;
    for (int k = 1; k <= DialogItems && ItemExists(row, k - 1); ++k) {
        if (k > 1 && OpensTabSheet(row[k - 1].label[language == 1 ? 1 : 0], nullptr, nullptr)) ++current;
        sheet[k - 1] = current;
        count = k;
    }
    for (int k = count; k < DialogItems; ++k)
        sheet[k] = 0;
    if (sheetCount) *sheetCount = current;
    return count;
}

const RadioLayout* RadioLayoutOf(int tool) {
    for (const RadioLayout& r : kRadioLayouts)
        if (r.tool == tool) return &r;
    return nullptr;
}
