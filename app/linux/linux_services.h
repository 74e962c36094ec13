// SPDX-License-Identifier: MIT
#pragma once

#include "core/module1.h"
#include "platform/linux/desktops/linux_desktop.h"
#include "platform/linux/listing/linux_file_probe.h"
#include "platform/linux/store/ini_file_store.h"
#include "platform/linux/system/linux_program_folder.h"
#include "platform/linux/system/linux_system_info.h"
#include "platform/linux/system/linux_program_end.h"
#include "platform/linux/system/linux_clock.h"
#include "platform/linux/x11/x11_cursor.h"
#include "platform/qt/qt_event_loop.h"
#include "platform/qt/qt_msg_box.h"
#include "platform/qt/qt_screen_metrics.h"
#include "platform/common/system_random.h"

namespace tapisto {

// The services Module1 and the handlers use, as the Linux program provides
// them, one member per reference of Platform and in its order (the Windows
// program's Win32Services is the same list). Made after the QApplication.
struct LinuxServices {
    LinuxServices()
    {
        // The first change's connection and picture memory are made while
        // the window is built.
        desktop.prepareChange();
    }
    LinuxServices(const LinuxServices&) = delete;
    LinuxServices& operator=(const LinuxServices&) = delete;

    IniFileStore store;
    LinuxClock clock;
    SystemRandom random;
    QtMsgBox messageBox;
    LinuxProgramEnd end;
    LinuxProgramFolder programFolder;
    QtScreenMetrics screen;
    LinuxDesktop desktop;
    LinuxSystemInfo systemInfo;
    X11Cursor cursor;
    QtEventLoop events;
    LinuxElapsedClock elapsed;
    LinuxFileProbe files;
    Platform platform{store,  clock,   random,     messageBox, end,     programFolder,
                      screen, desktop, systemInfo, cursor,     events,  elapsed, files};
};

}  // namespace tapisto
