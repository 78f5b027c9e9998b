// Fine-Tune Slurs: note-attached slurs on the notehead side of their notes get the end offsets and
// contour that the user's profile sets for the staff positions of their ends. Ten profiles, each
// 18 rows of values with the situations they apply to, and seven global values; kept in a
// preferences record of their own.
#pragma once
#include <string>
#include <vector>

#include "ansistring.h"
#include "pdk_records_smartshapes.h"
#include "pdk_types.h"

class TMiscKernel;
class TStaffSystems;
struct EXENTRY;

constexpr int FTS_DLG_ID = 21017;
constexpr int kFineTuneRows = 18;
constexpr int kFineTuneValues = 169; // 9 per row (the ninth: the text's place, 0), then the globals
constexpr int kFineTuneProfiles = 10;

// One item of a situations text: the ends' staff positions (1 = top line .. 9 = bottom line, read
// for slurs above), the row it belongs to (from 1) and its flags: a = also when the ends lie higher
// by whole staff spaces, b = lower, c = not when an end lies outside the staff.
struct TSituation {
    int from = 0, to = 0, row = 0;
    bool a = false, b = false, c = false;
};

// The current profile's numbers and the situations texts of its rows, and the parsed items.
extern int options[kFineTuneValues];
extern AnsiString sSituations[kFineTuneRows];
extern std::vector<TSituation> Situations;
extern int CurrentPage;
extern OpaqueCocoaWindow* FinetuneSlursDialogHandle;

// Opens the modeless dialog unless it is open; 0.
int FinetuneSlursDialog(OpaqueCocoaWindow* window);
bool FinetuneSlursDialogProc(OpaqueCocoaWindow* window, unsigned int message, long wparam, long lparam,
                             void* user);
// The current profile into the controls, and back (false, the profile unchanged, when a field does
// not hold a whole number).
void ShowOptions(OpaqueCocoaWindow* window);
bool ReadOptions(OpaqueCocoaWindow* window);
void FinetuneSlursKernel();

// The items of the 18 situations texts; items whose positions are not 0 < from <= to are dropped.
void ParseSituations();
bool DoSlurs();
bool ProcessSlur(EDTOldSmartShape& shape, TMiscKernel& kernel, int shapeNumber, TStaffSystems& systems);
// The horizontal distance of two entries from the host's entry metrics; 0 when they are missing.
int CalculateDistance(int staff, int measure1, EXENTRY& entry1, int measure2, EXENTRY& entry2);

// The stored profiles: the numbers of profile p (empty when never stored) and its row texts.
struct TFineTuneProfile {
    std::vector<int> numbers;
    std::string texts[kFineTuneRows];
    bool stored = false;
};
struct TFineTuneStore {
    std::string position;
    TFineTuneProfile profiles[kFineTuneProfiles];
};
TFineTuneStore LoadFineTuneStore();
void SaveFineTuneStore(const TFineTuneStore& store);
