// SPDX-License-Identifier: MIT
#include "platform/qt/qt_toolkit.h"

#include <QApplication>

#include "platform/qt/accessible.h"
#include "platform/qt/qt_window.h"
#include "platform/qt/font_substitutes.h"

namespace tapisto {

// Supplies timers, windows and the main loop on top of Qt. Constructing the toolkit registers the
// font substitutes and accessible interfaces, so both are in place before it makes a window. It
// keeps only a reference to the folder listing, which must outlive it.
void QtTimer::setInterval(int milliseconds) { timer_.setInterval(milliseconds); }
bool QtTimer::enabled() const { return timer_.isActive(); }

void QtTimer::setEnabled(bool enabled)
{
    // A running timer is left alone, since starting it again would begin its interval anew.
    if (enabled && !timer_.isActive())
        timer_.start();
    else if (!enabled)
        timer_.stop();
}

void QtTimer::onTimer(std::function<void()> handler)
{
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [handler] { handler(); });
}

QtToolkit::QtToolkit(const FolderListing& listing) : listing_(listing)
{
    registerFontSubstitutes();
    installAccessibleInterfaces();
}

std::unique_ptr<Window> QtToolkit::makeWindow(const WindowTraits& traits)
{
    return std::make_unique<QtWindow>(traits, traits.owner ? widgetOf(*traits.owner) : nullptr, listing_);
}

std::unique_ptr<Timer> QtToolkit::makeTimer() { return std::make_unique<QtTimer>(); }

int QtToolkit::run() { return QApplication::exec(); }
void QtToolkit::quit() { QCoreApplication::quit(); }

QWidget* QtToolkit::widgetOf(Window& window)
{
    auto* qt = dynamic_cast<QtWindow*>(&window);
    // Null for a window that is not a QtWindow; makeWindow then passes no owner.
    return qt ? qt->widget() : nullptr;
}

}  // namespace tapisto
