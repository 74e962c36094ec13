// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace tapisto {

// Brings a top-level window to the front and gives it the focus, as a
// pager or task bar does for the user: a second start of the program is the
// user asking for its window, so focus-stealing prevention must not hold it
// back.
void raiseAndActivate(QWidget* window);

}  // namespace tapisto
