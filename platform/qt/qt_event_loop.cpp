// SPDX-License-Identifier: MIT
#include "qt_event_loop.h"

#include <QCoreApplication>
#include <QTimer>

namespace tapisto {

void QtEventLoop::yield(int maxWaitMs)
{
    // The timer bounds the wait: without it WaitForMoreEvents could sleep
    // until the next tick; without the wait the loop would spin a core.
    QTimer wake;
    wake.setSingleShot(true);
    wake.start(maxWaitMs);
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

}  // namespace tapisto
