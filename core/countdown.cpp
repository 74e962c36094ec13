// SPDX-License-Identifier: MIT
#include "core/countdown.h"

#include <algorithm>

#include "core/conversions.h"
#include "core/main_window.h"
#include "core/module1.h"
#include "core/wallpaper_table.h"
#include "platform/services/elapsed_clock.h"

namespace tapisto {

namespace {

// An interval is elapsed time: the local time of day jumps at daylight
// saving and when the clock is set, and stops during a suspend.
int32_t elapsedSeconds(Platform& p) { return roundToInt32(p.elapsed.secondsElapsed()); }

uint32_t bandColour(int32_t percent)
{
    if (percent > 40)
        return kGaugeBlue;
    if (percent > 15)
        return kGaugeYellow;
    return kGaugeRed;
}

}  // namespace

int64_t countdownIntervalSeconds(const Module1& m)
{
    // 64-bit: an edited store may hold any 32-bit interval, and its product
    // with 60 must neither overflow nor reach zero.
    return std::max<int64_t>(m.settings.IntervalTime, 1) * 60;
}

void StartCountdown(Module1& m, Platform& p, MainWindow& window)
{
    CountdownState& c = m.countdown;
    c.CountdownSpan = roundToInt32(double(countdownIntervalSeconds(m)));
    c.ShownPercent = 100;
    c.CountdownStart = elapsedSeconds(p);
    window.setSSPanel1FillPercent(100);
    window.setSSPanel1FillColor(kGaugeBlue);
    window.setTimer1Enabled(true);
}

void CountdownTick(Module1& m, Platform& p, MainWindow& window)
{
    if (m.SettingsOpen != 0)
        return;
    CountdownState& c = m.countdown;

    c.CountdownNow = elapsedSeconds(p);
    const int64_t passed = int64_t(c.CountdownNow) - c.CountdownStart;

    // The difference and the factor 100 as integers, the division in double.
    const int64_t span = std::max<int64_t>(c.CountdownSpan, 1);
    c.GaugePercent = roundToInt32(double((span - passed) * 100) / double(span));

    if (int64_t(c.ShownPercent) - c.GaugePercent > 5) {
        if (c.GaugePercent < 0)
            c.GaugePercent = 0;
        window.setSSPanel1FillPercent(c.GaugePercent);
        window.setSSPanel1FillColor(bandColour(c.GaugePercent));
        c.ShownPercent = c.GaugePercent;
    }

    if (passed > countdownIntervalSeconds(m)) {
        // None left: the desktop stays, and the countdown goes on all the same.
        const int16_t index = PickExistingIndex(m, p);
        if (index >= 0) {
            m.wallpapers.CurrentIndex = index;
            ApplyWallpaper(m, p, index);
        }
        c.CountdownStart = elapsedSeconds(p);  // read after the desktop has changed
        c.ShownPercent = 100;
        window.setSSPanel1FillPercent(100);
        window.setSSPanel1FillColor(kGaugeBlue);
    }
}

void RestartCountdown(Module1& m, Platform& p, MainWindow& window)
{
    m.countdown.CountdownStart = elapsedSeconds(p);
    window.setSSPanel1FillColor(kGaugeBlue);
    window.setSSPanel1FillPercent(100);
    m.countdown.ShownPercent = 100;
}

void ForceNearExpiry(Module1& m, Platform& p, MainWindow& window)
{
    m.countdown.CountdownStart =
        roundToInt32(p.elapsed.secondsElapsed() - double(countdownIntervalSeconds(m)));
    window.setSSPanel1FillColor(kGaugeRed);
    window.setSSPanel1FillPercent(5);
}

}  // namespace tapisto
