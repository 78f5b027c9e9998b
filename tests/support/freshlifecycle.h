// For tests of the suite's start-up, menu and shut-down: the host's standard main menu in a
// language, its clock at 0 without timers, no key monitors, no dialogs, preferences in memory,
// scripted alerts; and the suite as it is just after loading (its menu table, spy, key hook,
// language and version).
#pragma once
#include <gtest/gtest.h>

#include "extensions.h"
#include "hostyear.h"
#include "installeventhook.h"
#include "people/clock.h"
#include "people/dialogs.h"
#include "people/keys.h"
#include "people/menus.h"
#include "scriptedalerts.h"
#include "shortcutspy.h"
#include "suiteglobals.h"

#include <string>

inline void ResetSuiteLifecycle() {
    RemoveShortcutSpy();
    SpyTicks = 0;
    EventHookInstalled = false;
    KeyMonitor = nullptr;
    ResetExtensions();
    language = 0;
    HostVersionWord = 0;
    HostYear = 1998;
}

struct FreshLifecycle : testing::Test {
    ScriptedAlerts alerts; // preferences in memory; an unanswered question fails the test

    void Host(const std::string& lang) {
        host::menus::StandardMainMenu(lang);
        host::clock::Reset();
        host::keys::Reset();
    }
    void SetUp() override {
        ResetSuiteLifecycle();
        host::dialogs::Reset();
        Host("en");
    }
    void TearDown() override {
        host::dialogs::CloseAll(); // a modeless dialog's kernel goes with its dialog
        host::dialogs::Reset();
        ResetSuiteLifecycle();
        host::menus::Reset();
        host::clock::Reset();
        host::keys::Reset();
    }
};
