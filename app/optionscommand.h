// `muvora options TOOL [--variant 1|2] [--lang en|de]`: the option items of a tool, one per line.
#pragma once
#include "command.h"

namespace app {
int OptionsCommand(const Args& args);
}
