// A tool's option items as the command line shows and sets them: kind, range, and a value given
// as text checked against the item.
#pragma once
#include <optional>
#include <string>

#include "ddef.h"
#include "tdata.h"

namespace app {

// "check box", "number", "radio", "text", "pitch name", "staff list", ...
const char* KindName(const ddef& item);
// "lo..hi", or "-" for texts and lists.
std::string Range(const ddef& item);
// The item's label in the language, as UTF-8 on one line.
std::string ItemLabel(const ddef& item, int lang);

// The item (0-based) of the tool named by its number (from 1) or its label in either language
// (case and trailing dots and colons aside); nothing with the reason in `error`.
std::optional<int> FindItem(int tool, const std::string& name, std::string& error);
// The items a run of the tool reads at most: its dialog's, and Shift's rotation items.
int ItemCount(int tool);
// The definition of an item FindItem found: the dialog table's, or one of the items a tool reads
// that its dialog has no controls for.
const ddef& ItemDefinition(int tool, int index);
// The pages a preset run may start from (--page): one per tab sheet of the tool's dialog, and
// Shift's rotation, page 6, which has no sheet of its own; 1 for a tool without options.
int PageCount(int tool);
// Page n as the dialog names it: "2 (Midi)", or "2" where it has no sheet.
std::string PageText(int tool, int page, int lang);
// The page (tab sheet) the item (0-based) is on; Shift's rotation items are on page 6.
int SheetOf(int tool, int index);
// Whether a run of the tool from the page reads the item (0-based). Most tools read every item from
// every page; where the page picks the work (Remove, Import, Word Extensions, Shift and others), a
// page reads its own sheet's items and those of the sheets that serve it (Shift's page 3 reads
// pages 4 and 5).
bool PageReads(int tool, int page, int index);
// The first page that reads the item, or 0 when no page does.
int PageReading(int tool, int index);
// Sets `out` to the value checked against the kind and range of the tool's item (0-based); false
// with the reason. A text is held in the system text encoding, which must have every character of
// it; a file name as its UTF-8 bytes.
bool ParseItemValue(int tool, int index, const std::string& value, TData& out, std::string& error);
// A text item's value as UTF-8: a file name's bytes as they are, any other text decoded from the
// system text encoding.
std::string ItemText(int tool, int index, const std::string& bytes);
// "item 17 'D =' holds its text in 8 bits, in Mac OS Roman, which has no 'Р' (U+0420)": why a text
// with that character is refused for the item (0-based).
std::string LacksCharacter(int tool, int index, char32_t character);

} // namespace app
