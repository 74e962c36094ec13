// SPDX-License-Identifier: MIT
#include "platform/win32/win32_program_end.h"

#include <cstdio>

#include <windows.h>

namespace tapisto {

void Win32ProgramEnd::endNow()
{
    // The program writes no streams of its own; C's are flushed all the same.
    std::fflush(nullptr);
    ExitProcess(0);
}

}  // namespace tapisto
