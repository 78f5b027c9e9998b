// Per-tool tables that steer option sets and dialogs, each indexed by the tool number, and the
// choice of a run's option set (its options variant and preference slot).
#pragma once
#include "ddef.h"

#include <array>
#include <string>
#include <vector>

constexpr int kOptionsTool = 21;

template <typename T> using ToolTable = std::array<T, DialogTools>;
// Button labels by language (0 English, 1 German) and tool; null = the default label.
using LabelTable = std::array<ToolTable<const char32_t*>, 2>;

extern const ToolTable<bool> VariantsHaveDiffOptions; // variant 2 has its own defaults and string
extern const ToolTable<bool> VariantsHaveNoMenu;      // variant 2 and higher run without the dialog
extern const ToolTable<bool> MustBeModal;
extern const ToolTable<bool> CannotSkipOptions;
extern const ToolTable<bool> SpecialFieldDep;
extern const ToolTable<int> SubMasks; // tool whose options form this tool's sub-dialog; 0 = none
extern ToolTable<int> SubVariants;    // the sub-dialog's variant; 0 is taken as 1
extern const LabelTable GoLabel;
extern const LabelTable ExtraButton1;
extern const LabelTable ExtraButton2;

// Whether tool is a row of the table.
inline bool IsTool(int tool) {
    return tool >= 0 && tool < DialogTools;
}

// The run's options variant: the variant (1 or 2) for the tools with their own variant-2 options,
// else 1. Variants above 2 count as 2 so that a set never reaches another tool's slot.
int OptionsVariant(int tool, int variant);
// The preference slot of a tool's option string: 30 + 2 * tool + options variant - 1.
int OptionSlot(int tool, int optionsVariant);

// Whether item (0-based) exists: its label in the user-interface language is given.
bool ItemExists(const ddef* row, int index);

// Whether the item (0-based) is a text that names a file: a file-system name, held as its UTF-8
// bytes rather than in the 8-bit encoding, so that a name in any script names the file the user
// means (Import's files, the file Export writes, Print multiple files' folder).
bool HoldsFileName(int tool, int index);

// False when any existing item is a list that needs the user's choice (staff, group,
// measure-result, text-expression, font or file list).
bool TestCanSkipOptions(int tool);

// The number of choices in a radio label's bracketed list, and the choice a value shows as:
// a value past the last choice shows as the last one.
int RadioChoiceCount(const char32_t* label);
// The choices of a radio label's bracketed list, in order (choice n has value n, from 0).
std::vector<std::u32string> RadioChoices(const char32_t* label);
int ShownRadioChoice(const ddef& item, int value);
