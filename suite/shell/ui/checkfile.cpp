// File-stream checks.
#include "checkfile.h"

#include "mvmsgs.h"

namespace {

// Both overloads end here, so the alert is worded once; the state passes through for the caller to
// test.
bool Checked(bool good) {
    if (!good)
        _AlertMessage(0, "Could not write to file.", "Die Datei konnte nicht beschrieben werden", 0, 0);
    return good;
}

} // namespace

bool CheckFile(const std::ifstream& stream) {
    return Checked(stream.good());
}

bool CheckFile(const std::ofstream& stream) {
    return Checked(stream.good());
}
