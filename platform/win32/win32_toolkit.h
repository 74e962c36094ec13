// SPDX-License-Identifier: MIT
#pragma once

#include "platform/toolkit/toolkit.h"

namespace tapisto {

// The Win32 toolkit: tool windows with native and program-drawn controls,
// thread timers and the thread's message loop.
class Win32Toolkit : public Toolkit {
public:
    Win32Toolkit();

    std::unique_ptr<Window> makeWindow(const WindowTraits& traits) override;
    std::unique_ptr<Timer> makeTimer() override;
    // GetMessage / dispatch until quit().
    int run() override;
    void quit() override;
};

}  // namespace tapisto
