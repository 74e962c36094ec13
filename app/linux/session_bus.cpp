// SPDX-License-Identifier: MIT
#include "app/linux/session_bus.h"

#include <QByteArray>
#include <QtGlobal>

namespace tapisto {

void keepSessionBusFromAutolaunching()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // Where libdbus and GIO look first themselves; where the folder is not
    // known, an address that no library can launch a bus for.
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            runtime.startsWith('/') ? "unix:path=" + runtime + "/bus" : QByteArray("disabled:"));
}

}  // namespace tapisto
