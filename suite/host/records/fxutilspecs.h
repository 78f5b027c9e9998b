// The host utility library's typed loads of specification records and the queries built on them:
// a measure's key and time signature, a staff's transposition word, whether a measure is empty,
// how many slots a staff list has.
#pragma once
#include "pdk_records_layout.h"
#include "pdk_records_prefs.h"
#include "pdk_records_score.h"
#include "pdk_records_specs.h"
#include "pdk_records_text.h"

struct tTimeSig {
    short beats = 0;
    short beatDuration = 0; // EDU
};

// Each returns the host's result, nonzero = success.
int FXUtilGetMeasureSpec(short measure, EDTMeasureSpec2014* rec);
int FXUtilPutMeasureSpec(short measure, EDTMeasureSpec2014* rec);
int FXUtilGetStaffSpec(short staff, EDTStaffSpec2014* rec);
int FXUtilGetStaffSpec(short staff, EDTStaffSpec2003* rec);
int FXUtilGetGroupSpec(short first, short second, EDTGroupSpec* rec);
int FXUtilGetPageSpec(short page, EDTPageSpec* rec);
int FXUtilGetTextBlock(short block, EDTTextBlock2004* rec);
int FXUtilGetGeneralPrefs(EDTGeneralPrefs2008* rec);
int FXUtilGetGeneralPrefs(EDTGeneralPrefs* rec);

bool FXUtilGetKeySig(short measure, short* key);
bool FXUtilGetTimeSig(short measure, tTimeSig* sig);
bool FXUtilGetStaffTrans(short staff, short* word);
// False as soon as a layer of the cell holds a note entry; rests alone leave it empty.
bool FXUtilIsEmptyMeasure(short staffList, short slot, short measure);
// The consecutive slots from 1 that name a staff.
short FXUtilCountIUSlots(short staffList);

// The document places accidentals by the host's 2004 logic ('ot22' {-2}: its first word); false
// before 2004.
bool GetUsing2004AccidentalLogic();
