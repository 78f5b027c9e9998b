// The table of the tools' routines, the command titles and the message for what is not available.
#include "toolroutines.h"

#include <array>
#include <string>

#include "mvmsgs.h"
#include "namesunicode.h"
#include "routineslot.h"
#include "suiteglobals.h"

namespace {

// One routine per tool code; codes outside the table have none.
template <class Routine> class PerTool {
  public:
    void Set(int tool, Routine routine) {
        // A code outside the table is dropped without a word, and Get answers null for it, so to a
        // caller it looks the same as a tool that has no routine.
        if (tool >= 0 && tool < kToolCount) slots[size_t(tool)] = routine;
    }
    Routine Get(int tool) const { return tool >= 0 && tool < kToolCount ? slots[size_t(tool)] : nullptr; }

  private:
    // The braces set every slot to null, which is what "no routine" means until a layer registers
    // one.
    std::array<Routine, kToolCount> slots{};
};

struct Tables {
    PerTool<TToolRoutine> tool;
    PerTool<TEntryRoutine> entry;
    PerTool<TStaffRoutine> staff;
    PerTool<TLoop2Routine> loop2;
};

Tables& All() {
    // Built on the first call, so a layer may register its routines during its own static
    // initialisation, whatever order the files are initialised in.
    static Tables tables;
    return tables;
}

std::wstring Wide(const eu16string& text) {
    // Copies unit by unit without decoding: a surrogate pair stays two elements.
    std::wstring out;
    for (size_t i = 0; i < text.size(); ++i)
        out += wchar_t(text.data()[i]);
    return out;
}

std::wstring TitleIn(int lang, int tool, int variant) {
    // ToolTitle reads the global language, so it is switched for this one call and put back before
    // returning; otherwise the user interface would stay in the other language.
    const int keep = language;
    language = lang;
    const std::wstring title = Wide(ToolTitle(tool, variant));
    language = keep;
    return title;
}

} // namespace

MUVORA_ROUTINE_SLOT(TEntryRoutine, SetExtraNotesRoutine, ExtraNotesRoutine)

void SetEntryRoutine(int tool, TEntryRoutine routine) {
    All().entry.Set(tool, routine);
}

TEntryRoutine EntryRoutine(int tool) {
    return All().entry.Get(tool);
}

void SetToolRoutine(int tool, TToolRoutine routine) {
    All().tool.Set(tool, routine);
}

MUVORA_ROUTINE_SLOT(TMeasureStep, SetMeasureStep, MeasureStep)

MUVORA_ROUTINE_SLOT(TExpressionListRoutine, SetExpressionListRoutine, ExpressionListRoutine)

MUVORA_ROUTINE_SLOT(TSortRecordsRoutine, SetSortRecordsRoutine, SortRecordsRoutine)

TToolRoutine ToolRoutine(int tool) {
    return All().tool.Get(tool);
}

void SetStaffRoutine(int tool, TStaffRoutine routine) {
    All().staff.Set(tool, routine);
}

TStaffRoutine StaffRoutine(int tool) {
    return All().staff.Get(tool);
}

void SetLoop2Routine(int tool, TLoop2Routine routine) {
    All().loop2.Set(tool, routine);
}

TLoop2Routine Loop2Routine(int tool) {
    return All().loop2.Get(tool);
}

eu16string ToolTitle(int tool, int variant) {
    // Variant 0 means the first variant, also in the made-up title below.
    if (variant == 0) variant = 1;
    const wchar_t* name = nullptr;
    // NamesUnicode may be indexed only when language, variant and tool are all in range.
    const bool known =
        (language == 0 || language == 1) && (variant == 1 || variant == 2) && tool >= 0 && tool < kToolCount;
    if (known) name = NamesUnicode[language][variant][tool];
    eu16string title;
    if (name) {
        title = eu16string(name);
    } else {
        // Tool -1 with language 0 and variant 0 gives "Muvora #-1, lang 0, var 1".
        const std::wstring made = L"Muvora #" + std::to_wstring(tool) + L", lang " +
                                  std::to_wstring(language) + L", var " + std::to_wstring(variant);
        title = eu16string(made.c_str());
    }
    // An entry that exists but is empty borrows the name of variant 1. An unknown variant never
    // gets here, as its made-up title is not empty.
    if (title.empty() && (language == 0 || language == 1) && tool >= 0 && tool < kToolCount &&
        NamesUnicode[language][1][tool])
        title = eu16string(NamesUnicode[language][1][tool]);
    // Positions count from 1 and 0 means not found. Only the first "..." and the first '&' go:
    // "&Edit..." becomes "Edit".
    if (const int dots = title.AnsiPos(eu16string(L"...")); dots > 0) title.AnsiDelete(unsigned(dots), 3);
    if (const int amp = title.AnsiPos(eu16string(L"&")); amp > 0) title.AnsiDelete(unsigned(amp), 1);
    return title;
}

bool CommandNotAvailable(const wchar_t* englishTitle, const wchar_t* germanTitle) {
    const std::wstring english = L"\"" + std::wstring(englishTitle) + L"\" is not available yet.";
    const std::wstring german = L"\"" + std::wstring(germanTitle) + L"\" ist noch nicht verfügbar.";
    _AlertMessage(0, AnsiString(eu16string(english.c_str())), AnsiString(eu16string(german.c_str())), 0, 0);
    return false;
}

bool ToolNotAvailable(int tool, int variant) {
    // Both titles are made whatever the current language is. The temporary strings live until the
    // call returns, so the pointers stay valid.
    return CommandNotAvailable(TitleIn(0, tool, variant).c_str(), TitleIn(1, tool, variant).c_str());
}
