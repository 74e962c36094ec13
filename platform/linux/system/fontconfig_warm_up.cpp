// SPDX-License-Identifier: MIT
#include "platform/linux/system/fontconfig_warm_up.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

namespace tapisto {

FontConfigWarmUp::FontConfigWarmUp()
{
    // fontconfig sets its configuration up once for the process, whichever
    // thread asks first; one that asks meanwhile does it again rather than
    // wait, which costs time but no harm.
    try {
        thread_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
        // No thread to spare: Qt does it when it needs it.
    }
}

FontConfigWarmUp::~FontConfigWarmUp() { wait(); }

void FontConfigWarmUp::wait()
{
    if (thread_.joinable())
        thread_.join();
}

}  // namespace tapisto
