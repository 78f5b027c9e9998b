// A kernel whose result list the test reads back, one line a row.
#pragma once
#include <string>
#include <vector>

#include "tmisckernel.h"

struct ListKernel : TMiscKernel {
    std::vector<std::string> lines;
    void MacListAdd(eu16string text) override {
        std::string s;
        text.GetStdString(s);
        lines.push_back(s);
    }
    void MacClearList() override { lines.clear(); }
};
