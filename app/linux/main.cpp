// SPDX-License-Identifier: MIT
// The program on Linux: Qt Widgets as the toolkit, X11 and the desktops'
// own calls as the operating system. CMake builds this wiring for Linux.

#include <QApplication>

#include "app/linux/command_line.h"
#include "app/linux/display_failure.h"
#include "app/linux/session_bus.h"
#include "core/module1.h"
#include "app/linux/outside_close.h"
#include "platform/linux/desktops/linux_desktop.h"
#include "platform/linux/store/ini_file_store.h"
#include "platform/linux/system/linux_program_folder.h"
#include "platform/linux/system/linux_system_info.h"
#include "platform/linux/system/process_end.h"
#include "platform/linux/system/system_clock.h"
#include "platform/system_random.h"
#include "platform/linux/x11/qt_cursor.h"
#include "platform/linux/x11/x11_window_system.h"
#include "platform/qt/fonts.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_locale_format.h"
#include "platform/qt/qt_message_box.h"
#include "platform/qt/qt_screen_metrics.h"
#include "platform/qt/qt_toolkit.h"
#include "app/linux/single_instance_wiring.h"
#include "ui/main_window/form1.h"

int main(int argc, char** argv)
{
    if (const auto exitCode = tapisto::handleCommandLine(argc, argv))
        return *exitCode;

    // fontconfig reads its configuration while Qt loads its platform and
    // connects to the display.
    tapisto::keepSessionBusFromAutolaunching();
    tapisto::FontConfigWarmUp fontConfig;
    tapisto::DisplayFailure displayFailure;
    QApplication app(argc, argv);
    displayFailure.end();
    // Qt and its window system plugin have taken their options.
    if (const auto exitCode = tapisto::checkArguments(argc, argv))
        return *exitCode;
    // The main window ends the program itself, after saving.
    app.setQuitOnLastWindowClosed(false);
    tapisto::QtToolkit toolkit;
    // A second start hands over to the first and touches nothing.
    tapisto::SingleInstanceWiring instance;
    if (!instance.claim())
        return 0;

    tapisto::IniFileStore store;
    tapisto::SystemClock clock;
    tapisto::SystemRandom random;
    tapisto::QtMessageBox messageBox;
    tapisto::ProcessEnd end;
    tapisto::LinuxProgramFolder programFolder;
    tapisto::QtScreenMetrics screen;
    tapisto::LinuxDesktop desktop;
    // The first change's connection and picture memory are made while the
    // window is built.
    desktop.prepareChange();
    tapisto::LinuxSystemInfo systemInfo;
    tapisto::QtCursor cursor;
    tapisto::QtEventLoop events;
    tapisto::Platform platform{store,  clock,   random,     messageBox, end,   programFolder,
                               screen, desktop, systemInfo, cursor,     events};
    tapisto::Module1 module1;

    tapisto::X11WindowSystem windows;
    tapisto::QtLocaleFormat locale;
    tapisto::UiPlatform ui{toolkit, windows, locale};
    fontConfig.wait();  // the controls measure their captions
    tapisto::Form1 form1(module1, platform, ui);
    QWidget& form1Widget = *tapisto::QtToolkit::widgetOf(form1.window());
    messageBox.setParent(&form1Widget);
    messageBox.setWindowSystem(&windows);
    tapisto::OutsideClose outsideClose(form1, module1, platform);
    instance.raiseOnRequest(form1Widget);
    form1.Form_Load();
    desktop.releasePrepared();  // unused when the start changed nothing
    outsideClose.arm();
    return toolkit.run();
}
