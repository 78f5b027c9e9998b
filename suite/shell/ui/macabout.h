// The suite's About box (dialog 20298) with its links to the maker's web site, its support mail
// and its download page, and the modeless information window (dialog 21018) in which tools show
// a longer text.
#pragma once
#include "ansistring.h"
#include "pdk_types.h"

constexpr int kAboutDialog = 20298;

// Settings of the links.
extern const char* const kWebsiteEnglish;
extern const char* const kWebsiteGerman;
extern const char* const kDownloadPage;

// The About box state, reset at every MacAbout: the link the user chose, and the special text.
extern bool website, email;
extern const char* SpecialText;

// Shows the About box without special text (the bool has no effect).
void MacAbout(OpaqueCocoaWindow* parent, bool);
// Shows it modally with the special text (Latin-1), then opens the link the user chose.
void MacAbout(OpaqueCocoaWindow* parent, char const* specialText);
bool AboutDialogProc(OpaqueCocoaWindow* window, unsigned int message, long wparam, long lparam, void* user);
// Tells the user that the browser opens the download page, then opens it.
void LaunchInBrowser();

// The information window: its title line and text (set by the tools before they call it) and
// the open window.
extern AnsiString InfoFormTitle;
extern AnsiString InfoFormText;
extern OpaqueCocoaWindow* InfoFormDialogHandle;
int INF_DLG_ID();
// Shows the information window, or refreshes it when it is open; 0.
int InfoFormDialog(OpaqueCocoaWindow* parent);
// Ends the information window when it is open (the suite stops).
void EndInfoFormDialog();
bool InfoFormDialogProc(OpaqueCocoaWindow* window, unsigned int message, long wparam, long lparam,
                        void* user);
