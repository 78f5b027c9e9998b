// The Staff List Manager dialog and its kernel.
#include "stafflistmanager.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "commandglobals.h"
#include "ddef.h"
#include "docwindowqueries.h"
#include "hostedit.h"
#include "fxcalls.h"
#include "instname.h"
#include "macprefs.h"
#include "miscdialog.h"
#include "mvmsgs.h"
#include "mvwindowtitle.h"
#include "pdk_dialogs.h"
#include "spacingservices.h"
#include "suiteglobals.h"

// Runs a modal dialog for editing which staves a system shows and where they stand. SLMDialogProc
// creates the kernel on the init message and routes later messages to Command or to the change
// handlers for page, system and measure. ShowSystem turns a system's staff list into three
// parallel arrays, lines, inSystem and positions, indexed by score-list line, and the dialog's 20
// rows are a window onto them starting at top. Edits travel back in two steps: MacStoreSystem
// reads the fields into positions, then StoreSystem brings systemList into line and may save it.
// Typed values must therefore be taken before top, relative or SystemNumber changes.
TSLMKernel* Kernel = nullptr;
// Not reset when the dialog opens, so the last system is offered again if neither the selection
// nor the page view decides. Numbering starts at 1; 0 means that no system is shown.
int16_t SystemNumber = 0;
// True while the rows hold a system whose edits may still be stored. Clearing it makes
// MacStoreSystem and StoreSystem return without taking anything, which is how Cancel drops pending
// edits.
bool SystemLoaded = false;
bool (*StaffListManagerRunsCode)(OpaqueCocoaWindow* window, int code, bool defaultsOnly,
                                 bool skipOptions) = nullptr;

namespace {

constexpr int kDialog = 21100, kRows = 20, kNameChars = 16, kGroupColumns = 3;
// Item numbers are computed from these bases: row r has its field at 3 + r, its check box at 23 +
// r and its group texts at 43 + 20 * c + r. The last group text, column 2 in row 19, is 102,
// directly below the scroll bar, so more rows or columns need a renumbered dialog.
constexpr int kOK = 1, kCancel = 2, kFirstField = 3, kFirstCheck = 23, kFirstGroupText = 43, kScroll = 103,
              kRelative = 105, kPageField = 107, kPageStepper = 108, kSystemField = 110, kSystemStepper = 111,
              kMeasureField = 113, kMeasureStepper = 114, kMeasureEnd = 115, kRevert = 116, kReset = 117,
              kCopyFrom = 118, kOptim = 119, kScale = 120, kCopyTo = 121, kShow = 122, kSearch = 123,
              kViewSwitch = 124;
constexpr int kModeSystem = 0, kModePage = 1, kModeMeasure = 2;
constexpr int kCopyOptimizationTool = 16, kCopyOptimizationCode = 116, kScaleCode = 114;

void SetText(OpaqueCocoaWindow* w, int item, const std::string& text) {
    FX_SetDlgString(w, int16_t(item), text.c_str(), FX_VERSION);
}

void SetUnits(OpaqueCocoaWindow* w, int item, const eu16string& text) {
    FX_SetDlgString_UTF16(w, int16_t(item), text.c_str(), FX_VERSION);
}

// The field's whole number (blanks around it allowed); false when it holds none.
bool ReadNumber(OpaqueCocoaWindow* w, int item, int& value) {
    // from_chars must consume the whole trimmed text, so "12a", "1 2" and values beyond int are
    // refused. It does not accept a plus sign, which is why one is removed first; a lone "+"
    // leaves nothing and fails. The output may be changed even when the result is false.
    char buffer[64] = {};
    if (!FX_GetDlgString(w, int16_t(item), buffer, sizeof buffer, FX_VERSION)) return false;
    std::string t(buffer);
    const size_t a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
    if (a == std::string::npos) return false;
    t = t.substr(a, b - a + 1);
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    const auto r = std::from_chars(t.data(), t.data() + t.size(), value);
    return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}

void NoNumber() {
    _AlertMessage(nullptr, L"Please enter whole numbers only.", L"Bitte nur ganze Zahlen eingeben.", 0, 0);
}

// The farthest a staff may stand from the top staff, in EVPU, up or down: what a document holds.
constexpr int64_t kFarthestPosition = 999999;

// Takes 64 bits so that callers can add and subtract 32-bit positions without overflow and test
// the result before narrowing it.
bool PositionFits(int64_t position) {
    return position >= -kFarthestPosition && position <= kFarthestPosition;
}

void NoPosition() {
    _AlertMessage(nullptr, L"Please enter positions that keep each staff between -999999 and 999999.",
                  L"Bitte nur Positionen eingeben, die jedes System zwischen -999999 und 999999 halten.", 0,
                  0);
}

void Enable(OpaqueCocoaWindow* w, int item, bool on) {
    FX_EnableDlgItem(w, int16_t(item), int16_t(on ? 1 : 0), FX_VERSION);
}

int MeasureCountOfDocument() {
    EREGION sel{}, doc{};
    FX_GetCurERegions(nullptr, &sel, &doc, FX_VERSION);
    return doc.end.measure;
}

// A tool inside the dialog, through its options dialog (tools 14 and 16 always show theirs); true
// when a run its Go started succeeded: a refusal or a cancelled options dialog wrote nothing.
bool RunTool(OpaqueCocoaWindow* w, int code, bool defaultsOnly, bool skipOptions) {
    if (!StaffListManagerRunsCode) return false;
    // Success is read from the change in the counter; the callback's own return value is not used.
    const int succeeded = DialogRuns.succeeded;
    StaffListManagerRunsCode(w, code, defaultsOnly, skipOptions);
    return DialogRuns.succeeded > succeeded;
}

// Tool 16 with these options as its defaults, so that they beat the saved ones; the table's own
// defaults come back afterwards. True when it ran.
bool RunCopyOptimization(OpaqueCocoaWindow* w, const int (&values)[5]) {
    // The defaults live in a table shared with the tool's ordinary use, so both columns of the
    // five rows are kept and put back, whether or not the tool ran.
    ddef* row = Dialog[kCopyOptimizationTool];
    int kept[5][2];
    for (int k = 0; k < 5; ++k) {
        kept[k][0] = row[k].def[0];
        kept[k][1] = row[k].def[1];
        row[k].def[0] = row[k].def[1] = values[k];
    }
    const bool ran = RunTool(w, kCopyOptimizationCode, true, false);
    for (int k = 0; k < 5; ++k) {
        row[k].def[0] = kept[k][0];
        row[k].def[1] = kept[k][1];
    }
    return ran;
}

} // namespace

// Cuts as well as pads: the result has exactly n characters, and a negative n gives an empty
// string.
AnsiString str_makelen(AnsiString s, int n) {
    std::string t = s.std_str();
    t.resize(size_t(std::max(n, 0)), ' ');
    return AnsiString(t);
}

eu16string str_makelen(eu16string s, int n) {
    s.resize(size_t(std::max(n, 0)), ' ');
    return s;
}

TSLMKernel::TSLMKernel(OpaqueCocoaWindow* dialog)
    : scoreList(0), systemGroups(true, false), scoreGroups(true, false), window(dialog), systems(nullptr) {}

// With reload the system's list and groups are read afresh, dropping unsaved edits; without it the
// rows are rebuilt from systemList as it stands, which is how a list prepared by ResetData gets
// shown. Either way there is one line per staff of the score list, including staves the system
// leaves out.
bool TSLMKernel::ShowSystem(bool reload) {
    if (SystemNumber == 0 && !noticeShown) {
        AlertMessage(0, 7, 0, 0, false);
        noticeShown = true;
    }
    if (reload) {
        // System numbers start at 1 but the vector at 0. A number outside the range gets an empty
        // record and counts as not existing, so no measures are looked up for it.
        const bool inRange = SystemNumber >= 1 && SystemNumber <= systems.Count();
        systemRecord = inRange ? systems.systems[size_t(SystemNumber - 1)] : EDTStaffSystemSpec2005{};
        systemExists = inRange && systems.First(SystemNumber) < systems.End(SystemNumber);
        systemList.LoadSystem(uint16_t(SystemNumber));
        systemGroups.LoadSystem(uint16_t(SystemNumber), true, false);
        reset = false;
    }
    lines.clear();
    inSystem.clear();
    positions.clear();
    for (int i = 0; i < scoreList.Size(); ++i) {
        const TInstrRec& rec = scoreList.staves[size_t(i)];
        const int staff = rec.Staff();
        const bool music =
            SystemNumber >= 1 && systemExists && systems.CountEntries(0, i + 1, SystemNumber) > 0;
        eu16string name = rec.name;
        // A staff without a name of its own borrows the name of the first group that consists of
        // that staff alone.
        const int groups = scoreGroups.CountGroupsThatStartAt(unsigned(staff));
        // The score list makes up a name for a staff without one; the host's name text tells.
        if (eu16string(fx_getinstname_utf16(int16_t(staff))).empty())
            for (int n = 1; n <= groups; ++n) {
                const TGroupRec& g = scoreGroups.NthGroupThatStartsAt(unsigned(staff), unsigned(n));
                if (g.First() == staff && g.Last() == staff) {
                    name = g.name;
                    break;
                }
            }
        // The line has fixed columns: one mark, 16 characters of name, then 16 for each of up to
        // three groups, which start at offsets 17, 33 and 49. MacFillList cuts by these offsets
        // and FindErrorHere reads the mark, so the layout must change in all three places
        // together.
        eu16string line = eu16string(music ? "*" : " ") + str_makelen(name, kNameChars);
        for (int n = 1; n <= std::min(groups, kGroupColumns); ++n)
            line +=
                str_makelen(scoreGroups.NthGroupThatStartsAt(unsigned(staff), unsigned(n)).name, kNameChars);
        lines.push_back(line);
        const int slot = systemList.InstToSlot(unsigned(staff));
        // While optimizeOnShow is set, the ticks follow the music found instead of the list. The
        // list itself is not touched here; StoreSystem has to be called to make it match.
        inSystem.push_back(optimizeOnShow ? music : slot > 0);
        // A staff missing from the system's list shows the score list's position until it is put
        // in.
        positions.push_back(slot > 0 ? systemList.staves[size_t(slot - 1)].Position() : rec.Position());
    }
    shownValid = SystemNumber >= 1;
    changed = false;
    return true;
}

// Brings systemList into line with the ticks and positions. With keepLoaded the result stays in
// memory and changed remains set for a later call; without it a changed list is saved under
// SystemNumber and the system counts as no longer loaded.
void TSLMKernel::StoreSystem(bool keepLoaded) {
    if (!SystemLoaded || !shownValid || SystemNumber < 1) {
        if (!keepLoaded) SystemLoaded = false;
        return;
    }
    // ShowSystem clears changed even when it shows a list that ResetData has just replaced. The
    // reset flag carries that fact here, so the new list is saved although no row differs from it.
    if (reset) changed = true;
    // Positions go in before staves are inserted or removed, and only for staves that are ticked
    // and already listed. Newly ticked ones get theirs from Insert in the next loop.
    for (size_t i = 0; i < lines.size() && i < size_t(scoreList.Size()); ++i) {
        const int slot = systemList.InstToSlot(unsigned(scoreList.staves[i].Staff()));
        if (!inSystem[i] || slot < 1) continue;
        TInstrRec& r = systemList.staves[size_t(slot - 1)];
        if (r.Position() != positions[i]) {
            r.SetPosition(positions[i]);
            changed = true;
        }
    }
    // The last ticked staff above, 0 when there is none, tells Insert where the new staff belongs.
    // Going through the lines in score order keeps this right when several neighbouring staves are
    // added at once.
    unsigned int last = 0;
    for (size_t i = 0; i < lines.size() && i < size_t(scoreList.Size()); ++i) {
        const unsigned int staff = unsigned(scoreList.staves[i].Staff());
        if (inSystem[i]) {
            if (!systemList.HasInst(staff)) {
                systemList.Insert(scoreList.staves[i], last, scoreList);
                changed = true;
            }
            last = staff;
        } else if (systemList.HasInst(staff)) {
            systemList.Remove(staff);
            changed = true;
        }
    }
    // Reads the positions back, since Insert may have given a staff another position than the one
    // its row held. Without this the next comparison would take the stale value for an edit.
    for (size_t i = 0; i < lines.size() && i < size_t(scoreList.Size()); ++i)
        if (const int slot = systemList.InstToSlot(unsigned(scoreList.staves[i].Staff())); slot > 0)
            positions[i] = systemList.staves[size_t(slot - 1)].Position();
    if (keepLoaded) return;
    if (changed) {
        systemList.SaveSystem(uint16_t(SystemNumber));
        stored = true;
        changed = false;
        reset = false;
    }
    SystemLoaded = false;
}

// Replaces the system's list and groups by copies of the score's, in memory only. The assignment
// also brings the score's list id along, so the system's number must be put back or the list would
// carry the wrong id.
void TSLMKernel::ResetData() {
    const int16_t number = SystemNumber;
    systemList = scoreList;
    systemList.listId = uint16_t(number);
    systemGroups = scoreGroups;
    reset = true;
}

// An error is a staff marked as having music that is not ticked. The first one found is reported
// by name, with the column's padding trimmed, and ends the check.
bool TSLMKernel::FindErrorHere() {
    for (size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].empty() || lines[i][0] != '*' || inSystem[i]) continue;
        eu16string name = lines[i].substr(1, kNameChars);
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        _AlertMessage(
            nullptr, AnsiString(eu16string("Optimization error found in this system, instrument ") + name),
            AnsiString(eu16string("Optimierungsfehler in diesem System, Instrument ") + name), 0, 0);
        return true;
    }
    return false;
}

// The nearest ticked line above, or -1 when there is none. It looks through all lines and not just
// the visible rows, so the first row shown can be measured from a staff that is scrolled out of
// view.
int TSLMKernel::GetPrevSepar(int line) const {
    for (int i = line - 1; i >= 0; --i)
        if (inSystem[size_t(i)]) return i;
    return -1;
}

void TSLMKernel::InitLanguage() {
    if (language != 1) return;
    // The text for the Revert button is split in two literals because a hex escape takes in all
    // hex digits that follow; the "c" would otherwise become part of it.
    const struct {
        int item;
        const char* text;
    } labels[] = {{kCancel, "Abbruch"},
                  {kRelative, "relativ"},
                  {106, "Seite:"},
                  {109, "Akkolade:"},
                  {112, "Takte:"},
                  {kRevert, "R\x9F"
                            "ckg"},
                  {kReset, "Reset"},
                  {kCopyFrom, "Kop. von..."},
                  {kOptim, "Optim"},
                  {kScale, "Verteilen"},
                  {kCopyTo, "nach..."},
                  {kSearch, "Optimierungsfehler suchen"}};
    for (const auto& l : labels)
        SetText(window, l.item, l.text);
}

void TSLMKernel::MacFillList() {
    const int count = int(lines.size());
    if (inSystem.size() != lines.size() || positions.size() != lines.size()) {
        _AlertMessage(nullptr, L"SLM error 1c. Please report.", L"SLM Fehler 1c. Bitte melden.", 0, 0);
        return;
    }
    // Fewer lines than rows: the list starts at the top.
    top = std::clamp(top, 0, std::max(0, count - kRows));
    // Rows without a line are blanked and hidden, so that nothing remains from a longer list shown
    // before.
    for (int r = 0; r < kRows; ++r) {
        const int line = top + r;
        const int check = kFirstCheck + r;
        if (line < count) {
            const eu16string& text = lines[size_t(line)];
            FX_ShowHideDlgItem(window, int16_t(check), 1, FX_VERSION);
            FX_SetDlgItemVal(window, int16_t(check), 0, inSystem[size_t(line)] ? 1 : 0, FX_VERSION);
            SetUnits(window, check, text.substr(0, 1 + kNameChars));
            for (int c = 0; c < kGroupColumns; ++c) {
                // Lines end after their last group, so a column may begin past the end of the
                // text. The size test avoids an out-of-range substr and puts a blank there
                // instead.
                const size_t at = size_t(1 + kNameChars * (c + 1));
                SetUnits(window, kFirstGroupText + kRows * c + r,
                         text.size() > at ? eu16string(text.substr(at, kNameChars)) : eu16string(" "));
            }
        } else {
            SetText(window, check, " ");
            FX_SetDlgItemVal(window, int16_t(check), 0, 0, FX_VERSION);
            FX_ShowHideDlgItem(window, int16_t(check), 0, FX_VERSION);
            for (int c = 0; c < kGroupColumns; ++c)
                SetText(window, kFirstGroupText + kRows * c + r, " ");
        }
        Enable(window, check, shownValid);
    }
    MacUpdateEVPUs();
}

// Fields show positions with the sign turned: -500 appears as 500. In relative mode the distance
// to the ticked staff above is shown, so with that one at -200 the field says 300. MacStoreSystem
// does the reverse, and the two must be changed together.
void TSLMKernel::MacUpdateEVPUs() {
    if (inSystem.size() != lines.size() || positions.size() != lines.size()) {
        _AlertMessage(nullptr, L"SLM error 1b. Please report.", L"SLM Fehler 1b. Bitte melden.", 0, 0);
        return;
    }
    for (int r = 0; r < kRows; ++r) {
        const int line = top + r, field = kFirstField + r;
        const bool shown = line < int(lines.size()) && inSystem[size_t(line)];
        FX_ShowHideDlgItem(window, int16_t(field), shown ? 1 : 0, FX_VERSION);
        if (!shown) continue;
        const int prev = GetPrevSepar(line);
        const int64_t value = relative && prev >= 0
                                  ? int64_t(positions[size_t(prev)]) - positions[size_t(line)]
                                  : -int64_t(positions[size_t(line)]);
        SetText(window, field, std::to_string(value));
        Enable(window, field, shownValid);
    }
}

// Takes the visible fields into positions and, if store is set, passes them on to StoreSystem.
// False means that the user was told of a bad entry and positions is unchanged; callers must then
// not switch system, scroll or close, or the entry would be lost.
bool TSLMKernel::MacStoreSystem(bool keepLoaded, bool store) {
    if (!SystemLoaded) return true;
    if (inSystem.size() != lines.size() || positions.size() != lines.size()) {
        _AlertMessage(nullptr, L"SLM error 1. Please report.", L"SLM Fehler 1. Bitte melden.", 0, 0);
        return false;
    }
    if (shownValid) {
        const int count = int(lines.size());
        // All visible fields are read before any is used, so one bad number refuses the whole set.
        int values[kRows] = {};
        for (int r = 0; r < kRows && top + r < count; ++r)
            if (inSystem[size_t(top + r)] && !ReadNumber(window, kFirstField + r, values[r])) {
                NoNumber();
                return false;
            }
        // Worked out on a copy: a position out of range takes nothing.
        std::vector<int32_t> taken = positions;
        int lastLine = -1;
        int64_t delta = 0;
        // Goes from top to bottom because a relative value builds on the staff above as already
        // changed. With positions -200, -500, -800 and fields 200, 350, 300, the results are -200,
        // -550, -850, and delta ends at -50, the shift of the last ticked row.
        for (int r = 0; r < kRows && top + r < count; ++r) {
            const int line = top + r;
            if (!inSystem[size_t(line)]) continue;
            const int prev = GetPrevSepar(line);
            const int64_t now =
                relative && prev >= 0 ? int64_t(taken[size_t(prev)]) - values[r] : -int64_t(values[r]);
            if (!PositionFits(now)) {
                NoPosition();
                return false;
            }
            delta = now - positions[size_t(line)];
            taken[size_t(line)] = int32_t(now);
            lastLine = line;
        }
        // The staves below the rows keep their distances to the last one shown.
        if (lastLine >= 0 && delta != 0)
            for (int line = std::max(lastLine + 1, top + kRows); line < count; ++line) {
                const int64_t moved = taken[size_t(line)] + delta;
                if (!PositionFits(moved)) {
                    NoPosition();
                    return false;
                }
                taken[size_t(line)] = int32_t(moved);
            }
        positions = std::move(taken);
    }
    if (store) StoreSystem(keepLoaded);
    return true;
}

// The control counts in the opposite direction to top: with 50 lines the maximum is 30, and top 0
// is shown as 30. The scroll command subtracts in the same way.
void TSLMKernel::UpdateScrollbar() {
    const int max = std::max(0, int(lines.size()) - kRows);
    FX_SetDlgItemVal(window, kScroll, 0, max - top, FX_VERSION);
}

void TSLMKernel::MacShowSystem(bool reload) {
    ShowSystem(reload);
    SystemLoaded = true;
    MacFillList();
    // The request holds for one display; left set, it would override the ticks of the next system
    // shown.
    optimizeOnShow = false;
    editable = shownValid;
    Enable(window, kOptim, systemExists);
    Enable(window, kCopyTo, shownValid);
    UpdateScrollbar();
}

// Reads the system field and shows that system; the page and measure handlers write their result
// into this field first. Mode names the field the user changed, so that a page entry is not
// overwritten. Force reloads even the same number and skips storing. A refused or negative entry
// leaves the current system in place, and its number is written back to the field.
void TSLMKernel::SysNumChange(int mode, bool force) {
    int n = 0;
    if (!ReadNumber(window, kSystemField, n)) {
        NoNumber();
        n = -1;
    }
    // Past the last system there is no list to edit.
    if (n > systems.Count()) n = systems.Count();
    if (n >= 0 && (n != SystemNumber || force)) {
        // Storing comes before SystemNumber changes because StoreSystem saves under that number;
        // the other way round, the old system's list would be written to the new one.
        if (SystemLoaded && shownValid && !force) {
            if (!MacStoreSystem(false, true)) n = -1;
        }
        if (n >= 0) {
            SystemNumber = int16_t(n);
            MacShowSystem(true);
        }
    }
    SetText(window, kSystemField, std::to_string(SystemNumber));
    shownFirstMeasure = 0;
    if (SystemNumber >= 1) {
        shownPage = pages.GetPageOfSystem(SystemNumber);
        if (!systemExists) {
            if (mode != kModeMeasure) SetText(window, kMeasureField, "?");
            SetText(window, kMeasureEnd, " ");
        } else {
            shownFirstMeasure = systems.First(SystemNumber);
            const int last = systems.End(SystemNumber) - 1;
            // A typed measure is replaced by the first measure of its system: 7 in a system of
            // measures 5 to 8 becomes 5, followed by "to 8".
            SetText(window, kMeasureField, std::to_string(shownFirstMeasure));
            SetText(window, kMeasureEnd, (language == 1 ? " - " : "to ") + std::to_string(last));
        }
        if (mode != kModePage) SetText(window, kPageField, shownPage > 0 ? std::to_string(shownPage) : "?");
    } else {
        shownPage = 0;
        SetText(window, kMeasureField, " ");
        SetText(window, kMeasureEnd, " ");
        if (mode != kModePage) SetText(window, kPageField, " ");
    }
    // The steppers start at 1, so a missing page, system or measure, kept as 0, is raised to 1 for
    // them.
    steppers.setPageStepperValue(std::max(shownPage, 1));
    steppers.setSystemStepperValue(std::max(int(SystemNumber), 1));
    steppers.setMeasureStepperValue(std::max(shownFirstMeasure, 1));
    FX_SetDlgItemVal(window, kPageStepper, 0, steppers.pageStepperValue(), FX_VERSION);
    FX_SetDlgItemVal(window, kSystemStepper, 0, steppers.systemStepperValue(), FX_VERSION);
    FX_SetDlgItemVal(window, kMeasureStepper, 0, steppers.measureStepperValue(), FX_VERSION);
}

void TSLMKernel::PgNumChange() {
    int page = 0;
    if (!ReadNumber(window, kPageField, page)) {
        NoNumber();
        // With the system field unchanged this reloads nothing; it rewrites the page and measure
        // fields, which removes the bad entry.
        SysNumChange(kModeSystem);
        return;
    }
    page = std::min(page, pages.Count());
    SetText(window, kPageField, std::to_string(std::max(page, 0)));
    // A page below 1, or one for which no first system is found, leads to system 0, which shows no
    // system.
    SetText(window, kSystemField, std::to_string(page < 1 ? 0 : std::max(pages.FirstSystem(page), 0)));
    SysNumChange(kModePage);
}

void TSLMKernel::MeasureChange() {
    int measure = 0;
    if (!ReadNumber(window, kMeasureField, measure)) {
        NoNumber();
        SysNumChange(kModeSystem);
        return;
    }
    SetText(window, kSystemField, std::to_string(systems.GetSystemOfMeasure(measure)));
    SysNumChange(kModeMeasure);
}

void TSLMKernel::FindErrorBtnClick() {
    // What was edited is stored first: the search's mass edit must not take it with it.
    if (!MacStoreSystem(false, true)) return;
    // Storing has just cleared the flag, but the rows still show this system and the search begins
    // with them.
    SystemLoaded = true;
    searching = true;
    EREGION sel{}, doc{};
    FX_GetCurERegions(nullptr, &sel, &doc, FX_VERSION);
    // The mass edit serves as the progress display with its cancel test; one step is reported per
    // system looked at.
    FXMassEditHandle edit = FX_StartMassEdit(&doc, std::max(systems.Count(), 1), FX_VERSION);
    bool found = false, cancelled = false;
    for (;;) {
        if (edit && !FX_MassEditProgress(edit, 1, 0, 0, -1, FX_VERSION)) {
            cancelled = true;
            break;
        }
        if (FindErrorHere()) {
            found = true;
            break;
        }
        // The search runs from the current system to the last without wrapping round, and stops
        // with the faulty system on screen.
        const int next = SystemNumber + 1;
        if (next > systems.Count()) break;
        SetText(window, kSystemField, std::to_string(next));
        SysNumChange(kModeSystem);
        // If the switch did not happen, going on would try the same system again without end.
        if (SystemNumber != next) break;
    }
    if (!found && !cancelled)
        _AlertMessage(nullptr, L"No optimization errors found", L"Keine Optimierungsfehler gefunden", 0, 0);
    if (edit) FX_EndMassEdit(edit, 0, FX_VERSION);
    searching = false;
}

void TSLMKernel::MacInitDialog() {
    const std::string slot = MacConfig.slot[kSlotStaffListManager].std_str();
    if (const size_t at = slot.find(":X"); at != std::string::npos) {
        int x = kNoCoordinate, y = kNoCoordinate;
        WindowPositionFromString(AnsiString(slot.substr(at)), x, y);
        PositionWindow(window, x, y, -1, -1);
    }
    // The slot holds a flag character followed by the window position. Comparing as strings makes
    // "1:X..." count as relative, while "0:X..." and an empty slot do not.
    relative = slot >= "1";
    FX_SetDlgItemVal(window, kRelative, 0, relative ? 1 : 0, FX_VERSION);
    MVWindowTitle(window, language == 1 ? "MV Manager f\x9Fr optimierte Akkoladen" : "MV Staff List Manager",
                  true);
    InitLanguage();
    EREGION sel{}, doc{};
    FX_GetCurERegions(nullptr, &sel, &doc, FX_VERSION);
    // A selection starting in measure 1 does not count as a choice, so the visible page or the
    // last system used decides instead. The calls below force the display because SystemNumber may
    // already equal the wanted number while no rows are filled yet.
    if (sel.start.measure >= 2) {
        SetText(window, kMeasureField, std::to_string(sel.start.measure));
        SetText(window, kSystemField, std::to_string(systems.GetSystemOfMeasure(sel.start.measure)));
        SysNumChange(kModeMeasure, true);
    } else if (_FX_IsPageView(window)) {
        const int page = std::clamp(_FX_GetCurrentPage(window), 1, std::max(pages.Count(), 1));
        SetText(window, kSystemField,
                std::to_string(pages.Count() ? std::max(pages.FirstSystem(page), 0) : 0));
        SysNumChange(kModeSystem, true);
    } else {
        SetText(window, kSystemField, std::to_string(SystemNumber));
        SysNumChange(kModeSystem, true);
    }
}

bool TSLMKernel::Command(int item) {
    if (item >= kFirstCheck && item < kFirstCheck + kRows) {
        const int line = top + item - kFirstCheck;
        // The typed positions are taken while the old ticks still hold, since a tick decides
        // whether its row's field is read. If they are refused, the box goes back to its former
        // state.
        const int wanted = FX_GetDlgItemVal(window, int16_t(item), 0, FX_VERSION);
        if (line >= int(lines.size()) || !shownValid || !MacStoreSystem(true, false)) {
            if (line < int(lines.size()))
                FX_SetDlgItemVal(window, int16_t(item), 0, inSystem[size_t(line)] ? 1 : 0, FX_VERSION);
            return true;
        }
        inSystem[size_t(line)] = wanted != 0;
        // A staff put in gets its position from the list now.
        StoreSystem(true);
        MacUpdateEVPUs();
        return true;
    }
    switch (item) {
    case kOK:
        if (SystemLoaded && !MacStoreSystem(false, true)) return true;
        // The "0" just holds the place of the relative flag, which StaffListManager writes once
        // the dialog has closed. Cancel leaves the remembered position as it was.
        MacConfig.slot[kSlotStaffListManager] = AnsiString("0") + GetWindowPositionString(window);
        accepted = true;
        FX_EndDialog(window, FX_VERSION);
        return true;
    case kCancel:
        // Drops the edits of the system on screen. Lists already saved when the user went to
        // another system are not taken back here.
        SystemLoaded = false;
        FX_EndDialog(window, FX_VERSION);
        return true;
    case kRelative: {
        const bool now = FX_GetDlgItemVal(window, kRelative, 0, FX_VERSION) != 0;
        // The fields still show values of the old mode, so they must be read before relative
        // changes.
        if (!MacStoreSystem(true, false)) {
            FX_SetDlgItemVal(window, kRelative, 0, relative ? 1 : 0, FX_VERSION);
            return true;
        }
        relative = now;
        MacUpdateEVPUs();
        return true;
    }
    case kScroll: {
        // Setting the scroll bar's value below may bring this command in again; the flag makes the
        // inner call return at once.
        if (scrolling) return true;
        scrolling = true;
        const int max = std::max(0, int(lines.size()) - kRows);
        const int wanted = std::clamp(max - FX_GetDlgItemVal(window, kScroll, 0, FX_VERSION), 0, max);
        // Rows map to lines through top, so the fields are read before it moves. If they are
        // refused, the bar returns to the old place.
        if (wanted != top && MacStoreSystem(true, false)) {
            top = wanted;
            MacFillList();
        }
        UpdateScrollbar();
        scrolling = false;
        return true;
    }
    case kPageField:
        PgNumChange();
        return true;
    case kSystemField:
        SysNumChange(kModeSystem);
        return true;
    case kMeasureField:
        MeasureChange();
        return true;
    case kRevert:
        if (SystemNumber >= 1) MacShowSystem(true);
        return true;
    case kReset:
        if (SystemNumber >= 1) {
            // The display must not reload here, as that would replace the copied list by the
            // system's own.
            ResetData();
            MacShowSystem(false);
        }
        return true;
    case kOptim:
        if (SystemNumber >= 1) {
            ResetData();
            optimizeOnShow = true;
            MacShowSystem(false);
            // Removes the staves without music from the copied list. This stays in memory until
            // the system is left or the dialog accepted, so Revert can still undo it.
            StoreSystem(true);
            MacUpdateEVPUs();
        }
        return true;
    case kCopyFrom:
    case kCopyTo: {
        if (!SystemLoaded || (item == kCopyTo && !editable)) return true;
        // The tool runs on the document, so pending edits are saved first. For system 4, copying
        // from passes 0, 4, 4, 0, 1 and copying to passes 4, 5, 9999, 1, 0.
        if (!MacStoreSystem(false, true)) return true;
        const bool copied = item == kCopyFrom
                                ? RunCopyOptimization(window, {0, SystemNumber, SystemNumber, 0, 1})
                                : RunCopyOptimization(window, {SystemNumber, SystemNumber + 1, 9999, 1, 0});
        systems.Reload(nullptr);
        if (copied) stored = true;
        // Needed even when the tool was cancelled: storing has cleared SystemLoaded, and without a
        // new display later edits would be ignored.
        MacShowSystem(true);
        return true;
    }
    case kScale:
        // The staves are scaled also from a system that cannot be edited; only its list is not
        // stored first.
        if (editable && !MacStoreSystem(false, true)) return true;
        if (RunTool(window, kScaleCode, false, true)) stored = true;
        MacShowSystem(true);
        return true;
    case kShow:
        if (!SystemLoaded || !MacStoreSystem(true, true)) return true;
        // The first use for a system scrolls to it; repeating it while that measure is still the
        // last target redraws the music instead.
        if (systemExists && systems.First(SystemNumber) != scrolledTo) {
            scrolledTo = systems.First(SystemNumber);
            FX_ScrollTo(scrolledTo, 1, FX_VERSION);
        } else {
            FX_RedrawMusic(nullptr, FX_VERSION);
        }
        return true;
    case kSearch: {
        if (!SystemLoaded) return true;
        const int buttons[] = {kOK,    kCancel, kRevert, kReset, kCopyFrom,
                               kOptim, kScale,  kCopyTo, kShow,  kSearch};
        for (int b : buttons)
            Enable(window, b, false);
        FindErrorBtnClick();
        // Turns all ten on again, after which the two that depend on the system shown get their
        // proper state back.
        for (int b : buttons)
            Enable(window, b, true);
        Enable(window, kOptim, systemExists);
        Enable(window, kCopyTo, shownValid);
        return true;
    }
    case kViewSwitch:
        FX_ExecuteMenuItem(int32_t(MAKETAG('T', 'O', 'S', 'e')), FX_VERSION);
        FX_ExecuteMenuItem(int32_t(MAKETAG('T', 'O', 'P', 'g')), FX_VERSION);
        return true;
    default:
        return false;
    }
}

// Returns true for messages it has dealt with. The kernel must exist before anything but the init
// message is handled, and closing the window by its box counts as Cancel.
bool SLMDialogProc(OpaqueCocoaWindow* window, unsigned int message, long wparam, long lparam, void*) {
    if (message == kDlgMsgInit) {
        delete Kernel;
        Kernel = new TSLMKernel(window);
        FX_StartHostEdit("MV Staff List Manager", FX_VERSION);
        Kernel->MacInitDialog();
        return true;
    }
    if (!Kernel) return false;
    if (message == kDlgMsgSystemCommand && wparam == kDlgCloseBox) return Kernel->Command(kCancel);
    if (message == kDlgMsgCommand) return Kernel->Command(int(wparam));
    if (message == kDlgMsgStepper) {
        // The high part of lparam names the stepper. Its value is clamped, written to the matching
        // field and then handled as if it had been typed, so that storing and refusal work the
        // same way.
        const int stepper = int(lparam >> 16);
        int value = FX_GetDlgItemVal(window, int16_t(stepper), 0, FX_VERSION);
        switch (stepper) {
        case kPageStepper:
            value = std::clamp(value, 1, std::max(Kernel->pages.Count(), 1));
            SetText(window, kPageField, std::to_string(value));
            Kernel->PgNumChange();
            return true;
        case kSystemStepper:
            value = std::clamp(value, 1, std::max(Kernel->systems.Count(), 1));
            SetText(window, kSystemField, std::to_string(value));
            Kernel->SysNumChange(kModeSystem);
            return true;
        case kMeasureStepper:
            value = std::clamp(value, 1, std::max(MeasureCountOfDocument(), 1));
            SetText(window, kMeasureField, std::to_string(value));
            Kernel->MeasureChange();
            return true;
        default:
            return false;
        }
    }
    return false;
}

// The kernel outlives the modal dialog so that its flags can be read here; it is deleted last.
int StaffListManager(OpaqueCocoaWindow* window) {
    DialogRuns = {};
    SystemLoaded = false;
    const bool opened = FX_Dialog(int16_t(kDialog), &SLMDialogProc, window, int16_t(0x3000 | kDlgFlagModal),
                                  nullptr, FX_VERSION) != 0;
    AnsiString& slot = MacConfig.slot[kSlotStaffListManager];
    // Gives the string at least one character, as the flag is written to position 0 below.
    if (slot.IsEmpty()) slot = AnsiString("0");
    const bool relative = Kernel && Kernel->relative;
    std::string text = slot.std_str();
    text[0] = relative ? '1' : '0';
    slot = AnsiString(text);
    // The runs of the tools inside count as one: this dialog's, which changed the document or not.
    const bool stored = Kernel && (Kernel->stored || Kernel->accepted);
    // Replaces the counts left by the nested tools. Closing with OK counts as a run even if no
    // list was saved.
    DialogRuns.started = DialogRuns.succeeded = stored ? 1 : 0;
    if (opened && HostEditDepth > 0) FX_EndHostEdit(FX_VERSION);
    delete Kernel;
    Kernel = nullptr;
    return opened ? 1 : 0;
}
