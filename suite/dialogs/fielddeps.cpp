// Decoding of dependency codes.
#include "fielddeps.h"

#include "ddef.h"
#include "tooltables.h"

#include <cstdlib>

// Splits a packed dependency code into two signed parts and rebases them to absolute item numbers.
// Rounding to the nearest hundred lets the low part be negative: 197 gives 2 and -3, because (197
// + 49) / 100 is 2.
int fdep2(int d) {
    if (std::abs(d) < 50) return 0;
    return d > 0 ? (d + 49) / 100 : (d - 49) / 100;
}

int fdep1(int d) {
    return d - 100 * fdep2(d);
}

int FieldDeps(int tool, int index) {
    return IsTool(tool) ? FieldDeps(Dialog[tool], index) : 0;
}

int FieldDeps(const ddef* row, int index) {
    if (!row || index < 0 || index >= DialogItems) return 0;
    const int d = row[index].dep;
    // 1005 gives 5 and 901 gives -99, with no rebasing.
    if (std::abs(d) >= 901) return d > 0 ? d - 1000 : d + 1000;
    // Relative parts count from the nearest tab-opening item before this one.
    int base = 0;
    for (int j = index - 1; j >= 0; --j) {
        const char32_t* english = row[j].label[0];
        if (english && english[0] == U'/') {
            base = j;
            break;
        }
    }
    auto absolute = [base](int p) { return p > 0 ? p + base : p < 0 ? p - base : 0; };
    return absolute(fdep1(d)) + 100 * absolute(fdep2(d));
}
