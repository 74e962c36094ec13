#include "core/countdown.h"

#include "core/conversions.h"
#include "core/main_window.h"
#include "core/module1.h"
#include "platform/clock.h"

namespace tapisto {

void StartCountdown(Module1& m, Platform& p, MainWindow& window)
{
    CountdownState& c = m.countdown;
    // 64-bit product, saturated: a stored interval beyond the panel's range
    // must not overflow.
    c.CountdownSpan = roundToInt32(double(int64_t(m.settings.IntervalTime) * 60));
    c.ShownPercent = 100;
    c.CountdownStart = roundToInt32(p.clock.secondsSinceMidnight());
    window.setSSPanel1FillPercent(100);
    window.setSSPanel1FillColor(kGaugeBlue);
    window.setTimer1Enabled(true);
}

}  // namespace tapisto
