// The canonical dump: one line per record, in tag and key order — tag, key, size, then the named
// fields (generated word/byte fields only when nonzero) or the bytes in hex. Tests compare dumps.
#pragma once
#include <optional>
#include <string>

#include "store/store.h"

namespace host {

std::string DumpRecords(const Store& store, std::optional<EXTAG> only = std::nullopt);

} // namespace host
