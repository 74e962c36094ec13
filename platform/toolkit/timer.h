// SPDX-License-Identifier: MIT
#pragma once

#include <functional>

namespace tapisto {

// A repeating timer on the user-interface thread.
class Timer {
public:
    virtual ~Timer() = default;

    virtual void setInterval(int milliseconds) = 0;
    virtual bool enabled() const = 0;
    // Enabling a running timer leaves its phase alone.
    virtual void setEnabled(bool enabled) = 0;
    virtual void onTimer(std::function<void()> handler) = 0;
};

}  // namespace tapisto
