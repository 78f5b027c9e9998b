// For tests that run suite code: preferences in memory only, and the host's alerts answered from
// a script. A question the script does not answer fails the test with the transcript.
//
//     ScriptedAlerts alerts;          // at the start of the test (or as a fixture member)
//     alerts.Next(host::alerts::Yes); // answers in order; Text(...) and Number(...) match
#pragma once
#include <gtest/gtest.h>

#include "macos/prefsdomain.h"
#include "people/alerts.h"

#include <string>

class ScriptedAlerts {
  public:
    ScriptedAlerts() {
        host::prefs::UseMemory();
        host::alerts::Reset();
    }
    ~ScriptedAlerts() {
        for (const std::string& f : host::alerts::Failures())
            ADD_FAILURE() << f;
        host::alerts::Reset();
    }
    ScriptedAlerts(const ScriptedAlerts&) = delete;
    ScriptedAlerts& operator=(const ScriptedAlerts&) = delete;

    void Next(int button) { host::alerts::AnswerNext(button); }
    void Text(const std::string& part, int button) { host::alerts::AnswerText(part, button); }
    void Number(int tag, int button) { host::alerts::AnswerNumber(tag, button); }
    const std::vector<host::alerts::Alert>& Transcript() const { return host::alerts::Transcript(); }
};
