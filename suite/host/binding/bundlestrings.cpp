// The plug-in bundle's localized strings (English, the bundle's development language),
// exported by name so the host reads them from the loaded plug-in like a bundle's strings file.
// Keys are "%d,%d": the thousands part of a resource id times 1000, then its remainder.
#include "pdk_bundle.h"

namespace {

const FXBundleString kStrings[] = {
    // Measurement units (21000 + unit number).
    {"21000,1", "EVPUs"}, {"21000,2", "Inches"}, {"21000,3", "Centimeters"}, {"21000,4", "Points"},
    {"21000,5", "Picas"}, {"21000,6", "Spaces"}, {nullptr, nullptr},
};

} // namespace

extern "C" __attribute__((visibility("default"))) const FXBundleString* FXBundle_LocalizedStrings() {
    return kStrings;
}
