// The replacement host's own version, reported to plug-ins and on the command line.
#include <cstdint>

extern "C" uint32_t FXHost_Version() {
    return 0x19000000u;
}
