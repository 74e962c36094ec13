// SPDX-License-Identifier: MIT
#pragma once

#include "platform/services/clock.h"
#include "platform/services/elapsed_clock.h"

namespace tapisto {

// The local time as Windows keeps it (GetLocalTime).
class Win32Clock : public Clock {
public:
    float secondsSinceMidnight() override;
    LocalDateTime now() override;
};

// GetTickCount64: milliseconds since the start of Windows, sleep and
// hibernation included.
class Win32ElapsedClock : public ElapsedClock {
public:
    double secondsElapsed() override;
};

}  // namespace tapisto
