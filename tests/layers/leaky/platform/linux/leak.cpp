// SPDX-License-Identifier: MIT
// An operating-system service that reaches into the toolkit's layer: the
// check must refuse it.
#include "platform/qt/qt_toolkit.h"
