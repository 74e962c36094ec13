#pragma once

#include <cstdint>

namespace tapisto {

struct Module1;
struct Platform;
class MainWindow;

inline constexpr uint32_t kGaugeBlue = 0x00FF0000;
inline constexpr uint32_t kGaugeYellow = 0x0000FFFF;
inline constexpr uint32_t kGaugeRed = 0x000000FF;

struct CountdownState {
    int32_t CountdownStart = 0;
    int32_t CountdownSpan = 0;
    int32_t CountdownNow = 0;
    int32_t GaugePercent = 0;
    int32_t ShownPercent = 0;
};

// Begins a fresh countdown from IntervalTime and makes sure Timer1 runs.
void StartCountdown(Module1& m, Platform& p, MainWindow& window);

}  // namespace tapisto
