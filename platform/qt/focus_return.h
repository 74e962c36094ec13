// SPDX-License-Identifier: MIT
#pragma once

class QWidget;

namespace tapisto {

// Gives the keyboard back to `window` (the window that was active before a
// modal one, a message box or the chooser) once the modal window has gone,
// as Windows does for a dialog's owner. Nothing for a window not shown.
void returnFocusAfterModal(QWidget* window);

}  // namespace tapisto
