// The user-interface language: 0 English, 1 German.
#include "uilanguage.h"

int language = 0;
