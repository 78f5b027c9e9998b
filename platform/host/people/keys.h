// The application's key-event monitors: the host keeps each monitor a plug-in installs and hands
// it the key events it asks for, in the order installed, before the host handles the event itself.
#pragma once
#include <cstddef>

#include "pdk_events.h"

namespace host::keys {

// Forgets every monitor.
void Reset();
size_t MonitorCount();
// Offers the event to each monitor whose mask holds its type (stamped with the clock's time when
// its timestamp is 0). True when the event reaches the host; false when a monitor consumed it.
bool Deliver(MacKeyEvent event);

} // namespace host::keys
