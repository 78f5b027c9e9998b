// Every tool's options dialog built from its table; Cancel changes nothing.
#include "optionsdialogfixture.h"

#include <set>

#include "dialoglayout.h"
#include "fielddeps.h"
#include "texts/macroman.h"

namespace {

// Comparisons are made in UTF-8 so that a failed one prints readable text.
std::string U8(const std::u16string& t) {
    return host::Utf8FromUtf16(t);
}

std::u16string U16(const char32_t* t) {
    // A null label gives an empty string, which lets callers pass table entries unchecked.
    std::u16string out;
    for (; t && *t; ++t)
        out += char16_t(*t); // the labels' letters all lie in the BMP
    return out;
}

// What the user reads as an item's label: the table's text without its sheet prefix, star,
// information lines and closing mark.
std::u16string ShownLabel(const char32_t* raw) {
    // For "/One/a" the second slash is at 4, so five characters go and "a" remains. Without a
    // second slash nothing is removed.
    std::u16string t = U16(raw);
    if (!t.empty() && t[0] == u'/' && t.find(u'/', 1) != std::u16string::npos)
        t.erase(0, t.find(u'/', 1) + 1);
    // The star can only be seen at the front once the sheet prefix is gone, so this step has to
    // come second.
    if (!t.empty() && t[0] == u'*') t.erase(0, 1);
    // Everything up to the last line break is information text shown elsewhere; the label is the
    // last line.
    if (const size_t line = t.find_last_of(u"\r\n"); line != std::u16string::npos) t.erase(0, line + 1);
    while (!t.empty() && (t.back() == u':' || t.back() == u' ' || t.back() == u'?' || t.back() == u'='))
        t.pop_back();
    return t;
}

// Applied to the text found in the dialog, so that both sides of a comparison lose the same
// closing marks.
std::u16string Trimmed(std::u16string t) {
    while (!t.empty() && (t.back() == u':' || t.back() == u' ' || t.back() == u'?' || t.back() == u'='))
        t.pop_back();
    return t;
}

std::u16string NoAmpersand(std::u16string t) {
    std::erase(t, u'&');
    return t;
}

bool IsRadio(const ddef& d) {
    return d.min == kindRadio || d.min == kindRadio2;
}
// For these items min holds a kind code and not a lower bound.
bool IsList(const ddef& d) {
    return d.min == kindStaffList || d.min == kindGroupList || d.min == kindMeasureList ||
           d.min == kindExpressionList || d.min == kindFontList;
}
// A number limited to 0 and 1 counts as a check box even without the flag. Text items are
// excluded, as their range says nothing about them.
bool IsCheck(const ddef& d) {
    return d.isCheck || (!d.isText && d.min == 0 && d.max == 1);
}

// Which items the defaults leave enabled: an item with conditions is on while each named item is
// enabled and on (a check box checked, a radio group past its first choice) or off as asked.
std::vector<bool> EnabledByDefaults(int tool, int count) {
    const ddef* row = Dialog[tool];
    // Everything starts enabled, and the rounds below switch items off until the dependencies
    // agree.
    std::vector<bool> enabled(size_t(count), true);
    // Tells whether a 1-based item counts as on. An item that is out of range or disabled counts
    // as off, whatever its default, and so does a plain number or text.
    const auto on = [&](int j) {
        if (j < 1 || j > count || !enabled[size_t(j - 1)]) return false;
        const ddef& d = row[j - 1];
        if (!IsCheck(d) && !IsRadio(d)) return false;
        if (d.def[0] <= 0) return false;
        // For tools flagged here, a checked box counts as on only when at least two items have a
        // single positive condition naming a check box that is on by default.
        if (SpecialFieldDep[size_t(tool)] && IsCheck(d)) {
            int chosen = 0;
            for (int i = 1; i <= count; ++i) {
                const int pair = FieldDeps(tool, i - 1), p1 = fdep1(pair);
                if (fdep2(pair) == 0 && p1 > 0 && p1 <= count && IsCheck(row[p1 - 1]) &&
                    row[p1 - 1].def[0] > 0)
                    ++chosen;
            }
            return chosen >= 2;
        }
        return true;
    };
    // An item may depend on a later one, so one pass is not enough. If 1 needs 2 and 2 needs 3,
    // which is off, the first pass disables 2 and the second disables 1. A chain is no longer than
    // the item count, so these rounds suffice.
    for (int round = 0; round < count + 1; ++round)
        for (int i = 1; i <= count; ++i) {
            const int pair = FieldDeps(tool, i - 1);
            if (pair == 0) continue;
            bool ok = true;
            // The sign says which state is wanted. Code 97 gives -3 and 1: item 3 must be off and
            // item 1 on. A disabled item satisfies a negative part, because it counts as off.
            for (int p : {fdep1(pair), fdep2(pair)})
                if (p != 0 && on(std::abs(p)) != (p > 0)) ok = false;
            enabled[size_t(i - 1)] = ok;
        }
    return enabled;
}

using OptionsDialogConstruction = OptionsDialogTest;

// Every tool with options, in both languages: its dialog opens, shows each item on its sheet with
// its label, default and enabled state, its radio choices, list and title; Cancel changes nothing.
TEST_F(OptionsDialogConstruction, EveryToolsDialogShowsItsTableAndCancelChangesNothing) {
    for (int lang : {0, 1})
        for (int tool = 0; tool < DialogTools; ++tool) {
            // A tool whose first label is null has no items and so no dialog to open.
            if (!Dialog[tool][0].label[0]) continue;
            language = lang;
            SCOPED_TRACE("tool " + std::to_string(tool) + (lang ? " German" : " English"));
            TMiscKernelMac* k = Kernel(tool);
            OpaqueCocoaWindow* d = Open(k);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(host::dialogs::ResourceOf(d), 10000 + tool);
            const ddef* row = Dialog[tool];
            int count = 0;
            while (count < DialogItems && row[count].label[lang])
                ++count;
            // Worked out from the first default column, which matches the variant 1 defaults
            // loaded next.
            const std::vector<bool> enabled = EnabledByDefaults(tool, count);
            TData defaults[kOptionValues];
            DataDefaults(row, tool, 1, defaults);
            int sheet = 0;
            for (int kk = 1; kk <= count; ++kk) {
                const ddef& it = row[kk - 1];
                SCOPED_TRACE("item " + std::to_string(kk));
                const std::u16string raw = U16(it.label[lang]);
                // A leading slash opens a new sheet. The first item is left out because sheet 0 is
                // already open for it.
                if (kk > 1 && !raw.empty() && raw[0] == u'/') ++sheet;
                // A list has no controls of its own in the numbered scheme; it appears as control
                // 174.
                if (IsList(it)) {
                    ASSERT_NE(Item(d, 174), nullptr);
                    EXPECT_EQ(Item(d, 174)->role, host::windows::Role::List);
                    continue;
                }
                if (IsRadio(it)) continue; // below
                // Control numbers follow from the 1-based item: label 3k + 4, edit field 3k + 5,
                // check box 3k + 6. Item 1 therefore uses 7 and then 8 or 9.
                const host::windows::ControlState* label = Item(d, 3 * kk + 4);
                const host::windows::ControlState* control = Item(d, IsCheck(it) ? 3 * kk + 6 : 3 * kk + 5);
                ASSERT_NE(label, nullptr);
                ASSERT_NE(control, nullptr);
                EXPECT_EQ(U8(Trimmed(label->text)), U8(ShownLabel(it.label[lang])));
                if (d->tabs) {
                    EXPECT_EQ(control->sheet, sheet);
                    // The name between the two slashes is the tab's title; later items of the
                    // sheet carry none.
                    if (!raw.empty() && raw[0] == u'/' && raw.find(u'/', 1) != std::u16string::npos) {
                        EXPECT_EQ(U8(d->tabs->labels[size_t(sheet)]),
                                  U8(raw.substr(1, raw.find(u'/', 1) - 1)));
                    }
                }
                if (IsCheck(it))
                    EXPECT_EQ(control->value, it.def[0] != 0);
                else if (it.isText)
                    EXPECT_EQ(U8(control->text), U8(host::Utf16FromMacRoman(defaults[kk - 1].str.c_str())));
                else
                    EXPECT_EQ(U8(control->text), std::to_string(it.def[0]));
                EXPECT_EQ(control->enabled, enabled[size_t(kk - 1)]);
                EXPECT_EQ(label->enabled, enabled[size_t(kk - 1)]);
            }
            if (const RadioLayout* radio = RadioLayoutOf(tool))
                for (int g = 0; g < radio->groups; ++g) {
                    // A group's buttons have consecutive numbers from first to last, and its label
                    // has the number after the last button. The label's text is the part of the
                    // table entry before the bracket.
                    const RadioGroupLayout& group = radio->group[g];
                    const std::u16string text = U16(row[group.item - 1].label[lang]);
                    EXPECT_EQ(U8(Trimmed(Item(d, group.last + 1)->text)),
                              U8(Trimmed(text.substr(0, text.find(u'[')))));
                    for (int b = group.first; b <= group.last; ++b) {
                        EXPECT_FALSE(Item(d, b)->text.empty()) << b;
                        // Exactly the button of the default choice may be on, with a default past
                        // the last choice limited to the last one.
                        EXPECT_EQ(Item(d, b)->value,
                                  b - group.first ==
                                      ShownRadioChoice(row[group.item - 1], defaults[group.item - 1].val))
                            << b;
                    }
                }
            const char32_t* go = GoLabel[size_t(lang)][size_t(tool)]; // the dialog is modeless
            // A tool without a Go text of its own gets the standard word of the language.
            // Ampersands in the table do not appear on the button.
            EXPECT_EQ(U8(Item(d, 1)->text), go ? U8(NoAmpersand(U16(go))) : lang ? "Start" : "Go");
            const std::u16string title = host::windows::PlatformOf(d)->title;
            EXPECT_EQ(title.front(), u' ');
            EXPECT_NE(U8(title).find(MVVersion.std_str()), std::string::npos);

            // Control 2 is Cancel. The dialog is modeless, so its kernel ends with it and is not
            // deleted here.
            host::dialogs::Click(d, 2);
            EXPECT_FALSE(host::dialogs::IsOpen(d));
            EXPECT_EQ(OpenOptionsDialogs(), 0);
            // The slot was empty before, so anything in it now would have been written by Cancel.
            EXPECT_EQ(MacConfig.slot[OptionSlot(tool, 1)], AnsiString());
            // Any alert raised while opening or closing counts as a failure, with its text as the
            // message. The reset afterwards keeps it from being blamed on the next tool.
            for (const auto& a : alerts.Transcript())
                ADD_FAILURE() << a.text;
            host::alerts::Reset();
        }
}

} // namespace
