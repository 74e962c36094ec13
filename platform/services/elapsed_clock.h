// SPDX-License-Identifier: MIT
#pragma once

namespace tapisto {

// Time as it passes, a suspend included. An interval of minutes is counted
// on it: the wall clock jumps (daylight saving, a clock set by hand or by
// NTP), and that must neither bring a change forward nor put it off.
class ElapsedClock {
public:
    virtual ~ElapsedClock() = default;

    // Seconds, with a fraction, since an origin of the system's (its start);
    // it never goes back.
    virtual double secondsElapsed() = 0;
};

}  // namespace tapisto
