// SPDX-License-Identifier: MIT
#pragma once

namespace tapisto {

// With no session bus to talk to, libdbus and GIO start one of their own
// (dbus-launch, on the first call of Qt's accessibility bridge) and that
// daemon outlives the program until the X server ends. This names the bus
// the session has: the runtime folder's ($XDG_RUNTIME_DIR/bus) where it is
// there, else one dbus-launch announced on the X display, else the runtime
// folder's address all the same (or one no library can launch a bus for),
// so a program without a bus simply has none. A session's own address is
// left alone.
void keepSessionBusFromAutolaunching();

}  // namespace tapisto
