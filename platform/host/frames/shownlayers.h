// Which of the four layers the front document window shows; every layer is shown until a caller
// says otherwise.
#pragma once

namespace host {

// Shows or hides layer 0..3; other numbers are ignored.
void SetLayerShown(int layer, bool shown);
// Shows all four layers again.
void ShowAllLayers();

} // namespace host
