// SPDX-License-Identifier: MIT
#include "app/linux/single_instance_wiring.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include "platform/linux/x11/window_raise.h"

namespace tapisto {

void SingleInstanceWiring::raiseOnRequest(QWidget& mainWindow)
{
    QObject::connect(&instance_, &SingleInstance::raiseRequested, &mainWindow,
                     [&mainWindow](const QString& activationToken) {
        // A modal chooser or message box is what the user must answer first.
        QWidget* modal = QApplication::activeModalWidget();
        const bool wayland = QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
        // Qt's Wayland plugin activates a window with the token it finds
        // there (where the compositor has xdg-activation) and removes it;
        // it must not reach the programs started later either way.
        if (wayland && !activationToken.isEmpty())
            qputenv("XDG_ACTIVATION_TOKEN", activationToken.toLatin1());
        raiseAndActivate(modal ? modal : &mainWindow);
        if (wayland)
            qunsetenv("XDG_ACTIVATION_TOKEN");
    });
}

}  // namespace tapisto
