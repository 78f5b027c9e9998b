// The host kit's calls, as one list: name, result type, parameters.
// The host defines each with C linkage; the suite binds each by name on first use.
// Add new calls to the list of their concern; keep signatures exactly as the host exports them.
#pragma once
#include "pdk_types.h"
#include "pdk_events.h"
#include "pdk_records_frames.h"
#include "pdk_records_docwindow.h"
#include "pdk_dialogs.h"
#include "pdk_records_textstyle.h"
#include "pdk_records_metrics.h"
#include "pdk_records_fonts.h"

// Record store.
#define PDK_CALLS_STORE(X)                                                                                   \
    X(FX_LoadEData, fxresult,                                                                                \
      (EXTAG tag, const EDataID* key, void* buffer, int32_t* size, uint32_t version))                        \
    X(FX_SaveEData, fxresult,                                                                                \
      (EXTAG tag, const EDataID* key, const void* buffer, int32_t size, uint32_t version))                   \
    X(FX_CreateEData, fxresult,                                                                              \
      (EXTAG tag, EDataID * key, const void* buffer, int32_t size, uint32_t version))                        \
    X(FX_DeleteEData, fxresult, (EXTAG tag, const EDataID* key, uint32_t version))                           \
    X(FX_NextEData, fxresult, (EXTAG tag, EDataID * key, void* buffer, int32_t* size, uint32_t version))     \
    X(FX_PreviousEData, fxresult, (EXTAG tag, EDataID * key, void* buffer, int32_t* size, uint32_t version)) \
    X(FX_GetMeasureDuration, int32_t, (int16_t staff, int16_t measure, uint32_t version))

// Undo edits and mass edits.
#define PDK_CALLS_EDITS(X)                                                                                   \
    X(FX_StartHostEdit, int32_t, (const char* title, uint32_t version))                                      \
    X(FX_StartHostEdit_UTF16, int32_t, (const uint16_t* title, uint32_t version))                            \
    X(FX_EndHostEdit, fxresult, (uint32_t version))                                                          \
    X(FX_CancelHostEdit, fxresult, (uint32_t version))                                                       \
    X(FX_StartMassEdit, FXMassEditHandle, (const EREGION* region, int32_t steps, uint32_t version))          \
    X(FX_MassEditProgress, fxresult,                                                                         \
      (FXMassEditHandle handle, int32_t steps, int32_t staff, int32_t measure, int32_t extra,                \
       uint32_t version))                                                                                    \
    X(FX_EndMassEdit, fxresult, (FXMassEditHandle handle, int16_t cancelled, uint32_t version))

// Localized strings of the plug-in's own bundle. The key's high half and low half give the
// key text "%d,%d"; size is the buffer's room in bytes; the text is cut to it and terminated
// (empty, result 0, when the bundle has no such string).
#define PDK_CALLS_RESOURCES(X)                                                                               \
    X(FX_GetStringResource, fxresult, (uint32_t key, char* buffer, int32_t size, uint32_t version))          \
    X(FX_GetStringResource_UTF16, fxresult, (uint32_t key, uint16_t * buffer, int32_t size, uint32_t version))

// Entry frames: the entries of one staff slot, measure and layer as a heap copy the caller frees.
// Load gives null for a bad slot, measure or layer and an empty frame (count 0) for a cell without
// entries. Insert adds zeroed entries and may move the entry array (read pointer and count again);
// save commits the first `count` entries; free returns null. Reduce merges neighbouring plain rests
// into one rest where their sum is one written value (see the host's frames). Rebar cuts the
// entries of a region's measures again at their barlines (frames/rebar.h).
#define PDK_CALLS_FRAMES(X)                                                                                  \
    X(FX_LoadTGF, EXTGF2005a*,                                                                               \
      (uint16_t staffList, int16_t slot, int16_t measure, int16_t layer, int16_t flag, uint32_t version))    \
    X(FX_SaveTGF, fxresult, (EXTGF2005a * frame, uint32_t version))                                          \
    X(FX_FreeTGF, EXTGF2005a*, (EXTGF2005a * frame, uint32_t version))                                       \
    X(FX_InsertEXENTRY, fxresult, (EXTGF2005a * frame, int16_t index, int16_t count, uint32_t version))      \
    X(FX_DeleteEXENTRY, fxresult, (EXTGF2005a * frame, int16_t index, int16_t count, uint32_t version))      \
    X(FX_DeleteEXENTRY_PreservingEnharmonics, fxresult,                                                      \
      (EXTGF2005a * frame, int16_t index, int16_t count, uint32_t version))                                  \
    X(FX_GetTGFDuration, int32_t, (const EXTGF2005a* frame, uint32_t version))                               \
    X(FX_GetMaxLayers, int16_t, (uint32_t version))                                                          \
    X(FX_ReduceEntries, fxresult, (EXTGF2005a * frame, uint32_t version))                                    \
    X(FX_RebarRegion, fxresult,                                                                              \
      (const EREGION* region, int16_t mode, int16_t arg2, int16_t arg3, int16_t arg4, uint32_t version))

// Music arithmetic. Key words: low byte signed sharps (+) or flats (-), high byte mode (1 minor).
// FX_GetKeySig: selector 0 the concert key of the measure, 1 the key the staff displays (its
// transposition applied); staff 0 = the score (concert). FX_NoteToMidi: the MIDI key of a note in a
// key. FX_MidiNoteToString: style 1 sharps ("C#4", middle C = C4), 2 flats, 0 the number; cut to
// size and terminated. FX_StringToMidiNote: the MIDI key of a pitch name, 0 when it is none.
#define PDK_CALLS_MUSIC(X)                                                                                   \
    X(FX_GetKeySig, int16_t,                                                                                 \
      (int16_t measure, int16_t staff, int16_t selector, void* reserved, uint32_t version))                  \
    X(FX_NoteToMidi, int16_t, (const EXNOTE* note, int32_t key, uint32_t version))                           \
    X(FX_MidiNoteToString, fxresult,                                                                         \
      (int16_t midiKey, char* buffer, int32_t size, int16_t style, uint32_t version))                        \
    X(FX_StringToMidiNote, int16_t, (const char* text, uint32_t version))

// People at the keyboard: alerts and questions (the button pressed comes back: 1 OK, 2 Cancel,
// 6 Yes, 7 No), the controls of a dialog, and the platform window behind them (our stand-ins for
// the window calls of the platform's toolkit; window and control handles are opaque).
// `tag` is the caller's number for the alert (0 = none); the host only records it.
#define PDK_CALLS_PEOPLE(X)                                                                                  \
    X(FX_AlertMessage, fxresult,                                                                             \
      (OpaqueCocoaWindow * owner, int16_t style, int32_t tag, const char* text, uint32_t version))           \
    X(FX_AlertMessage_UTF16, fxresult,                                                                       \
      (OpaqueCocoaWindow * owner, int16_t style, int32_t tag, const uint16_t* text, uint32_t version))       \
    X(FX_GetDlgCntl, void*, (OpaqueCocoaWindow * dialog, int16_t item, uint32_t version))                    \
    X(MacWindow_OfControl, void*, (void* control, uint32_t version))                                         \
    X(MacWindow_SetTitle, fxresult, (void* window, const uint16_t* title, uint32_t version))                 \
    X(MacWindow_GetFrame, fxresult,                                                                          \
      (void* window, double* x, double* y, double* w, double* h, uint32_t version))                          \
    X(MacWindow_SetFrameOrigin, fxresult, (void* window, double x, double y, uint32_t version))              \
    X(MacWindow_Display, fxresult, (void* window, uint32_t version))                                         \
    X(MacScreen_GetSize, fxresult, (double* w, double* h, uint32_t version))

// macOS stand-ins: the persistent preferences domains, a dictionary of key to raw bytes per domain.
// Copy: a null buffer asks for the size; at most *size bytes are copied and *size becomes the
// stored length; 0 when the domain or the key does not exist. Set: 0 when the name is refused
// or the domain could not be written. Hold: until the matching Release no other run writes the
// domain, so that a Copy, a change and a Set in between are one step (holds nest); 0 when the name is
// refused.
#define PDK_CALLS_MACOS(X)                                                                                   \
    X(MacPrefs_Copy, fxresult,                                                                               \
      (const char* domain, const char* key, void* buffer, int32_t* size, uint32_t version))                  \
    X(MacPrefs_Set, fxresult,                                                                                \
      (const char* domain, const char* key, const void* bytes, int32_t size, uint32_t version))              \
    X(MacPrefs_Hold, fxresult, (const char* domain, uint32_t version))                                       \
    X(MacPrefs_Release, fxresult, (const char* domain, uint32_t version))

// Layout: staff slots of a staff list (1-based, 0 = none; list 0 = the score's) and the layout update.
#define PDK_CALLS_LAYOUT(X)                                                                                  \
    X(FX_SlotToInst, int16_t, (int16_t slot, uint16_t staffList, uint32_t version))                          \
    X(FX_InstToSlot, int16_t, (int16_t staff, uint16_t staffList, uint32_t version))                         \
    X(FX_UpdateLayout, void, (int16_t first, int16_t last, uint32_t version))

// Selection: the region that becomes the host's current selection.
#define PDK_CALLS_SELECTION(X) X(FX_SetCurERegionMac, fxresult, (const EREGION* region, uint32_t version))

// The host's regions: the current one (the selection, else the document region), the selection
// (start measure 0 when nothing is selected) and the document region (every slot of the score's
// list, every measure). Any pointer may be null.
#define PDK_CALLS_SELECTION2(X)                                                                              \
    X(FX_GetCurERegions, fxresult,                                                                           \
      (EREGION * current, EREGION * selected, EREGION * document, uint32_t version))

// Classic resources of the plug-in (stand-in for the Resource Manager's Get1Resource): a null
// buffer asks for the size; at most *size bytes are copied and *size receives the resource's size;
// 0 when there is no such resource.
#define PDK_CALLS_CLASSICRES(X)                                                                              \
    X(MacRes_Get1Resource, fxresult, (EXTAG type, int16_t id, void* buffer, int32_t* size, uint32_t version))

// Fonts: the document's number of a font name (0 when unknown).
#define PDK_CALLS_FONTS(X) X(FX_FontNameToNum_UTF16, int16_t, (const uint16_t* name, uint32_t version))

// Menus (stand-ins for the platform's menu and menu-item objects). Indexes are 0-based. An item
// sits in at most one menu: append refuses an item that is still in a menu (remove it first).
// GetTitle gives the title's length in units and copies at most room - 1 units and a zero (none
// with a null buffer). A new item has no action; the host's own items and the plug-in's items
// keep theirs wherever they are moved.
#define PDK_CALLS_MENUS(X)                                                                                   \
    X(MacMenu_Main, void*, (uint32_t version))                                                               \
    X(MacMenu_New, void*, (const uint16_t* title, uint32_t version))                                         \
    X(MacMenu_Count, int32_t, (void* menu, uint32_t version))                                                \
    X(MacMenu_ItemAt, void*, (void* menu, int32_t index, uint32_t version))                                  \
    X(MacMenu_Append, fxresult, (void* menu, void* item, uint32_t version))                                  \
    X(MacMenu_Remove, fxresult, (void* menu, void* item, uint32_t version))                                  \
    X(MacMenuItem_New, void*, (const uint16_t* title, const uint16_t* keyEquivalent, uint32_t version))      \
    X(MacMenuItem_NewSeparator, void*, (uint32_t version))                                                   \
    X(MacMenuItem_GetTitle, int32_t, (void* item, uint16_t* buffer, int32_t room, uint32_t version))         \
    X(MacMenuItem_SetTitle, fxresult, (void* item, const uint16_t* title, uint32_t version))                 \
    X(MacMenuItem_Submenu, void*, (void* item, uint32_t version))                                            \
    X(MacMenuItem_SetSubmenu, fxresult, (void* item, void* menu, uint32_t version))

// The host's clock and its timers (stand-ins for the event-loop timers): the first tick comes after
// delay seconds, then every interval seconds (interval 0: once). Timers fire while the host idles.
#define PDK_CALLS_CLOCK(X)                                                                                   \
    X(MacClock_Now, double, (uint32_t version))                                                              \
    X(MacTimer_Install, void*,                                                                               \
      (double delay, double interval, MacTimerProc proc, void* userData, uint32_t version))                  \
    X(MacTimer_Remove, fxresult, (void* timer, uint32_t version))

// The application's key-event monitors: the handler sees every event whose type bit is in mask.
#define PDK_CALLS_KEYS(X)                                                                                    \
    X(MacKeys_AddMonitor, void*, (uint64_t mask, MacKeyMonitor handler, uint32_t version))                   \
    X(MacKeys_RemoveMonitor, fxresult, (void* monitor, uint32_t version))

// Parts: the extracted part shown (0 = the score).
#define PDK_CALLS_PARTS(X) X(FX_GetCurrentPartID, int32_t, (uint32_t version))

// The host's own commands and its display. FX_ExecuteMenuItem runs a four-character command
// ('copy', 'MSpN') or, as a negative number, an old-style menu item -((menu << 16) | item).
// FX_RedrawMusic redraws the region (null: all music). FX_ScrollTo brings the measure into view (mode 1:
// at the window's left). FX_Playback plays the measures firstMeasure..
// lastMeasure on the staves of the staff list.
#define PDK_CALLS_COMMANDS(X)                                                                                \
    X(FX_ExecuteMenuItem, fxresult, (int32_t command, uint32_t version))                                     \
    X(FX_RedrawMusic, fxresult, (const EREGION* region, uint32_t version))                                   \
    X(FX_ScrollTo, fxresult, (int32_t measure, int32_t mode, uint32_t version))                              \
    X(FX_Playback, fxresult,                                                                                 \
      (int16_t firstMeasure, int16_t lastMeasure, int32_t reserved, uint16_t staffList, uint32_t version))

// Copy and merge of music over the host's clipboard (host/commands/clipboard.h). CopyCutMusic takes
// whole measures of the region's staves into a new clip (mode 1 copy; 0 cut: copy, then clear the
// region) and gives its token, 0 for a region without music of the document. InsertMergeMusic
// replaces the music from the region's start with the clip's (merge 0; merging into the music there
// is not offered and refused). DisposeHostClipFileToken forgets the clip. Nonzero on success.
#define PDK_CALLS_CLIPBOARD(X)                                                                               \
    X(FX_CopyCutMusic, FXClipToken, (const FINREGION* region, int16_t mode, uint32_t version))               \
    X(FX_InsertMergeMusic, fxresult,                                                                         \
      (FXClipToken token, const FINREGION* region, int16_t merge, uint32_t version))                         \
    X(FX_DisposeHostClipFileToken, fxresult, (FXClipToken token, uint32_t version))

// Document windows: how many are open, and the front one; the current document (the front window's
// number, 0 when no window is open).
#define PDK_CALLS_DOCWINDOW(X)                                                                               \
    X(FX_GetWindowCount, int32_t, (uint32_t version))                                                        \
    X(FX_GetCurrentWindowInfo, fxresult, (EXDocWindow25 * info, uint32_t version))                           \
    X(FX_GetCurrentHostDocument, int32_t, (uint32_t version))

// Dialog items (headless dialogs): every item has a text, an integer value, enabled and shown
// flags. ItemVal and CntlVal read and write the value whatever the kind (a check box's state, a
// chosen index). ItemUser writes a number into the item's text and reads the text back as a number
// (0 when it is none; the unit mode is not applied). GetDlgString copies at most size - 1 bytes and
// a zero, in Mac OS Roman. FX_IsCocoaFXDLG: whether the host manages the dialog's items.
// FX_Dialog opens dialog resource `resource` (modal when flags hold kDlgFlagModal, returning after
// it ended); 0 when there is no such resource.
#define PDK_CALLS_DIALOGS(X)                                                                                 \
    X(FX_IsCocoaFXDLG, fxresult, (OpaqueCocoaWindow * dialog, uint32_t version))                             \
    X(FX_GetDlgItemVal, int32_t, (OpaqueCocoaWindow * dialog, int16_t item, int16_t kind, uint32_t version)) \
    X(FX_SetDlgItemVal, fxresult,                                                                            \
      (OpaqueCocoaWindow * dialog, int16_t item, int16_t kind, int32_t value, uint32_t version))             \
    X(FX_GetDlgCntlVal, int32_t,                                                                             \
      (OpaqueCocoaWindow * dialog, int16_t item, int16_t kind, int32_t reserved, uint32_t version))          \
    X(FX_SetDlgCntlVal, fxresult,                                                                            \
      (OpaqueCocoaWindow * dialog, int16_t item, int16_t kind, int32_t value, uint32_t version))             \
    X(FX_EnableDlgItem, fxresult, (OpaqueCocoaWindow * dialog, int16_t item, int16_t on, uint32_t version))  \
    X(FX_ShowHideDlgItem, fxresult,                                                                          \
      (OpaqueCocoaWindow * dialog, int16_t item, int16_t show, uint32_t version))                            \
    X(FX_SetDlgString, fxresult,                                                                             \
      (OpaqueCocoaWindow * dialog, int16_t item, const char* text, uint32_t version))                        \
    X(FX_SetDlgString_UTF16, fxresult,                                                                       \
      (OpaqueCocoaWindow * dialog, int16_t item, const uint16_t* text, uint32_t version))                    \
    X(FX_GetDlgString, fxresult,                                                                             \
      (OpaqueCocoaWindow * dialog, int16_t item, char* buffer, int32_t size, uint32_t version))              \
    X(FX_SetDlgItemUser, fxresult,                                                                           \
      (OpaqueCocoaWindow * dialog, int16_t item, int16_t mode, double value, uint32_t version))              \
    X(FX_GetDlgItemUser, fxresult,                                                                           \
      (OpaqueCocoaWindow * dialog, int16_t item, int16_t mode, double* value, uint32_t version))             \
    X(FX_Dialog, fxresult,                                                                                   \
      (int16_t resource, FXDialogProc proc, OpaqueCocoaWindow * parent, int16_t flags, void* user,           \
       uint32_t version))                                                                                    \
    X(FX_EndDialog, fxresult, (OpaqueCocoaWindow * dialog, uint32_t version))

// Controls and the list view (stand-ins for the platform's view objects; handles from
// FX_GetDlgCntl). ClassName copies at most room - 1 bytes and a zero and gives the name's length.
// SizeToFit gives a control the width of its text (7 points a unit plus 20) and height 22.
// The list view's rows are numbered from 0: RowText gives the row's length in units and copies at
// most room - 1 units and a zero, -1 for a row that is no string or does not exist. SelectRows
// selects first..last (rows that exist), added to the selection when `extend`, else replacing it.
// SelectedRow: the row selected last that is still selected, else the first selected, -1 for none.
#define PDK_CALLS_CONTROLS(X)                                                                                \
    X(MacView_ClassName, int32_t, (void* view, char* buffer, int32_t room, uint32_t version))                \
    X(MacControl_GetFrame, fxresult,                                                                         \
      (void* control, double* x, double* y, double* w, double* h, uint32_t version))                         \
    X(MacControl_SetFrameOrigin, fxresult, (void* control, double x, double y, uint32_t version))            \
    X(MacControl_SetTitle, fxresult, (void* control, const uint16_t* title, uint32_t version))               \
    X(MacControl_SizeToFit, fxresult, (void* control, uint32_t version))                                     \
    X(MacListView_Count, int32_t, (void* list, uint32_t version))                                            \
    X(MacListView_RowText, int32_t,                                                                          \
      (void* list, int32_t row, uint16_t* buffer, int32_t room, uint32_t version))                           \
    X(MacListView_RemoveAll, fxresult, (void* list, uint32_t version))                                       \
    X(MacListView_Reload, fxresult, (void* list, uint32_t version))                                          \
    X(MacListView_Append, fxresult, (void* list, const uint16_t* text, uint32_t version))                    \
    X(MacListView_SelectedCount, int32_t, (void* list, uint32_t version))                                    \
    X(MacListView_IsSelected, fxresult, (void* list, int32_t row, uint32_t version))                         \
    X(MacListView_SelectRows, fxresult,                                                                      \
      (void* list, int32_t first, int32_t last, int16_t extend, uint32_t version))                           \
    X(MacListView_DeselectRow, fxresult, (void* list, int32_t row, uint32_t version))                        \
    X(MacListView_SelectAll, fxresult, (void* list, uint32_t version))                                       \
    X(MacListView_DeselectAll, fxresult, (void* list, uint32_t version))                                     \
    X(MacListView_SelectedRow, int32_t, (void* list, uint32_t version))                                      \
    X(MacListView_ScrollToRow, fxresult, (void* list, int32_t row, uint32_t version))

// Keyboard state (stand-ins for the platform's key map and the current modifier flags): the map is
// 16 bytes, key code k in bit (k & 7) of byte k >> 3; the flags are the kMacMod* bits of the
// modifier keys held.
#define PDK_CALLS_KEYSTATE(X)                                                                                \
    X(MacKeys_GetKeyMap, fxresult, (uint8_t * map, uint32_t version))                                        \
    X(MacKeys_ModifierFlags, uint64_t, (uint32_t version))

// Web addresses for the user's browser: the host records each one and launches nothing.
// Nonzero when the address (length bytes, not terminated) was handed over.
#define PDK_CALLS_URLS(X) X(MacURL_Launch, fxresult, (const char* address, int32_t length, uint32_t version))

// Caret commands and font names. The parser reads the one caret command at `text` ("^size(12)",
// "^font(Times)", "^nfx(2)", "^efx(1)"; any other word leaves the style alone), updates the style
// and returns the position after the command (after its ')' or, without an argument, after its
// word; the text's end for an argument without ')'); null when `text` is not at a caret. The tag
// and the value are the caller's and are not read. FX_FontNumToName_UTF16 copies the font's name,
// terminated, into `units` units; 0 when the font is unknown or its name does not fit.
#define PDK_CALLS_CARETS(X)                                                                                  \
    X(FX_ParseCaretCommand_UTF16, const uint16_t*,                                                           \
      (const uint16_t* text, EXTAG tag, int16_t value, ETextStyle* style, uint32_t version))                 \
    X(FX_ParseCaretCommand, const char*,                                                                     \
      (const char* text, EXTAG tag, int16_t value, ETextStyle* style, uint32_t version))                     \
    X(FX_FontNumToName_UTF16, fxresult, (int16_t font, uint16_t * name, int32_t units, uint32_t version))

// Lyric syllables (the host's syllabifier, documented in texts/syllables.h). FX_GetSyllable_UTF16:
// the first unit of syllable `index` (from 0) of a lyric text in the caller's buffer, `style` changed
// by every caret command before it; past the last syllable null, all caret commands applied.
// FX_SyllableInfo: syllable `syllable` (from 1) of lyric text `number` under a lyric assignment tag
// or a lyric text tag: its Mac OS Roman text in `size` bytes (cut, terminated), its length in units
// (uncut), its style, whether a hyphen follows and its width in EVPU (each out may be null); 0 and
// nothing written when the text or the syllable does not exist.
#define PDK_CALLS_SYLLABLES(X)                                                                               \
    X(FX_GetSyllable_UTF16, const uint16_t*,                                                                 \
      (const uint16_t* text, uint32_t index, EXTAG tag, ETextStyle* style, uint32_t version))                \
    X(FX_SyllableInfo, fxresult,                                                                             \
      (EXTAG tag, int16_t number, int16_t syllable, char* out, int16_t size, int16_t* length,                \
       ETextStyle* style, int16_t* hyphen, int32_t* width, uint32_t version))

// The music-font test: nonzero when the font follows the standard music-font layout (SMuFL).
#define PDK_CALLS_MUSICFONTS(X) X(FX_IsSMuFLFont, fxresult, (int16_t font, uint32_t version))

// Text metrics: the extent of a text (UTF-16, terminated) set in a font, size and effects, at a
// scale in percent (the second group of `out`; the first is at 100). Nonzero when filled; 0 for a
// null text, font or record, or a scale not above 0.
#define PDK_CALLS_METRICS(X)                                                                                 \
    X(FX_GetTextMetrics_UTF16, fxresult,                                                                     \
      (const uint16_t* text, const EHostFont* font, ETextMetrics* out, double scale, uint32_t version))

// Entry metrics: the geometry of entry `entry` (its number) in the measure on the staff, and of the
// measure on the staff (either record pointer may be null). Nonzero when filled; 0 when no layer of
// that staff and measure holds the entry. The geometry is documented in metrics/entrymetrics.h.
#define PDK_CALLS_ENTRYMETRICS(X)                                                                            \
    X(FX_GetEntryMetrics, fxresult,                                                                          \
      (int16_t measure, int16_t staff, uint32_t entry, EEntryMetrics * out, EMeasureMetrics * measureOut,    \
       uint32_t version))                                                                                    \
    X(FX_GetEntryMetrics2014, fxresult,                                                                      \
      (int16_t measure, int16_t staff, uint32_t entry, EEntryMetrics2014 * out,                              \
       EMeasureMetrics * measureOut, uint32_t version))

// Layers the front document window shows: nonzero when layer 0..3 is shown.
#define PDK_CALLS_LAYERVIEW(X) X(FX_GetShowLayer, fxresult, (int16_t layer, uint32_t version))

// Tab views and the view tree of a dialog (stand-ins for the platform's views): Superview gives
// the view holding a view (a control on a tab sheet: the sheet; a sheet: its tab view; null for
// others). Sheets are numbered from 0; Selected gives -1 for a tab view without sheets.
#define PDK_CALLS_TABS(X)                                                                                    \
    X(MacView_Superview, void*, (void* view, uint32_t version))                                              \
    X(MacTabView_Count, int32_t, (void* tabView, uint32_t version))                                          \
    X(MacTabView_Selected, int32_t, (void* tabView, uint32_t version))                                       \
    X(MacTabView_Select, fxresult, (void* tabView, int32_t sheet, uint32_t version))                         \
    X(MacTabView_SetLabel, fxresult, (void* tabView, int32_t sheet, const uint16_t* label, uint32_t version))

// Dialog timers on the host's clock: timer `id` of an open dialog sends it the timer message
// (wparam id) every `milliseconds` until killed or the dialog closes; setting a running id
// restarts it. 0 for a dialog that is not open or a period not above 0.
#define PDK_CALLS_DLGTIMERS(X)                                                                               \
    X(FX_SetTimer, fxresult,                                                                                 \
      (OpaqueCocoaWindow * dialog, int32_t id, int32_t milliseconds, uint32_t version))                      \
    X(FX_KillTimer, fxresult, (OpaqueCocoaWindow * dialog, int32_t id, uint32_t version))

// Files. FX_SelectFileToOpen: the file the user chooses to open, its path (UTF-8, the file-system
// representation) in `path` with a zero; the result is the path's length in bytes, 0 when the
// user chose none. A path that does not fit (length >= size) is not copied, so the caller can tell
// it was refused. MacFiles_MoveToTrash moves the file at the path (UTF-8) into the user's trash;
// 0 when it is not there or cannot be moved.
#define PDK_CALLS_FILES(X)                                                                                   \
    X(FX_SelectFileToOpen, int32_t,                                                                          \
      (OpaqueCocoaWindow * parent, char* path, int32_t size, int16_t option, uint32_t version))              \
    X(MacFiles_MoveToTrash, fxresult, (const char* path, uint32_t version))

// Every call the kit offers; later concerns append their lists here.
#define PDK_ALL_CALLS(X)                                                                                     \
    PDK_CALLS_STORE(X)                                                                                       \
    PDK_CALLS_EDITS(X)                                                                                       \
    PDK_CALLS_RESOURCES(X)                                                                                   \
    PDK_CALLS_FRAMES(X)                                                                                      \
    PDK_CALLS_MUSIC(X)                                                                                       \
    PDK_CALLS_PEOPLE(X) PDK_CALLS_MACOS(X) PDK_CALLS_LAYOUT(X) PDK_CALLS_SELECTION(X) PDK_CALLS_FONTS(X)     \
        PDK_CALLS_MENUS(X) PDK_CALLS_CLOCK(X) PDK_CALLS_KEYS(X) PDK_CALLS_PARTS(X) PDK_CALLS_DOCWINDOW(X)    \
            PDK_CALLS_KEYSTATE(X) PDK_CALLS_URLS(X) PDK_CALLS_DIALOGS(X) PDK_CALLS_CONTROLS(X)               \
                PDK_CALLS_CARETS(X) PDK_CALLS_SELECTION2(X) PDK_CALLS_CLASSICRES(X) PDK_CALLS_MUSICFONTS(X)  \
                    PDK_CALLS_METRICS(X) PDK_CALLS_LAYERVIEW(X) PDK_CALLS_COMMANDS(X)                        \
                        PDK_CALLS_ENTRYMETRICS(X) PDK_CALLS_TABS(X) PDK_CALLS_DLGTIMERS(X)                   \
                            PDK_CALLS_FILES(X) PDK_CALLS_CLIPBOARD(X) PDK_CALLS_SYLLABLES(X)
