// SPDX-License-Identifier: MIT
// The program on Windows: the Win32 toolkit and the Win32 services over
// user32, kernel32, gdi32 and advapi32. CMake builds this wiring for Windows.

#include "app/win32/command_line.h"
#include "core/module1.h"
#include "platform/system_random.h"
#include "platform/win32/registry_settings_store.h"
#include "platform/win32/win32_clock.h"
#include "platform/win32/win32_cursor.h"
#include "platform/win32/win32_desktop.h"
#include "platform/win32/win32_event_loop.h"
#include "platform/win32/win32_locale_format.h"
#include "platform/win32/win32_message_box.h"
#include "platform/win32/win32_process_end.h"
#include "platform/win32/win32_program_folder.h"
#include "platform/win32/win32_screen_metrics.h"
#include "platform/win32/win32_single_instance.h"
#include "platform/win32/win32_system_info.h"
#include "platform/win32/win32_toolkit.h"
#include "platform/win32/win32_window_system.h"
#include "ui/main_window/form1.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // --help and --version print and end before anything else is touched.
    if (const auto exitCode = tapisto::handleCommandLine())
        return *exitCode;

    // A second start brings the first one's window to the front and ends.
    tapisto::Win32SingleInstance instance;
    if (!instance.claim())
        return 0;

    tapisto::Win32Toolkit toolkit;
    tapisto::RegistrySettingsStore store;
    tapisto::Win32Clock clock;
    tapisto::SystemRandom random;
    tapisto::Win32MessageBox messageBox;
    tapisto::Win32ProcessEnd end;
    tapisto::Win32ProgramFolder programFolder;
    tapisto::Win32ScreenMetrics screen;
    tapisto::Win32Desktop desktop;
    tapisto::Win32SystemInfo systemInfo;
    tapisto::Win32Cursor cursor;
    tapisto::Win32EventLoop events;
    tapisto::Platform platform{store,  clock,   random,     messageBox, end,   programFolder,
                               screen, desktop, systemInfo, cursor,     events};
    tapisto::Module1 module1;

    tapisto::Win32WindowSystem windows;
    tapisto::Win32LocaleFormat locale;
    tapisto::UiPlatform ui{toolkit, windows, locale};
    // A close from outside (the window manager's close, WM_CLOSE from another
    // program, the end of the session) reaches Form1 through its window.
    tapisto::Form1 form1(module1, platform, ui);
    messageBox.setOwner(reinterpret_cast<void*>(form1.window().handle()));
    form1.Form_Load();
    return toolkit.run();
}
