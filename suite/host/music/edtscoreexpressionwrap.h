// The suite's view of an expression assignment of a measure ('SODY', 24 bytes): the record with its
// load, save and create, and readers of the fields the tools use.
#pragma once
#include "pdk_records_expressions.h"

struct EDTScoreExpressionWrap : EDTScoreExpression2009 {
    bool fxload(int measure, int inci);
    bool fxsave(int measure, int inci);
    // inci -1 lets the host choose; the chosen key is not handed back.
    bool fxcreate(int measure, int inci);

    int getdynumber() const { return dynumber; }
    void setdynumber(int v) { dynumber = static_cast<int16_t>(v); }
    int getedu() const { return edu; }
    void setedu(int v) { edu = static_cast<int16_t>(v); }
    int getlineadd() const { return lineAdd; }
    int getinst() const { return inst; }
    unsigned getflag() const { return flag; }
    bool isoneinstonly() const { return (flag & SEF_ONEINSTONLY) != 0; }
};
static_assert(sizeof(EDTScoreExpressionWrap) == 24);
