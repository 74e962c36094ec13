// SPDX-License-Identifier: MIT
#include "app/linux/session_bus.h"

#include "platform/linux/x11/announced_session_bus.h"

#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>

namespace tapisto {

void keepSessionBusFromAutolaunching()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return;
    // Where libdbus looks itself, in its order: the runtime folder's bus,
    // then one announced on the X display (dbus-launch --autolaunch). Only
    // launching a new one stays off.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    const QByteArray runtimeBus = runtime.startsWith('/') ? runtime + "/bus" : QByteArray();
    struct stat st {};
    if (!runtimeBus.isEmpty() && ::stat(runtimeBus.constData(), &st) == 0 && S_ISSOCK(st.st_mode)) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + runtimeBus);
        return;
    }
    if (const QByteArray display = qgetenv("DISPLAY"); !display.isEmpty()) {
        const std::string announced = sessionBusAnnouncedOn(display.toStdString());
        if (!announced.empty()) {
            qputenv("DBUS_SESSION_BUS_ADDRESS", QByteArray::fromStdString(announced));
            return;
        }
    }
    // Where the folder is not known, an address that no library can launch
    // a bus for.
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            runtimeBus.isEmpty() ? QByteArray("disabled:") : "unix:path=" + runtimeBus);
}

}  // namespace tapisto
