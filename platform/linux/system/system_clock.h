// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"

namespace tapisto {

// The machine's local time.
class SystemClock : public Clock {
public:
    float secondsSinceMidnight() override;
    LocalDateTime now() override;
};

}  // namespace tapisto
