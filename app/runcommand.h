// `muvora run DOC COMMAND ...`: runs a menu command on a document as the host would.
#pragma once
#include "command.h"

namespace app {
int RunCommand(const Args& args);
}
