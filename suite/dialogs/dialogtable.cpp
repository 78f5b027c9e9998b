// The contents of `Dialog`: the option items of every tool.
#include "ddef.h"

ddef Dialog[DialogTools][DialogItems] = {};
