// SPDX-License-Identifier: MIT
#pragma once

namespace tapisto {

// With no session bus to talk to, libdbus and GIO start one of their own
// (dbus-launch, on the first call of Qt's accessibility bridge) and that
// daemon outlives the program until the X server ends. This names the bus a
// session would have ($XDG_RUNTIME_DIR/bus) as the address, so a program
// without a bus simply has none. A session's own address is left alone.
void keepSessionBusFromAutolaunching();

}  // namespace tapisto
