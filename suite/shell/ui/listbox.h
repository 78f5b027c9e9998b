// List boxes: the host's list view (`FXList`) behind a dialog item, its rows and its selection.
// Each function takes the dialog and the item, or the control itself; misuse (no control, a
// control of another class) is reported with a warning alert and answered with a failure value.
#pragma once
#include "pdk_types.h"

#include <cstdint>

// Whether a view is of the host class "FXList".
bool IsFXList(void* view);

// Checks that the item's control is a list view (procedure and data are not used).
void InitFXList(OpaqueCocoaWindow* dialog, int16_t item, void* procedure, void* data);
// Whether the item has a control and it is a list view; no warning.
bool isValidListBox(OpaqueCocoaWindow* dialog, int16_t item);

// Removes all rows and reloads the view.
void ResetListBox(OpaqueCocoaWindow* dialog, int16_t item);
void ResetListBox(void* control);
// Appends a row: UTF-16 text, or 8-bit text in the application's text encoding.
void AppendListString(OpaqueCocoaWindow* dialog, int16_t item, const unsigned short* text);
void AppendListString(void* control, const unsigned short* text);
void AppendListString(OpaqueCocoaWindow* dialog, int16_t item, const char* text);
void AppendListString(void* control, const char* text);

// Rows and selected rows; 0 on failure.
int GetListItemCount(OpaqueCocoaWindow* dialog, int16_t item);
int GetListItemCount(void* control);
int GetListSelectionCount(OpaqueCocoaWindow* dialog, int16_t item);
int GetListSelectionCount(void* control);
bool IsListItemSelected(OpaqueCocoaWindow* dialog, int16_t item, int row);
bool IsListItemSelected(void* control, int row);

// select: adds rows first..last to the selection; else deselects them one by one.
void SelectListItemRange(OpaqueCocoaWindow* dialog, int16_t item, int first, int last, bool select);
void SelectListItemRange(void* control, int first, int last, bool select);
void SelectEntireList(OpaqueCocoaWindow* dialog, int16_t item, bool select);
void SelectEntireList(void* control, bool select);
// The selected row, -1 when none; warns for a multiple selection and still answers.
int GetSelectedListItem(OpaqueCocoaWindow* dialog, int16_t item);
int GetSelectedListItem(void* control);
// Scrolls the selected row, when there is one, into view.
void AutoScrollListBox(OpaqueCocoaWindow* dialog, int16_t item);
void AutoScrollListBox(void* control);

// The first row of first..last (last < 0: to the end) holding a string that the text does not
// follow, ignoring case; -1 when none.
int GetClosestMatchingItem(OpaqueCocoaWindow* dialog, int16_t item, int first, int last,
                           const unsigned short* text);
int GetClosestMatchingItem(void* control, int first, int last, const unsigned short* text);

// The first selected row counted from 1 (0 when none); the number of selected rows; the rows
// (from 0) of up to max selected rows in order, returning how many were written.
int MacList_GetSelNum(OpaqueCocoaWindow* dialog, int16_t item);
int MacList_GetSelNum(void* control);
int MacList_GetSelCount(OpaqueCocoaWindow* dialog, int16_t item);
int MacList_GetSelCount(void* control);
int MacList_GetSelection(OpaqueCocoaWindow* dialog, int16_t item, int* rows, int max);
int MacList_GetSelection(void* control, int* rows, int max);
