// Reporting an exception stopped at the host boundary.
#include "hostboundary.h"

#include "mvmsgs.h"

void ReportEscapedException() noexcept {
    try {
        ShowGeneralError();
    } catch (...) {
        // Nothing more can be said to the user; the host must not see it either.
    }
}
