#include "platform/win32/win32_process_end.h"

#include <cstdio>
#include <iostream>

#include <windows.h>

namespace tapisto {

void Win32ProcessEnd::endNow()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    ExitProcess(0);
}

}  // namespace tapisto
