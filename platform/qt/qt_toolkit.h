// SPDX-License-Identifier: MIT
#pragma once

#include <QTimer>

#include "platform/lists/folder_listing.h"
#include "platform/toolkit/toolkit.h"

class QWidget;

namespace tapisto {

class QtTimer : public Timer {
public:
    void setInterval(int milliseconds) override;
    bool enabled() const override;
    void setEnabled(bool enabled) override;
    void onTimer(std::function<void()> handler) override;

private:
    QTimer timer_;
};

// Qt Widgets as the toolkit. A QApplication must exist first; the windows'
// font families get their substitutes on this machine. The list controls
// read folders through `listing`, the operating system's.
class QtToolkit : public Toolkit {
public:
    explicit QtToolkit(const FolderListing& listing);

    std::unique_ptr<Window> makeWindow(const WindowTraits& traits) override;
    std::unique_ptr<Timer> makeTimer() override;
    int run() override;
    void quit() override;

    // The widget of a window this toolkit made (to own message boxes).
    static QWidget* widgetOf(Window& window);

private:
    const FolderListing& listing_;
};

}  // namespace tapisto
