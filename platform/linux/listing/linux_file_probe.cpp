// SPDX-License-Identifier: MIT
#include "platform/linux/listing/linux_file_probe.h"

#include <sys/stat.h>

namespace tapisto {

bool LinuxFileProbe::isFile(const std::string& path)
{
    // A failed stat, as on a missing path or dangling link, counts as no file.
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace tapisto
