// Beam Breaker: new primary beam groups on beats and around rests, and secondary beams broken
// inside long runs of short notes after tuplets, the time signature and default divisions.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "pdk_records_frames.h"
#include "pdk_records_specs.h"

class TMiscKernel;

// The table of sub-groups per tuplet number 0..32 (0: the tuplet gives no division).
extern const int DefaultDivTable[33];

// One group of entries being divided.
struct TSBBdata {
    EXTGF2005a* frame = nullptr;
    int start = 0, count = 0;
    int longest = 0, shortest = 0;
    int forcedParts = 0; // 0: worked out
    int total = 0;
    int defaultParts = 0;
    int16_t tupletParts = 0; // from a tuplet or the time signature; 0 = none
    int last = 0;
    int partLength = 0;
    int subLength = 0;
};

class TSBBKernel {
  public:
    TSBBKernel();

    // Options 1-18 of the run, as item k in options[k - 1].
    int options[18] = {};
    // Called as each division begins (a test hook; empty in runs).
    std::function<void()> onDivide;

    // The run over the selected region; false when nothing ran (no region, or cancelled).
    bool Go();
    // The frame pass of one layer of a staff in a measure (whose spec is loaded); true when the
    // frame changed. Public for the tests.
    bool FramePass(EXTGF2005a* frame, int measure, int staff, int start, int end);
    void SetMeasureSpec(const EDTMeasureSpec2014& spec);

    bool calldobreak(EXTGF2005a* frame, int start, int count, int longest, int shortest, int forced);
    bool dobreak(EXTGF2005a* frame, int start, int count, int longest, int shortest, int forced);
    bool calcellduras(TSBBdata& d);
    void SelectTuplet(TSBBdata& d);
    bool CheckTimeSig(TSBBdata& d);
    int calcparts(const TSBBdata& d) const;
    int calctargetelldurandaccum(const TSBBdata& d, int part, int parts) const;
    bool SBBhit(TSBBdata& d, int entry, int parts);
    bool StoreSBB(TSBBdata& d, short deeper, int entry);

    const std::string& Errors() const { return errors; }
    int Depth() const { return depth; }

  private:
    int divTable[33];
    EDTMeasureSpec2014 spec;
    bool plainTime = true;
    std::string errors;
    int depth = 0; // active divisions of this run
    bool changed = false;
    int measure = 0, staff = 0;

    bool On(int item) const { return options[item - 1] != 0; }
    int Value(int item) const { return options[item - 1]; }
    void Error(const char* detail);
};
