// `muvora menu [--lang en|de] [--plugin PATH]`: the main menu as a user sees it once the suite has
// moved its commands into its own menu, each command with its tool code.
#pragma once
#include "command.h"

namespace app {
int MenuCommand(const Args& args);
}
