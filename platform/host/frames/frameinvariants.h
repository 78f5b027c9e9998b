// Checks of the entry records the tests (and debug runs) can call after any operation: entry numbers
// unique across cells, every entry record owned by the cell that holds it and chained in its order,
// note counts within 0..12, cell records whole, and (with `details`) every entry detail belonging to an
// entry some cell holds.
#pragma once
#include <string>
#include <vector>

namespace host::frames {

// One line per problem found; empty when the store is sound.
std::vector<std::string> CheckFrameInvariants(bool details = true);

} // namespace host::frames
