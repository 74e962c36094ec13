// SPDX-License-Identifier: MIT
// Core code that takes a toolkit header: the check must refuse it.
#pragma once

#include <QString>
