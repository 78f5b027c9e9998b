// The beat-chart spacing tools: the region driver's per-measure step and the tools it runs on the
// kernel's loaded chart (remove extraneous handles, compress or add space, leading space, expand and
// compress spacing, proportionality), and the measure-flag repair of the reset tool.
#pragma once
#include <cstdint>
#include <vector>

class TMiscKernel;

// The per-measure step of MainLoop (pass 0), repeated on the same measure for passes 1..10 while
// the extraneous-handle and proportionality tools still change the chart.
void DoMeasureStuff(TMiscKernel& k, bool& done, int pass);

// Tool 2: marks the handles whose EDU, manual and automatic fractions agree within the tolerance;
// true when any was marked.
bool RemoveExtraneousBChandles(TMiscKernel& k);
// Tools 18 and 19: scales the spacing of the selected stretch by amount EVPU; false when refused.
bool ExpandSpacing(TMiscKernel& k, int amount);
// Tool 6: one pass of proportionality; true when the chart changed.
bool ReduceDistMain(TMiscKernel& k, int pass);
bool ReduceDistortion(TMiscKernel& k);
bool CalcRatios(TMiscKernel& k);
bool CalcMeanRatios(TMiscKernel& k);
void IgnoreRatiosWithSmallDenominator(TMiscKernel& k, std::vector<int32_t>& list);
bool CanAdjust(const TMiscKernel& k, int i);
void moveBCHright(TMiscKernel& k, int i, int factor);
// Moves handles i..N and the measure's end by amount EVPU.
void add2BCH(TMiscKernel& k, int i, int amount);
// Resets the added-space (0) and scale (1000) lists and sizes them for the loaded chart.
void ClearMovedBCH(TMiscKernel& k);
