/*
 * Flushes the C++ and C output streams, then exits with status 0, skipping destructors and atexit
 * handlers.
 */
#include "platform/linux/system/process_end.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace tapisto {

void ProcessEnd::endNow()
{
    std::cout.flush();
    std::cerr.flush();
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

}  // namespace tapisto
