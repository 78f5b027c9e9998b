// The kernel's result list and the runs of found measures.
#include "resultlist.h"

#include <cctype>
#include <cmath>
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

double TMiscKernel::Evaluate(AnsiString text, double, double, double, double, bool& error, bool&) {
    // The number the text begins with; a text that is not one number as a whole (letters, "inf" and
    // hexadecimal included, or anything but white space after the number) sets the error flag.
    const std::string s = text.c_str();
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    size_t i = 0;
    while (i < s.size() && blank(s[i]))
        ++i;
    size_t end = i;
    if (end < s.size() && (s[end] == '+' || s[end] == '-')) ++end;
    size_t digits = 0;
    for (bool point = false; end < s.size(); ++end) {
        if (std::isdigit(static_cast<unsigned char>(s[end])))
            ++digits;
        else if (s[end] == '.' && !point)
            point = true;
        else
            break;
    }
    if (digits == 0) {
        error = true;
        return 0;
    }
    if (end < s.size() && (s[end] == 'e' || s[end] == 'E')) {
        size_t e = end + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
        if (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e]))) {
            while (e < s.size() && std::isdigit(static_cast<unsigned char>(s[e])))
                ++e;
            end = e;
        }
    }
    const double value = std::strtod(s.substr(i, end - i).c_str(), nullptr);
    size_t rest = end;
    while (rest < s.size() && blank(s[rest]))
        ++rest;
    if (rest < s.size() || !std::isfinite(value)) error = true;
    return std::isfinite(value) ? value : 0;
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
