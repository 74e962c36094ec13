// SPDX-License-Identifier: MIT
#pragma once

#include "core/module1.h"
#include "platform/common/system_random.h"
#include "platform/win32/registry_settings_store.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_cursor.h"
#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_file_probe.h"
#include "platform/win32/win32_event_loop.h"
#include "platform/win32/win32_msg_box.h"
#include "platform/win32/win32_program_end.h"
#include "platform/win32/win32_program_folder.h"
#include "platform/win32/win32_screen_metrics.h"
#include "platform/win32/win32_system_info.h"

namespace tapisto {

// The services Module1 and the handlers use, as the Windows program
// provides them, one member per reference of Platform and in its order (the
// Linux program's LinuxServices is the same list).
struct Win32Services {
    Win32Services() = default;
    Win32Services(const Win32Services&) = delete;
    Win32Services& operator=(const Win32Services&) = delete;

    RegistrySettingsStore store;
    Win32Clock clock;
    SystemRandom random;
    Win32MsgBox messageBox;
    Win32ProgramEnd end;
    Win32ProgramFolder programFolder;
    Win32ScreenMetrics screen;
    Win32Desktop desktop;
    Win32SystemInfo systemInfo;
    Win32Cursor cursor;
    Win32EventLoop events;
    Win32ElapsedClock elapsed;
    Win32FileProbe files;
    Platform platform{store,  clock,   random,     messageBox, end,     programFolder,
                      screen, desktop, systemInfo, cursor,     events,  elapsed, files};
};

}  // namespace tapisto
