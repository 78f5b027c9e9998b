// Web addresses the suite asked the user's browser to open. The host only records them; a test
// can make the browser refuse, as a system without a browser would.
#pragma once
#include <string>
#include <vector>

namespace host::urls {

// Nothing opened, addresses accepted.
void Reset();
void Refuse(bool refuse);
// The addresses handed over, in order.
const std::vector<std::string>& Opened();

} // namespace host::urls
