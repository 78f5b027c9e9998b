// `muvora keys DOC KEYS ...`: presses hot keys on a document as the keyboard would.
#pragma once
#include "command.h"

namespace app {
int KeysCommand(const Args& args);
}
