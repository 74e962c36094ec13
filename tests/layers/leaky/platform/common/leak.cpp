// SPDX-License-Identifier: MIT
// Code both systems share that calls one of them: the check must refuse it.
#include <unistd.h>
