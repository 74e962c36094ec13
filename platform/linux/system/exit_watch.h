// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace tapisto {

// Runs a function when the process goes through exit() while the watch
// lives. Qt calls exit(1) from inside its event loop when the connection to
// the display breaks (the X server or the compositor is gone); this is the
// last point where the program can still save. The function should end the
// process itself, so the static destructors that follow never run.
class ExitWatch {
public:
    explicit ExitWatch(std::function<void()> onExit);
    ~ExitWatch();
    ExitWatch(const ExitWatch&) = delete;
    ExitWatch& operator=(const ExitWatch&) = delete;
};

}  // namespace tapisto
