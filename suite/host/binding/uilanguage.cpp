#include "uilanguage.h"

int language = 0;
