// SPDX-License-Identifier: MIT
#pragma once

#include <memory>

#include "platform/toolkit/timer.h"
#include "platform/toolkit/window.h"

namespace tapisto {

class LocaleFormat;

// The windowing toolkit: windows, timers and the event loop.
class Toolkit {
public:
    virtual ~Toolkit() = default;

    virtual std::unique_ptr<Window> makeWindow(const WindowTraits& traits) = 0;
    virtual std::unique_ptr<Timer> makeTimer() = 0;
    // Runs the event loop until quit(); the program's exit code.
    virtual int run() = 0;
    virtual void quit() = 0;
};

// What the windows need beyond the core's services.
struct UiPlatform {
    Toolkit& toolkit;
    WindowSystem& windows;
    LocaleFormat& locale;
};

}  // namespace tapisto
