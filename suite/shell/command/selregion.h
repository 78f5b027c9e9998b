// The region a tool works on, and the host-version gate of a command.
#pragma once
#include "pdk_types.h"

// Numbered question 11: "No region selected. Process the whole document?"
constexpr int kWholeDocumentQuestion = 11;

// The region of the current tool, or null. While `selregioncanask` is set the host's regions are
// taken again from the start of the run and, without a selection, the user is asked (question
// `question`, 11 when 0) whether to take the whole document (allowWhole), or told to select a
// region first. Otherwise nothing is asked: without a selection allowWhole gives the document.
EREGION* SelRegion(bool allowWhole, int question);

// False, after telling the user, when the host is older than the year.
bool MinHostYear(int year);

// With `when` at least 1: makes the region the host's selection, redraws it and empties the head
// of the host-command queue; otherwise nothing.
void FX_SelectRegionSetTo(int when, const EREGION& region);
