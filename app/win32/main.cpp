// SPDX-License-Identifier: MIT
// The program on Windows: the Win32 toolkit and the Win32 services over
// user32, kernel32, gdi32 and advapi32. CMake builds this wiring for Windows.
// It reads step for step as app/linux/main.cpp does.

#include "app/win32/command_line.h"
#include "app/win32/win32_services.h"
#include "core/module1.h"
#include "platform/win32/win32_folder_listing.h"
#include "platform/win32/win32_locale_format.h"
#include "platform/win32/win32_single_instance.h"
#include "platform/win32/win32_toolkit.h"
#include "platform/win32/win32_window_system.h"
#include "ui/main_window/form1.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    // The command line, before any window is made or setting read.
    if (const auto exitCode = tapisto::handleCommandLine())
        return *exitCode;

    // A second start brings the first one's window to the front and ends.
    tapisto::Win32SingleInstance instance;
    if (!instance.claim())
        return 0;

    tapisto::Win32FolderListing listing;
    tapisto::Win32Toolkit toolkit(listing);
    tapisto::Win32Services services;
    tapisto::Module1 module1;
    tapisto::Win32WindowSystem windows;
    tapisto::Win32LocaleFormat locale;
    tapisto::UiPlatform ui{toolkit, windows, locale};

    // A close from outside (the window manager's close, WM_CLOSE from another
    // program, the end of the session) reaches Form1 through its window.
    tapisto::Form1 form1(module1, services.platform, ui);
    services.messageBox.setOwner(reinterpret_cast<void*>(form1.window().handle()));

    form1.Form_Load();
    return toolkit.run();
}
