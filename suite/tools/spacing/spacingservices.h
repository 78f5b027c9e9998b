// The spacing and system layout tools as the kernel and the shell use them.
#pragma once
#include <cstdint>

#include "pdk_types.h"
#include "tdata.h"
#include "staffsystems.h"
#include "extranotes.h"

class TMiscKernel;

// Tool 16: copies a system's staff-list optimisation to a range of systems; false when it refused
// or was cancelled (nothing copied).
bool CopyStaves(TData const* options);
// The modal staff list manager dialog; 1 when it opened.
int StaffListManager(OpaqueCocoaWindow* window);
// How the manager runs a tool code inside its dialog (the plug-in's callform); set at load.
extern bool (*StaffListManagerRunsCode)(OpaqueCocoaWindow* window, int code, bool defaultsOnly,
                                        bool skipOptions);
// The kernel's SpaceStaves: staff positions in optimised systems (tool 14); false when it refused
// or the user declined the whole score (nothing changed).
bool SpaceStaves(TMiscKernel& kernel, TData const* options);
// The kernel's FitMeasures: fits a measure range into a number of systems (tool 34).
bool FitMeasures(TMiscKernel& kernel);
// The kernel's Incipits: page-view widths of the selected systems (tool 68); 1.
int Incipits(TMiscKernel& kernel);
// The kernel's JoinSystems: joins the two systems covered by the selection (tool 53).
bool JoinSystems(TMiscKernel& kernel);
// The kernel's MakeRegions: splits the measure-number region holding the selection start (tool 74).
bool MakeRegions(TMiscKernel& kernel);
// The kernel's MeasureLayout: systems and optimisations kept consistent around inserted (n > 0) or deleted (n
// < 0) measures (tools 51, 52).
bool MeasureLayout(TMiscKernel& kernel, int n, int systems);
// The kernel's MeasureWidths: widths of multimeasure rests, empty and sparse measures of the region (tool
// 38).
bool MeasureWidths(TMiscKernel& kernel, EREGION* region, TData (&options)[kOptionValues]);
// The kernel's ShiftSystems: shifts staff-list optimisations by a number of systems (tool 54).
bool ShiftSystems(TMiscKernel& kernel);
// The kernel's SplitSystem: splits the system holding the selection into n systems (tool 45).
bool SplitSystem(TMiscKernel& kernel, int n, TStaffSystems& systems, bool);
// The kernel's Transfer: param 3 reads the chosen document settings, param 1 writes them (tool 55).
bool Transfer(TMiscKernel& kernel, int param);
// Message 17: the changes may need a switch to scroll view and back to show.
void HardRedraw();
