// The Staff List Manager: a modal dialog that edits one staff system's optimisation at a time (which
// staves of the score it shows and where), lists the staves with their groups and music, runs the
// scaling and copying tools on it and searches for systems whose optimisation hides music.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "ansistring.h"
#include "eu16string.h"
#include "groups.h"
#include "instruments.h"
#include "pages.h"
#include "pdk_types.h"
#include "staffsystems.h"

// The values the page, system and measure steppers show.
class PageStepperObject {
  public:
    int pageStepperValue() const { return page; }
    void setPageStepperValue(int v) { page = v; }
    int systemStepperValue() const { return system; }
    void setSystemStepperValue(int v) { system = v; }
    int measureStepperValue() const { return measure; }
    void setMeasureStepperValue(int v) { measure = v; }

  private:
    int page = 1, system = 1, measure = 1;
};

// Pads with blanks or cuts to n characters.
AnsiString str_makelen(AnsiString s, int n);
eu16string str_makelen(eu16string s, int n);

class TSLMKernel {
  public:
    explicit TSLMKernel(OpaqueCocoaWindow* dialog);
    ~TSLMKernel() = default;
    TSLMKernel(const TSLMKernel&) = delete;
    TSLMKernel& operator=(const TSLMKernel&) = delete;

    // The lines of the shown system (SystemNumber); reload reads its list from the document.
    bool ShowSystem(bool reload);
    // Takes the lines' ticks and positions into the system's list; unless keepLoaded, saves a changed
    // list as the system's optimisation and forgets the system.
    void StoreSystem(bool keepLoaded);
    // The system's list becomes the score's full list; the next store saves it.
    void ResetData();
    // Alerts the first staff with music that the system does not show; true when there is one.
    bool FindErrorHere();

    // The dialog side.
    void MacInitDialog();
    void InitLanguage();
    void MacShowSystem(bool reload);
    void MacFillList();
    void MacUpdateEVPUs();
    // The visible position fields into the lines (false, after a message, when one is no number:
    // nothing taken), then StoreSystem(keepLoaded) when store.
    bool MacStoreSystem(bool keepLoaded, bool store);
    void UpdateScrollbar();
    // mode: 0 the system field, 1 the page field, 2 the measure field changed.
    void SysNumChange(int mode, bool force = false);
    void PgNumChange();
    void MeasureChange();
    void FindErrorBtnClick();
    // The nearest line above whose staff is in the system; -1 when none.
    int GetPrevSepar(int line) const;
    bool Command(int item);

    std::vector<eu16string> lines;
    std::vector<bool> inSystem;
    TInstruments systemList, scoreList;
    TGroups systemGroups, scoreGroups;
    OpaqueCocoaWindow* window;
    TPages pages;
    TStaffSystems systems;
    EDTStaffSystemSpec2005 systemRecord{};
    int shownPage = 0, shownFirstMeasure = 0, scrolledTo = 0;
    bool reset = false, optimizeOnShow = false, shownValid = false, systemExists = false, editable = false,
         noticeShown = false, searching = false, changed = false, relative = false;
    std::vector<int32_t> positions;
    int top = 0;
    PageStepperObject steppers;
    bool scrolling = false;
    bool stored = false;   // an optimisation was written in this dialog
    bool accepted = false; // ended by OK
};

extern TSLMKernel* Kernel;
extern int16_t SystemNumber;
extern bool SystemLoaded;

bool SLMDialogProc(OpaqueCocoaWindow* window, unsigned int message, long wparam, long lparam, void* user);
