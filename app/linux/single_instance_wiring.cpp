// SPDX-License-Identifier: MIT
#include "app/linux/single_instance_wiring.h"

#include <QApplication>
#include <QWidget>

#include "platform/linux/x11/window_raise.h"

namespace tapisto {

void SingleInstanceWiring::raiseOnRequest(QWidget& mainWindow)
{
    QObject::connect(&instance_, &SingleInstance::raiseRequested, &mainWindow, [&mainWindow] {
        // A modal chooser or message box is what the user must answer first.
        QWidget* modal = QApplication::activeModalWidget();
        raiseAndActivate(modal ? modal : &mainWindow);
    });
}

}  // namespace tapisto
