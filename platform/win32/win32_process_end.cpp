// SPDX-License-Identifier: MIT
#include "platform/win32/win32_process_end.h"

#include <cstdio>

#include <windows.h>

namespace tapisto {

void Win32ProcessEnd::endNow()
{
    // The program writes no streams of its own; C's are flushed all the same.
    std::fflush(nullptr);
    ExitProcess(0);
}

}  // namespace tapisto
