// The test for a standard music-font layout (SMuFL) of the default music font: newer hosts answer
// it themselves; for older ones the font's metadata file is looked for in the application-support
// folders (here the user's data folder, $XDG_DATA_HOME or $HOME/.local/share, then /usr/share).
#pragma once
#include "eu16string.h"

// False for hosts below 0x1B000000, else IsSMuFL().
bool UsingStandardMusicFontLayout();
// Whether font 0 follows the standard music-font layout.
bool IsSMuFL();
// Whether base + "/SMuFL/Fonts/" + font + "/" + font + ".json" opens for reading. A font name that
// is empty, holds a '/' or is ".." would lead the path elsewhere and gives false.
bool doesJsonExist(const eu16string& base, const unsigned short (&font)[512]);
