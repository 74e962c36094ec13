// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace tapisto {

// The address of the session bus that dbus-launch (as libdbus's autolaunch
// runs it) announced on X display `display`: the X selection
// _DBUS_SESSION_BUS_SELECTION_<user>_<machine id> is owned by a window of
// its own that holds _DBUS_SESSION_BUS_ADDRESS. Empty when no bus is
// announced there or the display cannot be reached. Only looks: it never
// starts a bus.
std::string sessionBusAnnouncedOn(const std::string& display);

}  // namespace tapisto
