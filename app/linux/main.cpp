// SPDX-License-Identifier: MIT
// The program on Linux: Qt Widgets as the toolkit, X11 and the desktops'
// own calls as the operating system. CMake builds this wiring for Linux.
// It reads step for step as app/win32/main.cpp does.

#include <QApplication>

#include "app/linux/command_line.h"
#include "app/linux/device_pixels.h"
#include "app/linux/display_failure.h"
#include "app/linux/linux_services.h"
#include "app/linux/session_bus.h"
#include "app/linux/outside_close.h"
#include "app/linux/single_instance_wiring.h"
#include "app/linux/wayland_session.h"
#include "core/module1.h"
#include "platform/linux/listing/linux_folder_listing.h"
#include "platform/linux/system/fontconfig_warm_up.h"
#include "platform/linux/x11/x11_window_system.h"
#include "platform/qt/qt_locale_format.h"
#include "platform/qt/qt_toolkit.h"
#include "ui/main_window/form1.h"

int main(int argc, char** argv)
{
    // The command line, before any window system is touched.
    if (const auto exitCode = tapisto::handleCommandLine(argc, argv))
        return *exitCode;

    // No bus daemon of our own where the session has none.
    tapisto::keepSessionBusFromAutolaunching();
    // The toolkit's start. fontconfig reads its configuration while Qt loads
    // its platform and connects to the display.
    tapisto::FontConfigWarmUp fontConfig;
    tapisto::WaylandSession waylandSession(argc, argv);  // X11 through XWayland where there is one
    tapisto::X11DevicePixels devicePixels(argc, argv);
    tapisto::DisplayFailure displayFailure;
    QApplication app(argc, argv);
    displayFailure.end();
    waylandSession.platformLoaded();
    devicePixels.platformLoaded();
    // Qt and its window system plugin have taken their options.
    if (const auto exitCode = tapisto::checkArguments(argc, argv))
        return *exitCode;
    // The main window ends the program itself, after saving.
    app.setQuitOnLastWindowClosed(false);

    // A second start hands over to the first and touches nothing.
    tapisto::SingleInstanceWiring instance;
    if (!instance.claim())
        return 0;

    tapisto::LinuxFolderListing listing;
    tapisto::QtToolkit toolkit(listing);
    tapisto::LinuxServices services;
    tapisto::Module1 module1;
    tapisto::X11WindowSystem windows;
    tapisto::QtLocaleFormat locale;
    tapisto::UiPlatform ui{toolkit, windows, locale};

    fontConfig.wait();  // the controls measure their captions
    tapisto::Form1 form1(module1, services.platform, ui);
    QWidget& form1Widget = *tapisto::QtToolkit::widgetOf(form1.window());
    services.messageBox.setParent(&form1Widget);
    services.messageBox.setWindowSystem(&windows);
    tapisto::OutsideClose outsideClose(form1, module1, services.platform);
    instance.raiseOnRequest(form1Widget);

    form1.Form_Load();
    services.desktop.releasePrepared();  // unused when the start changed nothing
    outsideClose.arm();
    return toolkit.run();
}
