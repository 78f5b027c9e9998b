// The plug-in bundle's localized strings, as the host serves them to the kit's resource calls.
// The strings are a table built into the plug-in (pdk_bundle.h); the host reads it from the
// bundle it was pointed at, or from the whole process when none was named.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "pdk_bundle.h"

namespace host {

// Which loaded plug-in answers: a dlopen handle, or null to search the whole process.
void SetResourceBundle(void* dlHandle);
// Test seam: answer from this table instead of any bundle's (null: the bundle's again).
void OverrideBundleStrings(const FXBundleString* table);

// The key text a resource key stands for: "%d,%d" of its high and low halves.
std::string ResourceKeyText(uint32_t key);

// The bundle's UTF-8 string for a key text; nothing when the bundle lacks it.
std::optional<std::string> BundleString(const std::string& keyText);

} // namespace host
