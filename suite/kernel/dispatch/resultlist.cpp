// The kernel's result list and the runs of found measures.
#include "resultlist.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

void TMiscKernel::ClearList() {
    listCount = 0;
    MacClearList();
}

void TMiscKernel::ListAdd(AnsiString line) {
    // Counted here only: a dialog kernel's own count in MacListAdd would count each line twice.
    const int32_t count = listCount;
    MacListAdd(eu16string(line.c_str()));
    listCount = count + 1;
}

double TMiscKernel::Evaluate(AnsiString text, double, double, double, double, bool&, bool&) {
    // A text that begins with letters ("inf" too) gives 0.
    const std::string s = text.c_str();
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
        ++i;
    long double value = 0;
    if (i >= s.size() || std::isalpha(static_cast<unsigned char>(s[i]))) return 0;
    if (std::sscanf(s.c_str() + i, "%Lf", &value) != 1) return 0;
    return std::isfinite(double(value)) ? double(value) : 0;
}

void TResultRun::EndOfMeasure(TMiscKernel& kernel, int measure, bool found, int regionEnd, int fewerEntries) {
    const bool open = first != 0;
    int last = 0;
    if (open && !found)
        last = fewerEntries != 0 ? fewerEntries : measure - 1;
    else if (found && measure == regionEnd)
        last = measure;
    if (last == 0) {
        if (found && !open) first = measure;
        return;
    }
    if (!open || first == last)
        kernel.ListAdd("meas " + IntToStr(last));
    else
        kernel.ListAdd("meas " + IntToStr(first) + "-" + IntToStr(last));
    first = 0;
}
