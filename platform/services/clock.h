// SPDX-License-Identifier: MIT
#pragma once

namespace tapisto {

struct LocalDateTime {
    int year = 0;
    int month = 0;   // 1..12
    int day = 0;     // 1..31
    int hour = 0;    // 0..23
    int minute = 0;
    int second = 0;
    int dayOfWeek = 0;  // 1 Monday .. 7 Sunday
};

class Clock {
public:
    virtual ~Clock() = default;

    // Seconds since local midnight, with a fraction, in single precision.
    virtual float secondsSinceMidnight() = 0;
    virtual LocalDateTime now() = 0;
};

}  // namespace tapisto
