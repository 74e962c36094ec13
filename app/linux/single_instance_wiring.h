// SPDX-License-Identifier: MIT
#pragma once

#include "platform/linux/system/single_instance.h"

class QWidget;

namespace tapisto {

// The one-program-per-display rule for the main window: a later start
// brings the window in front (or the dialog open over it) to the front.
class SingleInstanceWiring {
public:
    bool claim() { return instance_.claim(); }
    void raiseOnRequest(QWidget& mainWindow);

private:
    SingleInstance instance_;
};

}  // namespace tapisto
