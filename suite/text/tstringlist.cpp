// TStringList: the list keeps Count equal to its number of values.
#include "tstringlist.h"

// Keeps AnsiString values in a vector and repeats its size in Count after each change; code that
// alters the public Strings directly has to update Count itself.
int TStringList::Add(const AnsiString& s) {
    Strings.push_back(s);
    Count = static_cast<int>(Strings.size());
    return Count;
}

void TStringList::Clear() {
    Strings.clear();
    Count = 0;
}

void TStringList::Delete(int index) {
    if (index < 0 || index >= static_cast<int>(Strings.size())) return;
    Strings.erase(Strings.begin() + index);
    Count = static_cast<int>(Strings.size());
}

AnsiString& TStringList::operator[](int index) {
    if (index < 0 || index >= static_cast<int>(Strings.size())) {
        // Emptied on each bad index, so a value written through an earlier one is not read back.
        spare = AnsiString();
        return spare;
    }
    return Strings[static_cast<std::size_t>(index)];
}

const AnsiString& TStringList::operator[](int index) const {
    static const AnsiString empty;
    if (index < 0 || index >= static_cast<int>(Strings.size())) return empty;
    return Strings[static_cast<std::size_t>(index)];
}
