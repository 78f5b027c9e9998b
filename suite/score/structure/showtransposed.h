// Whether the host shows the score transposed (the document's display option, not a kit call).
#pragma once

bool FX_GetShowTransposed();
