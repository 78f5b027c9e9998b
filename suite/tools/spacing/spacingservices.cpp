// Routines of this layer that are not built yet: each says so and fails.
#include "spacingservices.h"

#include "tmisckernel.h"
#include "toolroutines.h"

int StaffListManager(OpaqueCocoaWindow* window) {
    CommandNotAvailable(L"MV Staff List Manager", L"MV Manager für optimierte Akkoladen");
    return 0;
}
