// Suite-wide globals that the shell's services read: the user-interface language, the host's main
// window and the suite's version text.
#pragma once
#include "ansistring.h"
#include "eu16string.h"
#include "pdk_types.h"

#include "uilanguage.h"                // language
extern OpaqueCocoaWindow* hMainWindow; // the host window given at start-up; owner of the alerts
extern AnsiString MVVersion;           // the version text, with one leading blank: " 3.00rc11"
extern eu16string MVVersionUnicode;    // the same text in UTF-16
