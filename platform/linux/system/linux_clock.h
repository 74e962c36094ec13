// SPDX-License-Identifier: MIT
#pragma once

#include "platform/services/clock.h"
#include "platform/services/elapsed_clock.h"

namespace tapisto {

// The machine's local time.
class LinuxClock : public Clock {
public:
    float secondsSinceMidnight() override;
    LocalDateTime now() override;
};

// CLOCK_BOOTTIME: it goes on through a suspend, which CLOCK_MONOTONIC (and
// with it std::chrono::steady_clock and QElapsedTimer) leaves out.
class LinuxElapsedClock : public ElapsedClock {
public:
    double secondsElapsed() override;
};

}  // namespace tapisto
