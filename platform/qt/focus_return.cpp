// SPDX-License-Identifier: MIT
#include "platform/qt/focus_return.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace tapisto {

void returnFocusAfterModal(QWidget* window)
{
    if (!window || !window->isVisible())
        return;
    // Most managers give the focus back to the modal window's owner. Some
    // (openbox) never fall back to a tool window and put it on their own
    // window instead, so that keys reach nothing: the first loss of the
    // focus to no window of ours soon after the modal window has gone is
    // theirs, and is taken back. Later ones are the user's doing.
    // Where the focus has gone to no window of ours already, it is asked
    // back at once.
    if (!QGuiApplication::focusWindow())
        window->activateWindow();
    auto* watch = new QObject(window);
    QPointer<QWidget> target(window);
    QObject::connect(qGuiApp, &QGuiApplication::focusWindowChanged, watch, [target, watch](QWindow* now) {
        if (now)
            return;
        if (target && target->isVisible())
            target->activateWindow();
        watch->deleteLater();
    });
    QTimer::singleShot(3000, watch, [watch] { watch->deleteLater(); });
}

}  // namespace tapisto
