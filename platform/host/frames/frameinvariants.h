// Checks of the entry records the tests (and debug runs) can call after any operation, and a document
// goes through as it is opened: entry numbers unique across cells, every entry record owned by the
// cell that holds it and chained in its order, note counts within 0..12, cell records whole, and (with
// `details`) every entry detail belonging to an entry some cell holds. Each problem names the record
// by its tag and key and says what is wrong.
//
// The checks take time linear in the records checked (one walk of the cells, the entry records and
// the entry details, each in key order), so that opening a document of a million entries stays cheap.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "store/store.h"

namespace host::frames {

// One line per problem found in the open document; empty when it is sound.
std::vector<std::string> CheckFrameInvariants(bool details = true);
// The same of any store, stopping after the first `most` problems (0: no limit).
std::vector<std::string> CheckFrameInvariants(const Store& store, bool details, size_t most = 0);
// The first problem of the store, with details, or nothing when it is sound.
std::optional<std::string> FirstFrameFault(const Store& store);

} // namespace host::frames
