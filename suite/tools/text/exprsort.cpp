// Sort keys and the engraver's order of text-expression definitions.
#include "exprsort.h"

#include <algorithm>
#include <cctype>
#include <string>

bool CaseSensitive = false;

namespace {

const TExprSortRec kEmptyRecord;

AnsiString Padded(int number) {
    std::string s = std::to_string(number);
    if (s.size() < 5) s.insert(0, 5 - s.size(), '0');
    return AnsiString(s);
}

bool IsDigitOrLetter(unsigned char c) {
    const int u = std::toupper(c);
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z');
}

int CompareBytes(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// The record's category: the low byte when it has one, else 0.
int Category(const TExprSortRec& r) {
    return r.has2004 && (r.categoryWord & 1) ? r.categoryWord & 0xFF : 0;
}

// The group the user's choice of music fonts first or last puts the record in: its key's first
// character (an empty record takes its neighbour's key, and so its group).
int Group(const TExprSortRec& r) {
    return r.sortKey.IsEmpty() ? -1 : static_cast<unsigned char>(r.sortKey.std_str()[0]);
}

// A sort text that is exactly a decimal number (blanks around it aside) has that value.
bool NumberOf(const AnsiString& text, long long& value) {
    const std::string t = text.Trim().std_str();
    if (t.empty()) return false;
    const size_t i = t[0] == '-' || t[0] == '+' ? 1 : 0;
    if (i >= t.size() || t.size() - i > 18) return false;
    for (size_t k = i; k < t.size(); ++k)
        if (t[k] < '0' || t[k] > '9') return false;
    value = std::stoll(t);
    return std::to_string(value) == (t[0] == '+' ? t.substr(1) : t);
}

// How the record's text compares: music-font ranks and case-sensitive texts as they are, other
// texts upper-cased unless they begin with '0'.
std::string TextForm(const TExprSortRec& r) {
    const std::string& t = r.sortText.std_str();
    if (r.musicFont || CaseSensitive || (!t.empty() && t[0] == '0')) return t;
    std::string upper = t;
    for (char& c : upper)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

} // namespace

void TExprSorter::PrepareSortRec(TExprSortRec& record, int position) {
    sortKeysPrepared = true;
    if (options.numberOrder) {
        record.sortText = AnsiString();
        record.sortKey = Padded(record.number);
        return;
    }
    std::string text = record.text.std_str();
    const char lead = text.empty() ? 0 : text[0];
    if (lead == ' ' || lead == '"' || lead == '\'' || lead == '(' || lead == '[') {
        for (size_t i = 1; i < text.size(); ++i) {
            if (IsDigitOrLetter(static_cast<unsigned char>(text[i]))) {
                text.erase(0, i);
                break;
            }
        }
    }
    const AnsiString font = fontName ? fontName(record.fontWord & 0xFF) : AnsiString();
    const TSortTables* table = tables.Find(font);
    record.musicFont = table != nullptr;
    if (table)
        for (char& c : text)
            c = char(table->ranks[static_cast<unsigned char>(c)]);
    record.sortText = AnsiString(text);

    const int size = int16_t(record.fontWord) / 256;
    const bool empty = text.empty() || size < 2;
    if (options.emptySticksToNeighbour && empty) {
        const TExprSortRec& previous = position >= 1 && position - 1 < int(records.size())
                                           ? records[size_t(position - 1)]
                                           : kEmptyRecord;
        record.sortText = previous.sortText + " ";
        record.sortKey = previous.sortKey;
        return;
    }
    const char first = options.musicFirst == record.musicFont ? '0' : '1';
    if (!table) {
        AnsiString key(first);
        if (hostYear >= 2004 && options.categorize) key += record.description;
        for (int p = 0; p <= 4; ++p) {
            if (options.groupByFamily && options.familyPriority == p) key += font;
            if (options.groupBySize && options.sizePriority == p)
                key += AnsiString(char(size == 0 ? 0x01 : size));
            if (options.groupByStyle && options.stylePriority == p)
                key += AnsiString(char(record.effects == 255 ? 0xFF : record.effects + 1));
        }
        record.sortKey = key;
    } else {
        record.sortKey = AnsiString(first) + AnsiString(table->fontClass);
        if (!options.sortMusic) record.sortText = Padded(record.number);
    }
}

void TExprSorter::PrepareSortRecs() {
    for (size_t i = 0; i < records.size(); ++i)
        PrepareSortRec(records[i], int(i));
}

int ExprCompare(const TExprSortRec* a, const TExprSortRec* b) {
    if (a == b) return 0;
    if (!a || !b) return a ? 1 : -1;
    // The user's choice decides first; categories order the records within each group.
    if (const int d = Group(*a) - Group(*b)) return d < 0 ? -1 : 1;
    if (const int d = Category(*a) - Category(*b)) return d < 0 ? -1 : 1;
    if (const int d = CompareBytes(a->sortKey.std_str(), b->sortKey.std_str())) return d;
    const bool aEmpty = a->sortText.IsEmpty(), bEmpty = b->sortText.IsEmpty();
    if (aEmpty || bEmpty) return aEmpty == bEmpty ? 0 : aEmpty ? -1 : 1;
    // Numbers by value, before other texts.
    long long x = 0, y = 0;
    const bool aNumber = NumberOf(a->sortText, x), bNumber = NumberOf(b->sortText, y);
    if (aNumber != bNumber) return aNumber ? -1 : 1;
    if (aNumber && x != y) return x < y ? -1 : 1;
    return CompareBytes(TextForm(*a), TextForm(*b));
}

bool LessThan(const TExprSortRec* a, const TExprSortRec* b) {
    return ExprCompare(a, b) < 0;
}

void TExprSorter::Sort(bool noSort) {
    CaseSensitive = options.caseSensitive;
    if (!tables.loaded) tables.Load(options.additionalMusicFonts, fontName);
    PrepareSortRecs();
    if (!noSort) {
        std::vector<const TExprSortRec*> order;
        order.reserve(records.size());
        for (const TExprSortRec& r : records)
            order.push_back(&r);
        std::sort(order.begin(), order.end(), LessThan);
        std::vector<TExprSortRec> sortedRecords;
        sortedRecords.reserve(records.size());
        for (const TExprSortRec* r : order)
            sortedRecords.push_back(*r);
        records = std::move(sortedRecords);
    }
    for (TExprSortRec& r : records)
        r.newNumber = 0;
    count = int(records.size());
    // Positions by old number; the vector grows by blank records while it is walked, so by index.
    for (int i = 1; i <= count; ++i) {
        const int old = records[size_t(i - 1)].number;
        while (old > int(records.size()))
            records.push_back(TExprSortRec());
        if (old >= 1) records[size_t(old - 1)].newNumber = int16_t(i);
    }
    sorted = true;
}
