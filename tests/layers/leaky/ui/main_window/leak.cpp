// SPDX-License-Identifier: MIT
// A handler that reaches into the Qt layer: the check must refuse it.
#include "platform/qt/qt_toolkit.h"
