// SPDX-License-Identifier: MIT
#include "platform/linux/system/linux_program_end.h"

#include <cstdio>
#include <cstdlib>

namespace tapisto {

void LinuxProgramEnd::endNow()
{
    // The standard streams write through C's (they are synchronised with it).
    std::fflush(stdout);
    std::fflush(stderr);
    std::_Exit(0);
}

}  // namespace tapisto
