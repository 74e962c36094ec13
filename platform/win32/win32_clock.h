// SPDX-License-Identifier: MIT
#pragma once

#include "platform/clock.h"

namespace tapisto {

// The local time as Windows keeps it (GetLocalTime).
class Win32Clock : public Clock {
public:
    float secondsSinceMidnight() override;
    LocalDateTime now() override;
};

}  // namespace tapisto
