// The user-interface language: 0 English, 1 German. It picks every text pair of the suite, down to
// the default staff names of the score model, so it lives below the score layer.
#pragma once

extern int language;
