// For tests of the options dialogs: an empty document, preferences and alerts scripted, no
// dialogs, a host of 2014 in English, and kernels made as a menu run makes them.
#pragma once
#include <gtest/gtest.h>

#include "freshstore.h"
#include "hostyear.h"
#include "macprefs.h"
#include "dialogresource.h"
#include "miscdialog.h"
#include "miscdialogproc.h"
#include "optionstring.h"
#include "people/clock.h"
#include "people/dialogs.h"
#include "scriptedalerts.h"
#include "showoptionsdialog.h"
#include "suiteglobals.h"
#include "tmisckernelmac.h"
#include "tooltables.h"

#include <string>

struct OptionsDialogTest : FreshStore {
    ScriptedAlerts alerts;
    void SetUp() override {
        FreshStore::SetUp();
        Clean();
    }
    void TearDown() override {
        EndOpenOptionsDialogs();
        for (const std::string& f : host::dialogs::Failures())
            ADD_FAILURE() << f;
        Clean();
        FreshStore::TearDown();
    }
    static void Clean() {
        host::dialogs::Reset();
        host::clock::Reset();
        for (AnsiString& s : MacConfig.slot)
            s = AnsiString();
        language = 0;
        HostYear = 2014;
        OptionsDialogRunner = {};
        NextOkDialogHandle = nullptr;
        NextOkDialogData = nullptr;
    }
    // The kernel of a menu run of the tool with its saved options.
    static TMiscKernelMac* Kernel(int tool, int variant = 1) {
        auto* k = new TMiscKernelMac();
        k->tool = tool;
        k->variant = variant;
        k->optionsVariant = OptionsVariant(tool, variant);
        k->unitKind = UserMeasurementUnit();
        k->runAllowed = true;
        LoadOptions(Dialog[tool], tool, k->optionsVariant, k->data, &k->posX, &k->posY, &k->page);
        return k;
    }
    static void Script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(host::dialogs::SetScript(text, error)) << error;
    }
    // Opens the tool's dialog modeless and gives the open dialog.
    static OpaqueCocoaWindow* Open(TMiscKernelMac* k) {
        EXPECT_EQ(ShowOptionsDialog(k, false), -1);
        return host::dialogs::FrontDialog();
    }
    static host::windows::ControlState* Item(OpaqueCocoaWindow* d, int item) {
        return host::dialogs::Item(d, item);
    }
};
