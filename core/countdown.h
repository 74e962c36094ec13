// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace tapisto {

struct Module1;
struct Platform;
class MainWindow;

inline constexpr uint32_t kGaugeBlue = 0x00FF0000;
inline constexpr uint32_t kGaugeYellow = 0x0000FFFF;
inline constexpr uint32_t kGaugeRed = 0x000000FF;

// Times are whole seconds of the elapsed clock, which a suspend moves on and
// the wall clock's jumps leave alone.
struct CountdownState {
    int32_t CountdownStart = 0;  // when the running countdown began
    int32_t CountdownSpan = 0;   // seconds
    int32_t CountdownNow = 0;    // the reading of the last tick
    int32_t GaugePercent = 0;
    int32_t ShownPercent = 0;    // what the gauge last showed
};

// Begins a fresh countdown from IntervalTime and makes sure Timer1 runs.
void StartCountdown(Module1& m, Platform& p, MainWindow& window);
// One tick: updates the gauge on falls of more than 5 points and changes the
// wallpaper once strictly more than the interval has passed. However long
// the ticks stopped (a suspend), that is one change, and a fresh interval.
void CountdownTick(Module1& m, Platform& p, MainWindow& window);
// Starts the running countdown again from now, with a full gauge.
void RestartCountdown(Module1& m, Platform& p, MainWindow& window);
// Moves the countdown back so that it falls due at the next tick or the one after.
void ForceNearExpiry(Module1& m, Platform& p, MainWindow& window);

// The interval in seconds the countdown works with. A stored interval below
// one minute, which the settings panel never accepts, counts as one minute.
int64_t countdownIntervalSeconds(const Module1& m);

}  // namespace tapisto
