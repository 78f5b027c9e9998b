// Sorting the catalogue, counting the uses of its definitions, and the sorter's run.
#include "txtexprsorter.h"
#include "rawtext.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "commandglobals.h"
#include "ddef.h"
#include "detectscoreorpart.h"
#include "otarray.h"
#include "hostyear.h"
#include "fxcalls.h"
#include "fxgeneric.h"
#include "fxrecords.h"
#include "mvmsgs.h"
#include "pdk_records_specs.h"
#include "tmisckernel.h"

// Sorts the catalogue of text expressions, counts how often each definition is used and can drop
// the unused ones. The records of the catalogue are copied into the shared ExprSorter, ordered
// there, and matched back by number, so both hold the same order afterwards. Engine fixes the
// sequence of a run: refusals first, then counting and removal, then the sort, then saving with
// the display order last. The dialog's sorter run goes through it with saving on, the list lines
// with saving off. Options and font tables live in ExprSorter and carry over from one call to the
// next.
TExprSorter ExprSorter;

namespace {

constexpr EXTAG TAG_DISPLAY_ORDER = MAKETAG('o', 't', 'M', 'L');
// The two kinds a display entry may have; SaveDisplayOrder leaves the stored order alone when it
// meets another.
constexpr uint16_t kTextExpressionKind = 241, kShapeExpressionKind = 235;
constexpr int kSorterTool = 9, kListTool = 70, kEnclosureTool = 73;

void Alert(const wchar_t* english, const wchar_t* german) {
    _AlertMessage(static_cast<OpaqueCocoaWindow*>(nullptr), english, german, 0, 0);
}

// Copies only what the sorter reads. Sort text, key and new number start at their defaults, so
// nothing of an earlier sort leaks into the next.
TExprSortRec SortRecOf(const TTxtExprRec& r) {
    TExprSortRec s;
    s.number = r.number;
    s.text = r.Text();
    s.fontWord = r.FontWord();
    s.effects = r.Effects();
    s.has2004 = r.has2004;
    s.categoryWord = r.CategoryWord();
    s.description = r.description;
    return s;
}

// Read and written as raw array elements, so the layout must stay two 16-bit words.
struct DisplayEntry {
    uint16_t number;
    uint16_t kind;
};
static_assert(sizeof(DisplayEntry) == 4);

// Numbers of the tool's items within the ranges of its dialog table.
bool OptionsInRange(int tool, const TData (&options)[kOptionValues]) {
    for (int k = 1; k <= DialogItems && k <= kOptionValues; ++k) {
        const ddef& d = Dialog[tool][k - 1];
        // Items without a label, text items and items whose limits form no usable range have
        // nothing to check. For the others both limits are allowed: with 1 to 10, a value of 0
        // fails and 10 passes.
        if (!d.label[0] || d.isText || d.min > d.max || d.min < -1000000) continue;
        if (options[k - 1].val < d.min || options[k - 1].val > d.max) return false;
    }
    return true;
}

} // namespace

// An empty list is valid, but an empty name inside a list is not. For "A," the comma is at 1,
// start becomes 2, and the empty rest makes the result false; "A, ,B" fails at its second name.
bool FontListValid(const AnsiString& list) {
    const std::string text = list.Trim().std_str();
    if (text.empty()) return true;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        if (AnsiString(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start))
                .Trim()
                .IsEmpty())
            return false;
        if (comma == std::string::npos) return true;
        start = comma + 1;
    }
}

// Expression numbers count from 1, records from 0. Once a sort has left a renumbering map, the
// record at the assigned number only says where the definition went: if record 4 has newNumber 2,
// a use of number 5 counts for record 1.
bool CalcOnScoreFunc(EDTScoreExpression2009& assignment, TTextExpressions& catalogue) {
    const int n = assignment.dynumber;
    if (n < 1 || n > catalogue.Count()) return false;
    TTxtExprRec* r = catalogue.Get(n - 1);
    if (r->newNumber >= 1)
        ++catalogue.Get(r->newNumber - 1)->usage;
    else
        ++r->usage;
    return false;
}

void TTextExpressions::PrepareSortRec(TTxtExprRec& record, int position) {
    // Grow before taking the reference below, because a resize can move the records. It never
    // shrinks, so preparing a low position keeps the later ones.
    ExprSorter.records.resize(std::max(ExprSorter.records.size(), size_t(position + 1)));
    TExprSortRec& s = ExprSorter.records[size_t(position)];
    s = SortRecOf(record);
    ExprSorter.PrepareSortRec(s, position);
    record.sortText = s.sortText;
    record.sortKey = s.sortKey;
    record.musicFont = s.musicFont;
    sortKeysPrepared = true;
}

void TTextExpressions::PrepareSortRecs() {
    ExprSorter.records.clear();
    for (int i = 0; i < Count(); ++i)
        PrepareSortRec(*Get(i), i);
}

void PrepareSortRecords(const AnsiString& extraMusicFonts) {
    if (!ExprSorter.tables.loaded) ExprSorter.tables.Load(extraMusicFonts, ExprSorter.fontName);
    if (!TE.sortKeysPrepared) TE.PrepareSortRecs();
}

// Reorders the records by way of ExprSorter. Records are moved, not copied, so pointers and
// positions taken earlier no longer fit the order; the index is dropped for that reason.
void TTextExpressions::Sort(bool noSort) {
    // Blank records are slots of an earlier renumbering map, not definitions.
    while (!records.empty() && records.back()->number == 0)
        records.pop_back();
    ExprSorter.hostYear = HostYear;
    ExprSorter.records.clear();
    for (const auto& r : records)
        ExprSorter.records.push_back(SortRecOf(*r));
    ExprSorter.Sort(noSort);

    // A multimap, so that two records with the same number both survive and are handed out one
    // after the other.
    std::multimap<int, std::unique_ptr<TTxtExprRec>> byNumber;
    for (auto& r : records)
        byNumber.emplace(r->number, std::move(r));
    records.clear();
    for (size_t p = 0; p < ExprSorter.records.size(); ++p) {
        const TExprSortRec& s = ExprSorter.records[p];
        std::unique_ptr<TTxtExprRec> r;
        // Positions from the sorter's count on hold no definition. They get a blank record that
        // only carries newNumber, which keeps the map complete for higher old numbers.
        auto it = p < size_t(ExprSorter.count) ? byNumber.find(s.number) : byNumber.end();
        if (it != byNumber.end()) {
            r = std::move(it->second);
            byNumber.erase(it);
        } else {
            r = std::make_unique<TTxtExprRec>();
        }
        r->sortText = s.sortText;
        r->sortKey = s.sortKey;
        r->musicFont = s.musicFont;
        r->newNumber = s.newNumber;
        records.push_back(std::move(r));
    }
    count = ExprSorter.count;
    sortKeysPrepared = sorted = true;
    ForgetIndex();
}

// Counts afresh over the whole document region. True means cancelled: the counts are then partial
// and must not decide what is deleted.
bool TTextExpressions::CalcUsage() {
    for (auto& r : records)
        r->usage = 0;
    const bool cancelled = OnAllTextExpressionsDo(*DocRegion, CalcOnScoreFunc, nullptr);
    usageCounted = true;
    return cancelled;
}

// Rewrites the stored order as text expressions 1 to count, then shapes 1 to the highest shape
// number found. With 3 texts and highest shape 2 that makes 5 entries. Must follow Save, as it
// relies on the sorted numbering.
void TTextExpressions::SaveDisplayOrder() {
    EDataID head = OtherRecordKey(1, 0);
    uint8_t first[12] = {};
    int32_t size = sizeof first;
    if (!FX_LoadEData(TAG_DISPLAY_ORDER, &head, first, &size, FX_VERSION)) return;
    int16_t m = 0;
    std::memcpy(&m, first, 2);
    // A negative count would turn into a huge size in the vector below.
    if (m < 0) return;
    std::vector<DisplayEntry> entries(static_cast<size_t>(m));
    const EDataID list = OtherRecordKey(2, 0);
    if (m > 0 && !OtArray_Load(TAG_DISPLAY_ORDER, &list, m, sizeof(DisplayEntry), entries.data())) return;
    int shapes = 0;
    for (const DisplayEntry& e : entries) {
        if (e.kind != kTextExpressionKind && e.kind != kShapeExpressionKind) return;
        if (e.kind == kShapeExpressionKind) shapes = std::max<int>(shapes, e.number);
    }
    std::vector<DisplayEntry> order;
    for (int i = 1; i <= count; ++i)
        order.push_back({uint16_t(i), kTextExpressionKind});
    for (int i = 1; i <= shapes; ++i)
        order.push_back({uint16_t(i), kShapeExpressionKind});
    // The count is stored as a signed 16-bit word.
    if (order.size() > size_t(INT16_MAX)) return;
    // The list goes first, so a failed save leaves the count word as it was.
    if (!OtArray_Save(TAG_DISPLAY_ORDER, &list, short(order.size()), sizeof(DisplayEntry), order.data()))
        return;
    // The count word says how many entries there are.
    const int16_t written = int16_t(order.size());
    std::memcpy(first, &written, 2);
    FX_SaveEData(TAG_DISPLAY_ORDER, &head, first, sizeof first, FX_VERSION);
}

int16_t TTextExpressions::Engine(bool save, bool deleteUnused, bool noSort) {
    DetectScoreOrPart();
    if (save && DocRegion->start.staffList != 0) {
        Alert(L"Please choose to show all staves (in the view menu) before invoking this command.",
              L"Bitte wählen Sie zuerst im Menu 'Ansicht' an, dass alle Systeme angezeigt werden.");
        return 0;
    }
    // Sorting without a definition the host did not read would renumber around it.
    if (save && readFailed) {
        ShowLoadRefused();
        return 0;
    }
    if (save && hasEmpty) {
        Alert(
            L"WARNING: There are empty text expressions which can't be loaded. Please insert at least one "
            L"space character into the text field.",
            L"WARNUNG: Es gibt leere Vortragsbezeichnungen, die nicht geladen werden können. Bitte geben Sie "
            L"mindestens eine Leerstelle in das Textfeld ein.");
        return 1;
    }
    if (deleteUnused && !inscore) {
        Alert(
            L"ERROR: You are currently viewing a part. Deleting unused expressions is only possible from the "
            L"score view.",
            L"FEHLER: Sie betrachten gerade eine Stimme. Das Entfernen unbenutzter Vortragsbezeichnungen ist "
            L"nur "
            L"aus der Partitur heraus möglich.");
        return 1;
    }
    if (save && deleteUnused) {
        // Counts cut short would take used definitions for unused ones.
        if (CalcUsage()) return 0;
        const long unused =
            std::count_if(records.begin(), records.end(), [](const auto& r) { return r->usage == 0; });
        if (unused > 0) {
            if (!_Question(static_cast<OpaqueCocoaWindow*>(nullptr),
                           L"This will delete %1 unused text expressions from the document. Proceed?",
                           L"Dieser Vorgang wird %1 unbenutzte Vortragsbezeichnungen löschen. Weiter?", 0,
                           int(unused)))
                return 0;
            std::vector<std::unique_ptr<TTxtExprRec>> kept;
            // Splits without changing the order of those kept. The unused records stay owned by
            // `removed` and no longer take part in the sort.
            for (auto& r : records)
                (r->usage == 0 ? removed : kept).push_back(std::move(r));
            records = std::move(kept);
            count = Count();
            ForgetIndex();
        }
    }
    Sort(noSort);
    if (save) {
        // Set before saving, so it holds even when Save fails halfway.
        reloadNeeded = true;
        if (!Save()) return 0;
        SaveDisplayOrder();
    }
    return 1;
}

bool TextExpressionSorter(TMiscKernel& kernel) {
    const TData(&d)[kOptionValues] = kernel.data;
    // Takes item numbers from 1, while d counts from 0: on(3) reads d[2], and the priority that
    // goes with it is item 4, d[3].
    const auto on = [&](int item) { return d[item - 1].val != 0; };
    if (!OptionsInRange(kSorterTool, d)) {
        Alert(L"An option value is out of range; nothing was changed.",
              L"Ein Optionswert liegt außerhalb des zulässigen Bereichs; es wurde nichts geändert.");
        return false;
    }
    if (!FontListValid(d[12].str)) {
        Alert(L"The list of additional music fonts contains an empty name; nothing was changed.",
              L"Die Liste weiterer Notensatzschriftarten enthält einen leeren Namen; es wurde nichts "
              L"geändert.");
        return false;
    }
    TSortOptions& o = ExprSorter.options;
    o.additionalMusicFonts = d[12].str.Trim();
    o.emptySticksToNeighbour = on(11);
    o.caseSensitive = on(12);
    o.musicFirst = on(9);
    o.sortMusic = on(10);
    o.groupByFamily = on(1);
    o.familyPriority = d[1].val;
    o.groupBySize = on(3);
    o.sizePriority = d[3].val;
    o.groupByStyle = on(5);
    o.stylePriority = d[5].val;
    o.categorize = on(14);
    o.numberOrder = false;
    // Load builds the extra fonts into the tables, so naming any marks loaded tables as stale.
    if (!ExprSorter.tables.loaded || !o.additionalMusicFonts.IsEmpty()) ExprSorter.tables.loaded = false;
    TE.Load();
    return TE.Engine(true, on(7), on(8)) != 0;
}

std::vector<eu16string> TextExpressionListLines(int tool, const TData (&options)[kOptionValues]) {
    TE.Load();
    // Needed even without sorting, since the music-font filter below reads what it fills in.
    PrepareSortRecords(AnsiString());
    if (tool == kListTool && options[2].val != 0) {
        TSortOptions& o = ExprSorter.options;
        o.numberOrder = false;
        o.emptySticksToNeighbour = true;
        o.caseSensitive = false;
        o.musicFirst = options[3].val != 0;
        o.sortMusic = true;
        o.groupByFamily = o.groupBySize = o.groupByStyle = false;
        // Sorts in memory only; with saving off neither the document nor its display order is
        // written.
        TE.Engine(false, false, false);
    }
    std::vector<eu16string> lines;
    // Runs to count, not to the number of records, because a sort may leave blank map slots behind
    // the definitions.
    for (int i = 0; i < TE.count; ++i) {
        const TTxtExprRec& r = *TE.Get(i);
        if (tool == kListTool && options[1].val != 0 && r.musicFont) continue;
        AnsiString line = r.Text();
        // A text "mf" with shortcut 4 reads "mf  (4)".
        if (tool == kListTool && r.shortcut != 0)
            line += AnsiString("  (") + AnsiString(char(r.shortcut)) + AnsiString(")");
        if (tool == kEnclosureTool && (r.FlagWord() & kEnclosedFlag)) line += AnsiString(" *");
        lines.push_back(AnsiToeu16string(line));
    }
    return lines;
}
